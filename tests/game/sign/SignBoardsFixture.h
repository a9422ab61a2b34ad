#pragma once
// Fixture of the sign-in boards' tests: the bar fixture (shell, GL, fresh sign-in, tutorial
// and first-entry state) on the home scene with the server clock started, the sign-in state
// set as the model's replies set it, the game server's answers by command (a command without
// one is refused with rt 3, no error tip; a lost answer would open the reconnect dialog over
// everything), the requests sent, a cell's look read from its nodes, and frames read back.
#include "support/BarFixture.h"

#include "PBase.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "data/SystemData.h"
#include "game/common/AwardLayer.h"
#include "game/common/FirstEnterPopController.h"
#include "game/guide/GuideModel.h"
#include "game/manager/ScheduleManager.h"
#include "game/sign/SignModel.h"
#include "network/NetworkTestSupport.h"
#include "support/GLTest.h"

#include "engine/data/JsonTree.h"
#include "engine/events/InputInjector.h"
#include "engine/network/FakeHttpTransport.h"
#include "engine/scene/Director.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace salon_test {

class SignBoardsTest : public BarTest {
protected:
    void SetUp() override {
        BarTest::SetUp();
        gameData().getSystemData().getScheduleManager()->setServerTime(1767225600 + 3600);
        runFor(5.0f);
        ASSERT_NE(enterRegistered(GameNumber::Home), nullptr);
        pops().init(0, true);
        _http->setHandler([this](const engine::HttpTransfer& transfer) {
            const std::string command = transfer.url.substr(transfer.url.rfind('/') + 1);
            auto found = _answers.find(command);
            return okReply("{\"data\":" + (found != _answers.end() ? found->second : std::string(R"({"rt":3})")) + "}");
        });
    }
    // The server's answer ("data" with its "rt") to the command from now on.
    void answer(const std::string& command, const std::string& data) { _answers[command] = data; }
    static SignModel& sign() { return *morvaxen::Singleton<SignModel>::getInstance(); }
    static FirstEnterPopController& pops() { return *morvaxen::Singleton<FirstEnterPopController>::getInstance(); }
    static GuideModel& guide() { return *morvaxen::Singleton<GuideModel>::getInstance(); }
    static int now() { return gameData().getSystemData().getScheduleManager()->distanceTime(); }

    // A reply object handed to a handler.
    template <class Handler>
    static void reply(const std::string& json, Handler handler) {
        auto tree = engine::JsonTree::parse(json);
        ASSERT_TRUE(tree) << json;
        handler(tree->root());
    }
    // The seven-day state of a "getsevensign" answer ("daily", "cd", "flag") with the claimed days.
    static void sevenState(int day, int cd, int flag, const std::vector<int>& claimed) {
        sign().setSevenEndTime(now() + 5 * 86400);
        for (int d = 1; d <= 7; ++d) sign().setSevenDayClaimed(d, false);
        for (int d : claimed) sign().setSevenDayClaimed(d, true);
        reply("{\"daily\":" + std::to_string(day) + ",\"cd\":" + std::to_string(cd) + ",\"flag\":" + std::to_string(flag) + "}",
              [](const engine::JsonNode& data) { sign().onRefreshSevenSign(0, data); });
    }

    // The requests of the command, their plain envelopes in order.
    std::vector<std::string> sent(const std::string& command) const {
        std::vector<std::string> bodies;
        for (const auto& transfer : _http->sent()) {
            const std::string& url = transfer.url;
            if (url.size() > command.size() && url.compare(url.size() - command.size() - 1, std::string::npos, "/" + command) == 0) {
                bodies.push_back(plainOf(transfer.body));
            }
        }
        return bodies;
    }
    // The reward pop-up closed as the player closes it: a tap once it is shown, per page.
    void closeAward() {
        for (int page = 0; page < 4 && !shown<AwardLayer>().empty(); ++page) {
            runFor(0.8f);
            engine::input::tap(9, engine::Vec2(360, 640));
            runFor(0.8f);
        }
        EXPECT_TRUE(shown<AwardLayer>().empty());
    }
    std::map<std::string, std::string> _answers;

    static bool visible(engine::Node* node) { return node && node->isVisible(); }
    static int childrenNamed(engine::Node* node, const std::string& name) {
        int n = 0;
        for (engine::Node* child : node->getChildren()) n += child->getName() == name;
        return n;
    }
    // A seven-day cell's look: 'C' claimed mark, 'S' make-up mark, 'T' light with "today",
    // 'N' light with "next" (both pulsing), '-' nothing.
    static char look(engine::Node* cell) {
        if (!cell) return '?';
        if (visible(cell->getChildByName("clone_claimed"))) return 'C';
        if (visible(cell->getChildByName("clone_supply"))) return 'S';
        engine::Node* light = cell->getChildByName("light");
        if (!visible(light)) return '-';
        if (!cell->getChildByName("ani")) return '!';  // a light without its pulse
        if (visible(light->getChildByName("today"))) return 'T';
        if (visible(light->getChildByName("next"))) return 'N';
        return '?';
    }
    // The colour drawn in the next frame at a point of the node (fractions of its size).
    engine::Color4B drawnAt(engine::Node* node, float fx = 0.5f, float fy = 0.5f) {
        director()->step(1.0 / 60, true);
        const engine::Size size = node->getContentSize();
        const engine::Vec2 at = node->convertToWorldSpace(engine::Vec2(size.width * fx, size.height * fy));
        engine::RefPtr<engine::Image> frame = captureFrame();
        if (const char* dump = std::getenv("SALON_SIGN_FRAME")) {
            frame->saveToFile(dump);
            std::printf("drawnAt %.0f %.0f\n", at.x, at.y);
        }
        return pixelAt(*frame, static_cast<int>(at.x), 1279 - static_cast<int>(at.y));
    }
    static ::testing::AssertionResult near(const engine::Color4B& c, int r, int g, int b, int tolerance = 40) {
        if (std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "drawn (" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
    }
};

}  // namespace salon_test
