// The undo stack: the undo-button state it signals, what each kind of step dispatches or sets
// back, the sprite reference a sticker or jewel step holds, and that no step is ever dropped.
#include "game/nail/StepController.h"

#include "framework/sprite/ZQSprite.h"
#include "support/EngineFixture.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace {

// Records the undo events as "Name" or "Name:data", reading each payload as its typed kind.
class UndoEventRecorder {
public:
    // Subscribes one listener per event name, and all of them append to the same list, so the
    // order of events across names is kept as well.
    UndoEventRecorder() {
        engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        for (const char* name : {"UndoBtnCanClickedListen", "NailPilishNormalStepBackListener", "PatternIdModelChange",
                                 "PatternColorModelChange", "PatternPercentModelChange", "StickerOrJewelryModelAdd",
                                 "StickerOrJewelryModelDelete", "NailSelectedBoxHide"}) {
            // The callback keeps a pointer to this recorder, so the recorder must stay in place
            // and its destructor has to remove the listener.
            auto* listener = engine::EventListenerCustom::create(name, [this](engine::EventCustom* event) {
                std::ostringstream line;
                line << event->getEventName();
                // Each payload is tried as four kinds, and a kind that does not match gives null
                // and adds nothing. A bool false ends as "UndoBtnCanClickedListen:false", an event
                // without data as its bare name.
                if (const bool* flag = event->getUserDataAs<bool>()) line << ':' << (*flag ? "true" : "false");
                // Text is put in quotes, so a string "201" cannot be confused with a number.
                if (const std::string* text = event->getUserDataAs<std::string>()) line << ":\"" << *text << '"';
                if (const float* value = event->getUserDataAs<float>()) line << ':' << *value;
                // A sprite is recorded by its node name, so a test has to name its sprites to tell
                // them apart.
                if (ZQSprite* sprite = event->getUserDataAs<ZQSprite>()) line << ":sprite " << sprite->getName();
                events.push_back(line.str());
            });
            dispatcher->addEventListenerWithFixedPriority(listener, -1);
            _listeners.push_back(listener);
        }
    }
    ~UndoEventRecorder() {
        for (auto* listener : _listeners) engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
    }
    // Moving the vector into the result leaves the member empty, so each call returns only the
    // events since the previous one.
    std::vector<std::string> take() { return std::move(events); }

    std::vector<std::string> events;

private:
    std::vector<engine::EventListenerCustom*> _listeners;
};

class StepControllerTest : public salon_test::EngineTest {};

// The argument is the value the step hands back when popped: the step made with "b" dispatches
// NailPilishNormalStepBackListener with "b".
std::shared_ptr<StepControllerBase> polishStep(const std::string& previous) {
    return std::make_shared<NailPolishNormalStepController>(previous);
}

TEST_F(StepControllerTest, UndoButtonState) {
    UndoEventRecorder recorder;
    StepController steps;
    // The rows share one stack and run in order, each starting from what the row before left. The
    // button event marks a change between empty and filled: the second push and the pop of one of
    // two send none. A clear sends false even on an empty stack, while a pop of an empty stack
    // sends nothing.
    const struct {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> events;
    } cases[] = {
        {"clear of an empty stack", [&] { steps.clear(); }, {"UndoBtnCanClickedListen:false"}},
        {"first push", [&] { steps.pushStep(polishStep("a")); }, {"UndoBtnCanClickedListen:true"}},
        {"second push", [&] { steps.pushStep(polishStep("b")); }, {}},
        {"pop of one of two", [&] { steps.popStep(); }, {"NailPilishNormalStepBackListener:\"b\""}},
        {"pop of the last",
         [&] { steps.popStep(); },
         {"NailPilishNormalStepBackListener:\"a\"", "UndoBtnCanClickedListen:false"}},
        {"pop of an empty stack", [&] { steps.popStep(); }, {}},
        {"push after emptying", [&] { steps.pushStep(polishStep("c")); }, {"UndoBtnCanClickedListen:true"}},
        {"clear", [&] { steps.clear(); }, {"UndoBtnCanClickedListen:false"}},
    };
    for (const auto& c : cases) {
        c.act();
        EXPECT_EQ(recorder.take(), c.events) << c.name;
    }
    EXPECT_TRUE(steps.empty());
}

TEST_F(StepControllerTest, PatternStepsDispatchThePreviousValue) {
    UndoEventRecorder recorder;
    StepController steps;
    // The second argument selects the event and the first holds the value from before the change.
    // The value must have the type the event carries: a float for the scale, text for the two ids.
    steps.pushStep(std::make_shared<PatternStepController>(AnyValue(0.75f), PatternStepController::PatternScale));
    steps.pushStep(std::make_shared<PatternStepController>(AnyValue("301"), PatternStepController::PatternColorId));
    steps.pushStep(std::make_shared<PatternStepController>(AnyValue(""), PatternStepController::PatternId));
    steps.pushStep(std::make_shared<PatternStepController>(AnyValue("201"), PatternStepController::PatternId));
    // Discards the "true" sent by the first push, so the next check sees the pops alone.
    recorder.take();
    while (!steps.empty()) steps.popStep();
    // Last in, first out: the scale pushed first comes back last, and the button event follows the
    // final step's own event.
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"PatternIdModelChange:\"201\"", "PatternIdModelChange:\"\"",
                                                         "PatternColorModelChange:\"301\"",
                                                         "PatternPercentModelChange:0.75",
                                                         "UndoBtnCanClickedListen:false"}));
}

