// The mall scene and its pop-ups without a server: which packages it lists (stage and dated
// starts, "OpenTime", activations, read as UTC), the two-column grid (an odd count, a list
// that just fills its container and one that does not), the rewarded-video rows' counts and
// count-downs and the reset hours, the package offer's purchases left and an ended offer, and
// the promotion pop-up's dots, page order and its close outside the first-entry sequence.
#include "game/mall/MallPackageBuyView.h"
#include "game/mall/MallScene.h"
#include "game/mall/PackagePopView.h"

#include "config/StoreTables.h"
#include "data/GameData.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/sprite/ZQSpriteImageView.h"
#include "framework/widgets/ZQLayer.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "game/common/FirstEnterPopController.h"
#include "game/manager/IapManager.h"
#include "game/manager/ScheduleManager.h"
#include "game/common/DialogFixture.h"
#include "support/BarFixture.h"
#include "support/ChapterSave.h"

#include "engine/nodes/Label.h"

#include <gtest/gtest.h>

namespace {

using salon_test::BarTest;

constexpr long long kDay0 = 1767225600;  // 2026-01-01 00:00 UTC

// One row of the package table. The start is either a stage id such as 10102 or a date with its
// hour, 2026010112 being 12:00 UTC on 1 January 2026. Of the four items only the first and the
// last are usable: the second has id 0 and the third has no Item row.
std::string package(const char* key, int start, int openTime, int priceType = 2, int limitType = 1, int limit = 2) {
    return std::string("<PackageTemplate Key=\"") + key + "\" IapId1=\"com.test." + key + "\" PackageName=\"P" + key +
           "\" PriceType=\"" + std::to_string(priceType) + "\" Price=\"10\" Original=\"20\" StartTime=\"" +
           std::to_string(start) + "\" OpenTime=\"" + std::to_string(openTime) + "\" LimitType=\"" +
           std::to_string(limitType) + "\" LimitTimes=\"" + std::to_string(limit) +
           "\" ItemId1=\"1001\" ItemNum1=\"5\" ItemId2=\"0\" ItemNum2=\"0\" ItemId3=\"99999999\" ItemNum3=\"1\"" +
           " ItemId4=\"1002\" ItemNum4=\"7\"/>\n";
}

// Mall tests over a package table each test writes for itself, with a new purchase manager and a
// server clock set by hand.
class MallSceneTest : public BarTest {
protected:
    void SetUp() override {
        BarTest::SetUp();
        // getInstance() hands out the shared pointer by reference, so this assignment replaces the
        // manager. Activations and purchase counts held by the old one go with it.
        morvaxen::Singleton<IapManager>::getInstance() = std::make_shared<IapManager>();
    }
    static ScheduleManager& clock() { return *gameData().getSystemData().getScheduleManager(); }
    // Replaces the whole table, also in the middle of a test. Writing the file does not touch rows
    // already loaded: Release() drops them and InitData() reads the new ones, in that order.
    void writePackages(const std::string& rows) {
        _scope->writeTable("configXml/PackageTemplate.xml", rows);
        ConfigDataTemplateXml<PackageTemplate>::Release();
        PackageTemplate::InitData();
    }
    // A plain scene of that number as the current scene.
    salon_test::DialogTestScene* enterScene(GameNumber number = GameNumber::Home) {
        auto* scene = PBase::createSceneObject<salon_test::DialogTestScene>(nullptr);
        // The number is set before the scene is entered, so whatever asks the current scene for it
        // sees the right one from the start.
        scene->number = number;
        sceneManager().enterScene(SceneManager::createSceneWith(scene), true);
        step();
        return scene;
    }
    // The cast is unchecked, so the node passed in must be a view's ZQLayerJsonEx layout.
    static engine::Label* labelOf(engine::Node* layout, const char* name) {
        return static_cast<ZQLayerJsonEx*>(layout)->getSubLabel(name);
    }
};

TEST_F(MallSceneTest, PackagesListedByStageDateOpenTimeAndActivation) {
    // Two stage packages on 10102, without an end and with 48 hours, one on 10105, and two dated
    // ones, with and without an end.
    writePackages(package("300001", 10102, 0) + package("300002", 10102, 48) + package("300003", 10105, 0) +
                  package("300004", 2026010112, 48) + package("300005", 2026010112, 0));
    // Passes 10102 but not 10105, so 300003 stays closed whatever the time.
    chapter_save::stars({{"10101", 3}, {"10102", 3}});
    const long long start = kDay0 + 12 * 3600;  // 2026-01-01 12:00 UTC, whatever the time zone
    // A stage package has no start date, so its 48 hours run from this activation. The end itself
    // is excluded: it is listed at 48 h less one second and gone at 48 h.
    IapManager::getInstance()->setActiviteTime("300002", start);
    struct Case {
        const char* key;
        long long now;
        bool shown;
        const char* what;
    } cases[] = {
        {"300003", start, false, "stage not cleared"},
        {"300001", start, true, "cleared, OpenTime 0: no end"},
        {"300001", start + 400 * 86400LL, true, "no end, long after"},
        {"300002", start + 48 * 3600 - 1, true, "one second before its activation + 48 h"},
        {"300002", start + 48 * 3600, false, "at its end"},
        {"300004", start - 1, false, "dated: before its start"},
        {"300004", start, true, "dated: at its start"},
        {"300004", start + 48 * 3600 - 1, true, "dated: the last second"},
        {"300004", start + 48 * 3600, false, "dated: at start + OpenTime hours"},
        {"300005", start + 400 * 86400LL, true, "dated, OpenTime 0"},
    };
    // The time is passed in, so these cases do not depend on the server clock.
    for (const Case& c : cases) EXPECT_EQ(MallScene::isPackageShown(c.key, c.now), c.shown) << c.what;
    // A stage package with an end but no activation is not listed.
    IapManager::getInstance()->clear();
    // The stage is passed and the time is the one it was activated at, so only the missing
    // activation keeps it off the list.
    EXPECT_FALSE(MallScene::isPackageShown("300002", start));
    // The scene's list is made at construction from the server clock.
    clock().setServerTime(start);
    // clear() has just removed the activation. It has to be back before the scene is entered,
    // because the list is not made again later.
    IapManager::getInstance()->setActiviteTime("300002", start);
    // The starting tab goes to the scene as a pointer, so the variable has to live through the
    // entry.
    int tab = MallScene::kPackages;
    auto* mall = dynamic_cast<MallScene*>(enterRegistered(GameNumber::Mall, &tab));
    ASSERT_NE(mall, nullptr);
    // All but 300003, whose stage is not passed, in the order of their keys.
    EXPECT_EQ(mall->getPackageKeys(), (std::vector<std::string>{"300001", "300002", "300004", "300005"}));
    EXPECT_EQ(mall->getRows(MallScene::kPackages).size(), 4u);
}

TEST_F(MallSceneTest, RowsLayTwoToALineAndScrollOnlyWhenTheyOverflow) {
    PBase* scene = enterScene();
    ZQLayer* container = ZQLayer::create();
    // The lists are measured against this size: 680 holds two rows of 330 with a gap of 20, and
    // 880 is exactly four lines of 220.
    container->setContentSize(engine::Size(680, 880));
    scene->addChild(container);  // the lists take their lines on the next frame
    auto rowsOf = [](int n, float w, float h) {
        std::vector<engine::Node*> rows;
        for (int i = 0; i < n; ++i) {
            ZQLayer* row = ZQLayer::create();
            row->setContentSize(engine::Size(w, h));
            rows.push_back(row);
        }
        return rows;
    };
    // The lines are the rows divided by the columns, rounded up: 5 rows in 2 columns make 3. Four
    // lines of 220 are 880 and fit exactly, so the list must not scroll. Five are 1100 and
    // overflow.
    struct Case {
        int rows, columns;
        float h;
        int lines;
        bool scrolls;
        const char* what;
    } cases[] = {
        {5, 2, 250, 3, false, "five gem packs: three lines"},
        {1, 1, 280, 1, false, "one package: one line"},
        {8, 2, 220, 4, false, "lines exactly filling the container"},
        {10, 2, 220, 5, true, "one line more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZQVScrollLayer* list = ZQVScrollLayer::create();
        container->addChild(list);
        // A single column uses the full width, two columns use 330 each.
        const std::vector<engine::Node*> rows = rowsOf(c.rows, c.columns == 1 ? 680.f : 330.f, c.h);
        ASSERT_TRUE(MallScene::layoutRows(list, rows, c.columns, container));
        // The list takes its lines on the next frame, so the item count is not ready before this
        // step.
        step();
        EXPECT_EQ(list->getItemCount(), c.lines);
        const float total = c.lines * c.h;
        if (c.scrolls) {
            EXPECT_FLOAT_EQ(list->getScrollRect().size.height, 880);
            EXPECT_TRUE(list->isEnabled());
        } else {
            // Heights count from the bottom. Three lines of 250 take 750, so the list starts at
            // 130 and its top edge is at 880.
            EXPECT_FLOAT_EQ(list->getScrollRect().origin.y, 880 - total) << "a short list sits at the container's top";
            EXPECT_FLOAT_EQ(list->getScrollRect().size.height, total);
            EXPECT_FALSE(list->isEnabled()) << "and does not scroll";
        }
        // The first line's top at the container's top; the second column one step on.
        engine::Node* first = list->getItem(0)->getContentNode();
        // The position is the middle of the line, so half the height is added to get its top: a
        // 250-high line sits at 755.
        EXPECT_FLOAT_EQ(first->getPositionY() + first->getContentSize().height / 2, 880);
        if (c.columns == 2) {
            EXPECT_FLOAT_EQ(rows[1]->getPositionX(), 350);
        }
        if (c.rows % 2 == 1 && c.columns == 2) {
            // Row five of five starts a line of its own. It keeps to the first column instead of
            // being centred, and no filler node is added beside it.
            EXPECT_FLOAT_EQ(rows.back()->getPositionX(), 0) << "the odd last row in the first column";
            EXPECT_EQ(rows.back()->getParent()->getChildrenCount(), 1u);
        }
        // Each case gets the container to itself.
        container->removeChild(list);
    }
    EXPECT_FALSE(MallScene::layoutRows(ZQVScrollLayer::create(), {}, 2, container)) << "no rows, nothing laid out";
}

TEST_F(MallSceneTest, VideoRowsShowViewsOrTheCountDown) {
    // Three video kinds, each with all 3 views left and no count-down.
    for (const char* kind : {"201", "207", "210"}) gameData().setAdTimeByKind(kind, 3, 0);
    auto* mall = dynamic_cast<MallScene*>(enterRegistered(GameNumber::Mall));
    ASSERT_NE(mall, nullptr);
    ASSERT_EQ(mall->getAdItems().size(), 3u);
    // The same item is kept through all the cases, so they test the update of an existing row and
    // not the building of a new one.
    const std::shared_ptr<MallScene::AdItem> ad = mall->getAdItems().at("207");
    ASSERT_NE(ad->button, nullptr);
    EXPECT_EQ(ad->numLabel->getString(), "3/3");
    step();
    EXPECT_FALSE(ad->getBase()->isEnabled()) << "no video ready: grey and not tappable";
    // A null time means no count-down: the time label is hidden and the button's own children
    // show. With a count-down it is the other way round. 30 * 3600 + 61 seconds reads "30:01:01".
    struct Case {
        int views;
        long long cd;
        const char* num;
        const char* time;
    } cases[] = {
        {2, 0, "2/3", nullptr},
        {0, 8 * 3600, "0/3", "08:00:00"},
        {0, 59, "0/3", "00:00:59"},
        {0, 30 * 3600 + 61, "0/3", "30:01:01"},  // hours are not wrapped at 24
        {3, 0, "3/3", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.num);
        // No frame runs between this change and the checks, so the row has to follow within the
        // call.
        gameData().setAdTimeByKind("207", c.views, c.cd);
        EXPECT_EQ(ad->numLabel->getString(), c.num);
        EXPECT_EQ(ad->timeLabel->isVisible(), c.time != nullptr);
        for (engine::Node* child : ad->button->getChildren()) EXPECT_EQ(child->isVisible(), c.time == nullptr);
        if (c.time) {
            EXPECT_EQ(ad->timeLabel->getString(), c.time);
        }
    }
    // The next of 05:00, 13:00 and 21:00 UTC; at the exact hour, the one after it.
    const struct {
        // At 04:59:59 the wait is 1 second. At 13:00 it is already the 8 hours to 21:00. From
        // 22:00 it crosses midnight, 7 hours to 05:00 of the next day.
        long long at;
        int wait;
    } resets[] = {{kDay0, 5 * 3600}, {kDay0 + 5 * 3600 - 1, 1}, {kDay0 + 13 * 3600, 8 * 3600},
                  {kDay0 + 21 * 3600, 8 * 3600}, {kDay0 + 22 * 3600, 7 * 3600}};
    for (const auto& r : resets) {
        // secondsToNextAdReset() takes no time, it reads the server clock.
        clock().setServerTime(r.at);
        EXPECT_EQ(MallScene::secondsToNextAdReset(), r.wait) << r.at;
    }
}

TEST_F(MallSceneTest, PackageOfferShowsWhatIsLeftAndAnEndedOfferIsNotBuyable) {
    // 300005 allows two purchases and has no end, 300004 has the default two and 48 hours, and
    // 300006 has limit type 0, which means no limit.
    writePackages(package("300004", 2026010112, 48) + package("300005", 2026010112, 0, 1, 1, 2) +
                  package("300006", 2026010112, 0, 2, 0, 0));
    const long long start = kDay0 + 12 * 3600;
    clock().setServerTime(start + 3600);
    enterScene();
    // A null "left" is checked, the label must then be hidden. A null "time" only means that its
    // text is not looked at. One hour into a 48-hour offer 47 hours remain, shown as the one full
    // day.
    struct Case {
        const char* key;
        int bought;
        long long now;
        const char* left;
        const char* time;
        bool buyable;
    } cases[] = {
        {"300005", 0, start, "2/2", nullptr, true},
        {"300005", 2, start, "0/2", nullptr, false},
        {"300005", 5, start, "0/2", nullptr, false},  // more bought than allowed: never negative
        {"300004", 0, start + 3600, "2/2", "Ends in 1 day ", true},
        {"300004", 0, start + 48 * 3600 + 5, "2/2", "Offer ended", false},
        {"300006", 9, start, nullptr, nullptr, true},  // no limit: no count, always buyable
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.bought));
        // Clears the purchases of the case before, so the count set next is the only one.
        IapManager::getInstance()->clear();
        IapManager::getInstance()->setBoughtTimes(c.key, c.bought);
        // The clock is set before the view opens, so its count-down text is built from this time.
        clock().setServerTime(c.now);
        MallPackageBuyView* view = MallPackageBuyView::showView(c.key);
        ASSERT_NE(view, nullptr);
        engine::Label* left = labelOf(view->getLayout(), "avi_num");
        ASSERT_NE(left, nullptr);
        EXPECT_EQ(left->isVisible(), c.left != nullptr);
        if (c.left) {
            EXPECT_EQ(left->getString(), c.left);
        }
        if (c.time) {
            EXPECT_EQ(labelOf(view->getLayout(), "time")->getString(), c.time);
        }
        // Buying needs both a purchase left and an offer still running: 300005 fails on the first,
        // 300004 on the second.
        EXPECT_EQ(view->isBuyable(), c.buyable);
        view->removeFromParent();
    }
    // The contents skip id 0 and a goods without an Item row, leaving no gap.
    MallPackageBuyView* view = MallPackageBuyView::showView("300006");
    ASSERT_NE(view, nullptr);
    // "item_bg" in the layout is a template. The cells shown are made beside it under the same
    // name, so the search below has to leave out the template itself.
    ZQSprite* cell = view->getLayout()->getSubSprite("item_bg");
    std::vector<engine::Node*> cells;
    for (engine::Node* child : cell->getParent()->getChildren()) {
        if (child != cell && child->getName() == "item_bg") cells.push_back(child);
    }
    ASSERT_EQ(cells.size(), 2u);
    // The two cells come from item slots 1 and 4 of the row. One step between them shows that the
    // skipped slots take no space.
    EXPECT_FLOAT_EQ(cells[1]->getPositionX() - cells[0]->getPositionX(), MallPackageBuyView::kCellStep);
    // The template only serves as the pattern and must not be seen as an extra cell.
    EXPECT_FALSE(cell->isVisible());
    EXPECT_EQ(MallPackageBuyView::showView("999"), nullptr) << "a key without a row opens nothing";
}

