#pragma once
// Fixture of the tutorial's tests: the dialog fixture's running test scene with a white
// background, small Guide and GuideStep tables written by the test, a fresh tutorial model
// and first-entry controller, and a target view: a node registered as "TestTargetView" whose
// 100 x 80 child "target" (the target of the fixture's own step action "findTestTarget", which
// fails while the view or the node is missing) counts its clicks and keeps the last touch
// record it got.
#include "config/GuideTables.h"
#include "data/Singleton.h"
#include "framework/touch/ZQTouchEvent.h"
#include "framework/widgets/ZQLayer.h"
#include "game/common/DialogFixture.h"
#include "game/common/FirstEnterPopController.h"
#include "game/guide/GuideMaskView.h"
#include "game/guide/GuideModel.h"

#include "engine/network/FakeHttpTransport.h"
#include "engine/nodes/LayerColor.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace salon_test {

// One GuideStep row; the defaults make a plain, immediate step pointing at the target view.
struct StepRow {
    StepRow(std::string k, std::string guide = "1", std::string next = "0", std::string action = "findTestTarget")
        : key(std::move(k)), guideId(std::move(guide)), nextStep(std::move(next)), callFunc(std::move(action)) {}
    std::string key;
    std::string guideId;
    std::string nextStep;
    std::string callFunc;
    int clickType = 0;
    int haveHand = 0;
    int transparency = 50;
    bool crucial = false;
    std::string notePos = "0;0";
    std::string note = "A note";
    std::string delay;
    std::string xml() const {
        return "<Row Key=\"" + key + "\" guideId=\"" + guideId + "\" nextStep=\"" + nextStep + "\" isCrucialStep=\"" +
               (crucial ? "1" : "0") + "\" callFunc=\"" + callFunc + "\" arg=\"\" delayTime=\"" + delay +
               "\" note=\"" + note + "\" notePos=\"" + notePos + "\" clickType=\"" + std::to_string(clickType) +
               "\" haveHand=\"" + std::to_string(haveHand) + "\" fingerRotate=\"0\" transparency=\"" +
               std::to_string(transparency) + "\" portrait=\"game/ui/npc/head_mia.png\"/>";
    }
};

class GuideTest : public DialogTest {
protected:
    static constexpr float kTargetX = 200, kTargetY = 300, kTargetW = 100, kTargetH = 80;
    static constexpr const char* kTargetView = "TestTargetView";
    static constexpr const char* kTargetAction = "findTestTarget";

    void SetUp() override {
        DialogTest::SetUp();
        morvaxen::Singleton<GuideModel>::getInstance() = std::make_shared<GuideModel>();
        guide().setStepAction(kTargetAction, [](GuideModel& model, const std::string&) {
            engine::Node* root = model.getView(kTargetView);
            return model.pointAt(root ? ZQBase::convertToZQBase(root->getChildByName("target")) : nullptr);
        });
        morvaxen::Singleton<FirstEnterPopController>::getInstance() = std::make_shared<FirstEnterPopController>();
        scene = enterScene();
        scene->addChild(engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), 720, 1280), -10);
    }

    static GuideModel& guide() { return *morvaxen::Singleton<GuideModel>::getInstance(); }

    void writeGuides(const std::string& rows) {
        _scope->writeTable("configXml/Guide.xml", rows);
        ConfigDataTemplateXml<Guide>::Release();
    }
    void writeSteps(std::initializer_list<StepRow> steps) {
        std::string rows;
        for (const StepRow& step : steps) rows += step.xml();
        _scope->writeTable("configXml/GuideStep.xml", rows);
        ConfigDataTemplateXml<GuideStep>::Release();
    }

    // The target view and its "target", registered; placed at (x, y) in world space.
    ZQLayer* addTarget(float x = kTargetX, float y = kTargetY) {
        view = ZQLayer::create();
        target = ZQLayer::create();
        target->setName("target");
        target->setContentSize(engine::Size(kTargetW, kTargetH));
        target->setPosition(engine::Vec2(x, y));
        target->setCustomizeTouchRect(engine::Rect(0, 0, kTargetW, kTargetH), true);
        target->setOnClick([this](engine::Node*, ZQTouchEvent* event) {
            ++clicks;
            gotEvent = event != nullptr;
            if (event) {
                lastEvent = *event;
                lastEvent.touch = nullptr;
            }
        });
        view->addChild(target);
        scene->addChild(view);
        guide().insertView(kTargetView, view);
        return target;
    }
    void removeTarget() {
        guide().removeView(kTargetView);
        view->removeFromParent();
    }
    int count(const std::string& call) const {
        const auto& calls = guide().getCalls();
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    size_t sentTo(const std::string& command) const {
        return static_cast<size_t>(std::count_if(_http->sent().begin(), _http->sent().end(), [&](const auto& t) {
            return t.url.size() >= command.size() && t.url.compare(t.url.size() - command.size(), command.size(), command) == 0;
        }));
    }
    engine::Vec2 targetCentre() const { return engine::Vec2(kTargetX + kTargetW / 2, kTargetY + kTargetH / 2); }

    DialogTestScene* scene = nullptr;
    ZQLayer* view = nullptr;
    ZQLayer* target = nullptr;
    int clicks = 0;
    bool gotEvent = false;
    ZQTouchEvent lastEvent;
};

}  // namespace salon_test