TEST_F(StepControllerTest, StickerAndJewelSteps) {
    UndoEventRecorder recorder;
    StepController steps;
    ZQSprite* sticker = ZQSprite::create();
    sticker->setName("sticker");
    ZQSprite* jewel = ZQSprite::create();
    jewel->setName("jewelry");
    // The sprite's present state differs from the values held by the steps below, so each value
    // set back can be seen.
    sticker->setPosition(40, 50);
    sticker->setScale(2.0f);
    sticker->setRotation(15.0f);
    using Step = StickerAndJewelryStepController;
    steps.pushStep(std::make_shared<Step>(Step::Sticker, Step::Added, sticker, 0, 0));
    steps.pushStep(std::make_shared<Step>(Step::Jewelry, Step::Removed, jewel, 0, 0));
    // The last two arguments depend on the action: the old x and y for Moved, the old scale and
    // rotation for ScaledAndRotated.
    steps.pushStep(std::make_shared<Step>(Step::Sticker, Step::Moved, sticker, 12.5f, -8.0f));
    steps.pushStep(std::make_shared<Step>(Step::Sticker, Step::ScaledAndRotated, sticker, 0.8f, -45.0f));
    // Taken while three steps hold the sticker: Added, Moved and ScaledAndRotated. The jewel's
    // step does not count here.
    const unsigned stickerCount = sticker->getReferenceCount();
    recorder.take();

    // Undoes the scale and rotation only, so x is still 40 afterwards.
    steps.popStep();
    EXPECT_EQ(sticker->getScale(), 0.8f);
    EXPECT_EQ(sticker->getRotation(), -45.0f);
    EXPECT_EQ(sticker->getPositionX(), 40.0f);
    steps.popStep();
    EXPECT_EQ(sticker->getPositionX(), 12.5f);
    EXPECT_EQ(sticker->getPositionY(), -8.0f);
    EXPECT_EQ(sticker->getReferenceCount(), stickerCount - 2) << "a dropped step releases its sprite";
    // These two steps change the sprite directly and dispatch nothing but the request to hide the
    // box. Two steps remain, so there is no button event.
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"NailSelectedBoxHide", "NailSelectedBoxHide"}));
    steps.popStep();
    steps.popStep();
    // The event is named after the change being undone, not its reverse: the Removed step sends
    // Delete, the Added step sends Add. The box is hidden after each.
    EXPECT_EQ(recorder.take(),
              (std::vector<std::string>{"StickerOrJewelryModelDelete:sprite jewelry", "NailSelectedBoxHide",
                                        "StickerOrJewelryModelAdd:sprite sticker", "NailSelectedBoxHide",
                                        "UndoBtnCanClickedListen:false"}));
    EXPECT_EQ(sticker->getReferenceCount(), stickerCount - 3);
}

TEST_F(StepControllerTest, RemovedSpriteStaysAliveWhileAStepHoldsIt) {
    StepController steps;
    ZQSprite* jewel = ZQSprite::create();
    // The test's own reference keeps the jewel alive, so its count can still be read after the
    // stack lets go. The release at the end balances it.
    jewel->retain();
    const unsigned before = jewel->getReferenceCount();
    {
        // Two local pointers and the stack share one step, so the sprite's count rises by one, not
        // three. The locals end with this block, leaving the stack as sole owner.
        auto step = std::make_shared<StickerAndJewelryStepController>(1, 1, jewel, 0, 0);
        std::shared_ptr<StepControllerBase> base = step;
        steps.pushStep(base);
        EXPECT_EQ(jewel->getReferenceCount(), before + 1);
    }
    steps.clear();
    EXPECT_EQ(jewel->getReferenceCount(), before) << "the step was destroyed through its base";
    jewel->release();
}

TEST_F(StepControllerTest, EveryStepStays) {
    StepController steps;
    for (int i = 0; i < 1000; ++i) steps.pushStep(polishStep(std::to_string(i)));
    EXPECT_EQ(steps.size(), 1000u);
    // Created after the pushes, so the "true" of the first push is not in the list.
    UndoEventRecorder recorder;
    for (int i = 0; i < 1000; ++i) steps.popStep();
    const std::vector<std::string> events = recorder.take();
    // 1000 step events plus one button event. The assertion also guards the index 999 used below.
    ASSERT_EQ(events.size(), 1001u);
    EXPECT_EQ(events.front(), "NailPilishNormalStepBackListener:\"999\"");
    EXPECT_EQ(events[999], "NailPilishNormalStepBackListener:\"0\"");
    EXPECT_EQ(events.back(), "UndoBtnCanClickedListen:false");
}

}  // namespace
