#pragma once
// Fixture of the contest screens' tests: the bar fixture (shell, GL, fresh models) with the
// sample pack's contests loaded as at login, the server clock at the loopback server's start
// plus an hour (301 and 302 take entries, 303 opens within two days, 401 and 402 are voted on,
// 501 to 525 have ended), the hub entered through the scene registry, replies handed to the
// model's handlers, the requests the scripted transport saw, and frames read back.
#include "support/BarFixture.h"

#include "PBase.h"
#include "config/ConfigTime.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "data/SystemData.h"
#include "game/competition/CompetitionModel.h"
#include "game/manager/ScheduleManager.h"
#include "support/GLTest.h"

#include "engine/data/JsonTree.h"
#include "engine/network/FakeHttpTransport.h"
#include "engine/scene/Director.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace salon_test {

class ContestScreensTest : public BarTest {
protected:
    static constexpr long long kStart = 1767225600;  // 2026-01-01 00:00 UTC

    void SetUp() override {
        BarTest::SetUp();
        setClock(kStart + 3600);
        login("{}");
    }
    static CompetitionModel& contests() { return *morvaxen::Singleton<CompetitionModel>::getInstance(); }
    static void setClock(long long seconds) { gameData().getSystemData().getScheduleManager()->setServerTime(seconds); }
    static void login(const std::string& save) {
        auto tree = engine::JsonTree::parse(save);
        contests().initCompetitionInfo(tree->root());
    }
    // The requests of the command the transport was handed.
    size_t sends(const std::string& command) const {
        size_t n = 0;
        for (const auto& transfer : _http->sent()) {
            const std::string& url = transfer.url;
            n += url.size() >= command.size() + 1 && url.compare(url.size() - command.size() - 1, std::string::npos, "/" + command) == 0;
        }
        return n;
    }
    // A reply handed to a handler the way the server client hands it.
    template <class Handler>
    static void reply(const std::string& json, Handler handler) {
        auto tree = engine::JsonTree::parse(json);
        ASSERT_TRUE(tree) << json;
        const engine::JsonNode data = tree->root();
        handler(&data);
    }
    // The colour drawn in the next frame at a point of the node (fractions of its size; by
    // default near its left edge, clear of centred labels).
    engine::Color4B drawnAt(engine::Node* node, float fx = 0.12f, float fy = 0.5f) {
        director()->step(1.0 / 60, true);
        const engine::Size size = node->getContentSize();
        const engine::Vec2 centre = node->convertToWorldSpace(engine::Vec2(size.width * fx, size.height * fy));
        engine::RefPtr<engine::Image> frame = captureFrame();
        if (const char* dump = std::getenv("SALON_CONTEST_FRAME")) frame->saveToFile(dump);
        return pixelAt(*frame, static_cast<int>(centre.x), 1279 - static_cast<int>(centre.y));
    }
    static ::testing::AssertionResult near(const engine::Color4B& c, int r, int g, int b, int tolerance = 40) {
        if (std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "drawn (" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
    }
    static std::string playerJson(int code, const std::string& nick, int rating, int win) {
        return "{\"code\":" + std::to_string(code) + ",\"nick\":\"" + nick + "\",\"level\":3,\"ranking\":" +
               std::to_string(rating) + ",\"win\":" + std::to_string(win) +
               ",\"lose\":1,\"collection\":\"1|3|20101001;20101002;;;;|;;;;;|;;;;;|0.5;;;;;|20301001_0.5_30_10_20@;;;;;|;;;;;\"}";
    }
    static std::string versusJson(int a = 900001, int b = 900002) {
        return "{\"playera\":" + playerJson(a, "Ava", 1000, 4) + ",\"playerb\":" + playerJson(b, "Bella", 600, 7) + "}";
    }
    // A top list of n entries for the contest, scores counting down from 500.
    static void fillTops(const std::string& id, int n) {
        std::string list;
        for (int i = 0; i < n; ++i) {
            if (i) list += ",";
            list += "{\"code\":" + std::to_string(900001 + i) + ",\"nick\":\"P" + std::to_string(i + 1) +
                    "\",\"final_score\":" + std::to_string(500 - i * 5) + ",\"collection\":\"1|2|20101003;;;;;|;;;;;|;;;;;|;;;;;|;;;;;|;;;;;\"}";
        }
        auto tree = engine::JsonTree::parse("{\"comtops_map\":{\"" + id + "\":[" + list + "]},\"com_rank_info\":{\"" + id + "\":7}}");
        const engine::JsonNode data = tree->root();
        contests().onComgettops(0, &data, true);
    }
};

}  // namespace salon_test