TEST_F(MallSceneTest, PromotionDotsCentreOnTheTemplateAndTheNewPackageComesFirst) {
    writePackages(package("300001", 2026010100, 0) + package("300002", 2026010100, 0) +
                  package("300003", 2026010100, 0));
    // One hour after the start shared by the three packages, so all of them are on offer.
    clock().setServerTime(kDay0 + 3600);
    enterScene();
    for (size_t count : {1u, 3u}) {
        SCOPED_TRACE(count);
        std::vector<std::string> ids{"300001", "300002", "300003"};
        // Cuts the list to its first entries, so the single-page case shows 300001 alone.
        ids.resize(count);
        PackagePopView* view = PackagePopView::showView(ids);
        ASSERT_NE(view, nullptr);
        ZQSprite* dot = view->getLayout()->getSubSprite("adver");
        ASSERT_EQ(view->getDots().size(), count);
        const float x0 = dot->getPositionX();
        for (size_t i = 0; i < count; ++i) {
            // The dots are 20 apart and centred on the template: three stand at -20, 0 and +20
            // from it, a single one exactly on it.
            EXPECT_FLOAT_EQ(view->getDots()[i]->getPositionX(), x0 - (count - 1) * 10.f + 20.f * i);
            EXPECT_EQ(view->getDots()[i]->getChildByName("yes")->isVisible(), i == 0);
        }
        EXPECT_EQ(view->getPages().size(), count);
        // Pages count from 0, so this turns to the last one. With a single page it is the page
        // already shown, whose dot must stay lit.
        view->delayChangePage(nullptr, static_cast<int>(count) - 1, 0);
        EXPECT_TRUE(view->getDots().back()->getChildByName("yes")->isVisible());
        if (count > 1) {
            EXPECT_FALSE(view->getDots().front()->getChildByName("yes")->isVisible());
        }
        view->delayChangePage(nullptr, -1, 0);  // ignored
        EXPECT_TRUE(view->getDots().back()->getChildByName("yes")->isVisible());
        // Removed because the later checks count the promotion views on screen and expect exactly
        // one.
        view->removeFromParent();
    }
    EXPECT_EQ(PackagePopView::showView({}), nullptr) << "an empty list opens nothing";
    // showNewPackage: the new package first, the rest in the purchase manager's order.
    IapManager& iap = *IapManager::getInstance();
    // 300003 changes places with the first package, so 1, 2, 3 becomes 3, 2, 1. 300009 is not on
    // offer and leaves the order as it is.
    struct Case {
        const char* opened;
        std::vector<std::string> pages;
    } cases[] = {{"300003", {"300003", "300002", "300001"}}, {"300009", {"300001", "300002", "300003"}}};
    for (const Case& c : cases) {
        iap.setNewOpenPackage(c.opened);
        PackagePopView::showNewPackage();
        // The mark goes even when, as with 300009, it names no package on offer, so it cannot open
        // a second pop-up.
        EXPECT_TRUE(iap.getNewOpenPackage().empty()) << "the mark is consumed";
        std::vector<PackagePopView*> views = shown<PackagePopView>();
        ASSERT_EQ(views.size(), 1u);
        EXPECT_EQ(views[0]->getPackageIds(), c.pages);
        // A pop-up opened this way is no part of the first-entry sequence, so closing it must not
        // move that sequence on.
        EXPECT_FALSE(views[0]->movesSequence());
        views[0]->removeFromParent();
    }
    // With nothing buyable the new package opens nothing.
    writePackages(package("300001", 2030010100, 0));
    // The only package left starts in 2030 while the clock stands in 2026.
    iap.setNewOpenPackage("300001");
    PackagePopView::showNewPackage();
    EXPECT_TRUE(shown<PackagePopView>().empty());
}

