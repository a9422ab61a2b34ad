// The picture help: a chain of pages turned by taps; the close after the last page tells the
// painting scene which help it was.
#include "GuideFixture.h"

#include "game/guide/GuideGraphicHelpView.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"

#include <gtest/gtest.h>

namespace {

using salon_test::GuideTest;

// Runs the picture help on the tutorial fixture's scene and follows its rows, taps, page texts and
// closing event from outside.
class GuideHelpViewTest : public GuideTest {};

TEST_F(GuideHelpViewTest, PagesAThreePageChainThenClosesWithItsHelpId) {
    // Row 9 points back to 7 instead of ending with 0, so following nextId without a stop would
    // never end.
    _scope->writeTable("configXml/Help.xml",
                       R"(<Row Key="7" content="one" nextId="8" bg="game/ui/help/help_01.png"/>
                          <Row Key="8" content="two" nextId="9" bg="game/ui/help/help_02.png"/>
                          <Row Key="9" content="three" nextId="7" bg=""/>)");
    ConfigDataTemplateXml<Help>::Release();
    std::vector<std::string> heard;
    engine::EventListenerCustom* listener =
        engine::EventListenerCustom::create("EVENT_SHOWHELPBTN", [&heard](engine::EventCustom* event) {
            heard.push_back(event->getUserData() ? *static_cast<std::string*>(event->getUserData()) : "(none)");
        });
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -1);
    // The RefPtr keeps the view alive after it leaves the scene, so its parent can still be asked
    // for at the end.
    engine::RefPtr<GuideGraphicHelpView> view(GuideGraphicHelpView::showView("7"));
    ASSERT_NE(view.get(), nullptr);
    EXPECT_EQ(view->getLocalZOrder(), LOCAL_ZORDER_POPUP);
    ASSERT_EQ(view->getPageCount(), 3) << "the chain back to 7 stops";
    runFor(0.6);
    for (const char* text : {"one", "two", "three"}) {
        EXPECT_EQ(view->getPageText(), text);
        // Checked before each tap, so the event can come only from the third one, on page "three".
        EXPECT_TRUE(heard.empty());
        engine::input::tap(1, engine::Vec2(100, 100));  // anywhere
        step();
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"7"}));
    runFor(1.0);
    EXPECT_EQ(view->getParent(), nullptr) << "removed after its close";
    engine::input::tap(1, engine::Vec2(100, 100));
    EXPECT_EQ(heard.size(), 1u) << "one close, one event";
    // The listener is bound to no node and its lambda writes to the local heard, so it must go
    // before the test returns.
    director()->getEventDispatcher()->removeEventListener(listener);
}

}  // namespace
