// The filter pop-up: toggling styles (one per row, two at most) and tags (two at most),
// submitting, the tap outside, the tutorial's getters and registration.
#include "support/BarFixture.h"

#include "PBase.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/common/FilterLayer.h"
#include "game/guide/GuideModel.h"

#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/InputInjector.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"

#include <gtest/gtest.h>

namespace {

using salon_test::BarTest;

// Every test starts with the filter open on the home scene and a listener that collects each
// submitted choice. Selections are made either by calling the click handlers directly or by
// tapping nodes, which also tests the page's visible area. The results are read from the selected
// lists, the "yes" marks and the collected events.
class FilterLayerTest : public BarTest {
protected:
    void SetUp() override {
        BarTest::SetUp();
        ASSERT_NE(enterRegistered(GameNumber::Home), nullptr);
        // The event carries a pointer to the sender's FilterChoice. The choice is copied here, so
        // later checks do not depend on how long that object lives.
        _listener = engine::EventListenerCustom::create("EVENT_FILTERSUBMIT", [this](engine::EventCustom* event) {
            submitted.push_back(*static_cast<FilterChoice*>(event->getUserData()));
        });
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(_listener, 1);
        filter = FilterLayer::showView(true);
        ASSERT_NE(filter, nullptr);
        _held = filter;  // kept for the checks after it removed itself
    }
    void TearDown() override {
        // A listener with a fixed priority is not tied to a node's lifetime. This one captures the
        // fixture, so it has to be removed before the fixture goes.
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(_listener);
        // The extra reference is dropped before the base fixture tears down, so it does not keep
        // the pop-up alive past that point.
        _held = nullptr;
        BarTest::TearDown();
    }
    // The "bg" of style option i.
    engine::Node* bgOf(int option) {
        // getPropBtn gives a ZQBase, so the node side is reached with a dynamic cast. An option
        // that does not exist stays null all the way through.
        auto* tip = dynamic_cast<engine::Node*>(filter->getPropBtn(option));
        return tip ? tip->getChildByName("bg") : nullptr;
    }
    void pickStyle(int option) {
        // Options pair up as 1-2, 3-4 and 5-6, so an odd option's partner is the next one and an
        // even option's the one before: 3 gives 4, and 4 gives 3. The handler needs both
        // backgrounds to replace a choice within the row.
        const int partner = option % 2 == 1 ? option + 1 : option - 1;
        filter->onClickStyle(bgOf(option), bgOf(partner));
    }
    // A style is identified by the user string on its background node, and that string is what the
    // selected list holds. For tags it is the label's text.
    std::string styleOf(int option) { return ZQBase::convertToZQBase(bgOf(option))->getUserString(); }
    engine::Label* tagLabel(int index) {
        auto* node = dynamic_cast<engine::Node*>(filter->getTagBtn(index));
        return node ? dynamic_cast<engine::Label*>(node->getChildByName("text_tag")) : nullptr;
    }
    bool marked(ZQBase* option) { return dynamic_cast<engine::Node*>(option)->getChildByName("yes")->isVisible(); }