TEST_F(MallSceneTest, APromotionClosedOnAResultScreenLeavesTheFirstEntrySequenceAtItsStart) {
    writePackages(package("300001", 2026010100, 0));
    clock().setServerTime(kDay0 + 3600);
    // Not the home scene: a promotion can also open after a level, before home has run its
    // pop-ups.
    enterScene(GameNumber::NailPlay);
    FirstEnterPopController& pops = *morvaxen::Singleton<FirstEnterPopController>::getInstance();
    // The sequence is at its first step and still has to run, so a wrong advance would show in the
    // index.
    pops.init(0, false);
    IapManager::getInstance()->setNewOpenPackage("300001");
    PackagePopView::showNewPackage();
    std::vector<PackagePopView*> views = shown<PackagePopView>();
    ASSERT_EQ(views.size(), 1u);
    runFor(1.0f);  // shown: a tap outside the pages closes it
    views[0]->onCloseClicked();
    runFor(1.0f);
    // The closed view may be removed or merely hidden, both count as closed. The emptiness test
    // comes first and guards the access to element 0.
    EXPECT_TRUE(shown<PackagePopView>().empty() || !shown<PackagePopView>()[0]->isVisible());
    EXPECT_EQ(pops.getIndex(), 0);
    EXPECT_TRUE(pops.needShowPop()) << "the home scene still runs the whole sequence";
}

}  // namespace