    FilterLayer* filter = nullptr;
    engine::RefPtr<FilterLayer> _held;
    std::vector<FilterChoice> submitted;
    engine::EventListenerCustom* _listener = nullptr;
};

TEST_F(FilterLayerTest, OpensOnTheTagPageAndReachesItsButtons) {
    ZQLayerJsonEx* layout = filter->getLayout();
    EXPECT_FALSE(layout->getSubNode("style_layer")->isVisible());
    EXPECT_TRUE(layout->getSubNode("tag_layer")->isVisible());
    EXPECT_TRUE(layout->getSubNode("button_tag")->getChildByName("yes")->isVisible());
    auto* row1 = layout->getSubNode("style_bg1");
    auto* row2 = layout->getSubNode("style_bg2");
    // Options are numbered from 1 through the rows, two to a row, so option 3 is "tip1" of the
    // second row and option 7 would need a fourth.
    EXPECT_EQ(filter->getPropBtn(1), ZQBase::convertToZQBase(row1->getChildByName("tip1")));
    EXPECT_EQ(filter->getPropBtn(2), ZQBase::convertToZQBase(row1->getChildByName("tip2")));
    EXPECT_EQ(filter->getPropBtn(3), ZQBase::convertToZQBase(row2->getChildByName("tip1")));
    EXPECT_EQ(filter->getPropBtn(7), nullptr) << "three rows only";
    EXPECT_EQ(filter->getPropBtn(0), nullptr);
    EXPECT_NE(filter->getTagBtn(21), nullptr);
    EXPECT_EQ(filter->getTagBtn(22), nullptr);
    EXPECT_NE(filter->getCommitBtn(), nullptr);
}

TEST_F(FilterLayerTest, StylesAreOnePerRowAndTwoAtMost) {
    pickStyle(1);
    EXPECT_EQ(filter->getSelectedStyles(), std::vector<std::string>{styleOf(1)});
    EXPECT_TRUE(marked(filter->getPropBtn(1)));
    pickStyle(2);  // the row partner replaces it
    EXPECT_EQ(filter->getSelectedStyles(), std::vector<std::string>{styleOf(2)});
    EXPECT_FALSE(marked(filter->getPropBtn(1)));
    // Style 2 is still selected here. Adding 3 gives {2, 3}, and adding 5 would make three, so 2
    // is dropped and {3, 5} remains in the order of the taps.
    pickStyle(3);
    pickStyle(5);  // a third row drops the oldest
    EXPECT_EQ(filter->getSelectedStyles(), (std::vector<std::string>{styleOf(3), styleOf(5)}));
    pickStyle(5);  // tapping a selected option deselects it and adds nothing
    EXPECT_EQ(filter->getSelectedStyles(), std::vector<std::string>{styleOf(3)});
}

TEST_F(FilterLayerTest, TagsAreTwoAtMostAndSubmitSendsBothLists) {
    // The same limit applies to tags, but without pairs: the third tap drops tag 1, and its mark
    // must go out with it.
    filter->onClickTag(tagLabel(1));
    filter->onClickTag(tagLabel(2));
    filter->onClickTag(tagLabel(3));
    EXPECT_EQ(filter->getSelectedTags(),
              (std::vector<std::string>{tagLabel(2)->getString(), tagLabel(3)->getString()}));
    EXPECT_FALSE(marked(filter->getTagBtn(1)));
    EXPECT_TRUE(marked(filter->getTagBtn(3)));
    filter->onClickTag(tagLabel(2));
    EXPECT_EQ(filter->getSelectedTags(), std::vector<std::string>{tagLabel(3)->getString()});
    pickStyle(4);
    runFor(1.0f);
    filter->submit();
    // The event arrives within the submit call itself, while the pop-up is removed only after its
    // close has run.
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_EQ(submitted[0].first, std::vector<std::string>{styleOf(4)});
    EXPECT_EQ(submitted[0].second, std::vector<std::string>{tagLabel(3)->getString()});
    runFor(1.0f);
    EXPECT_EQ(filter->getParent(), nullptr) << "removed after it closed";
}

TEST_F(FilterLayerTest, SubmittingNothingSendsTwoEmptyListsAndPresetsShow) {
    filter->setData({{styleOf(6)}, {tagLabel(5)->getString()}});
    EXPECT_TRUE(marked(filter->getPropBtn(6)));
    EXPECT_TRUE(marked(filter->getTagBtn(5)));
    // An empty choice clears the earlier presets instead of leaving them in place, so the commit
    // below starts from nothing selected.
    filter->setData({});
    EXPECT_FALSE(marked(filter->getPropBtn(6)));
    runFor(1.0f);
    // An empty selection still sends one event with two empty lists, so a listener can tell a
    // submitted empty filter from a dismissed pop-up.
    tapNode(dynamic_cast<engine::Node*>(filter->getCommitBtn()));
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_TRUE(submitted[0].first.empty());
    EXPECT_TRUE(submitted[0].second.empty());
}

TEST_F(FilterLayerTest, ATapOutsideAfterTheShowClosesWithoutSubmitting) {
    runFor(1.0f);
    engine::input::tap(0, engine::Vec2(30, 100));
    runFor(1.0f);
    EXPECT_TRUE(submitted.empty());
    EXPECT_EQ(filter->getParent(), nullptr);
}

TEST_F(FilterLayerTest, ATagTapCountsOnlyInsideThePage) {
    runFor(1.0f);
    tapNode(dynamic_cast<engine::Node*>(filter->getTagBtn(1)));
    EXPECT_EQ(filter->getSelectedTags(), std::vector<std::string>{tagLabel(1)->getString()});
    // The last tags lie below the page's visible area.
    tapNode(dynamic_cast<engine::Node*>(filter->getTagBtn(21)));
    // Had the tap on tag 21 counted, there would be two tags now. A tag outside the page's visible
    // area has to ignore taps even though its node exists.
    EXPECT_EQ(filter->getSelectedTags().size(), 1u);
    runFor(1.0f);
    EXPECT_NE(filter->getParent(), nullptr) << "a tag tap does not close the pop-up";
}

TEST_F(FilterLayerTest, RegistersWithTheTutorialAndPausesItWhileOpening) {
    GuideModel& guide = *morvaxen::Singleton<GuideModel>::getInstance();
    step();
    EXPECT_EQ(guide.getView("FilterLayer"), filter);
    EXPECT_TRUE(guide.isPaused());
    runFor(1.0f);
    EXPECT_FALSE(guide.isPaused()) << "resumed once shown";
    // The tutorial passes the option number as text and gets the button as its target on success.
    // "7" names no option, so the lookup reports false.
    EXPECT_TRUE(guide.findFilterPropBtn("3"));
    EXPECT_EQ(guide.getTarget(), filter->getPropBtn(3));
    EXPECT_FALSE(guide.findFilterPropBtn("7"));
    EXPECT_TRUE(guide.findFilterCommitBtn(""));
    filter->close(2);
    runFor(1.0f);
    // The fixture still holds a reference, so the pop-up has not been destroyed yet. The
    // registration therefore has to end with the close and cannot wait for the destructor.
    EXPECT_EQ(guide.getView("FilterLayer"), nullptr);
}

}  // namespace
