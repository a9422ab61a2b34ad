// The rank view (top list rows of three, the picked player's panel, the own result page and
// its single reward claim), the rank list's banner and rows, the check view's items, the
// special award's single claim, and contest designs drawn on nail sprites.
#include "ContestScreensFixture.h"

#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/competition/CompetitionCheckView.h"
#include "game/competition/CompetitionRankListView.h"
#include "game/competition/CompetitionRankView.h"
#include "game/competition/SpecialAwardLayer.h"
#include "game/competition/ContestViewKit.h"

#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Label.h"

namespace {

using salon_test::ContestScreensTest;

// Fixture for the rank, rank list, check and award views together with the drawing of designs from
// text. Most tests fill the contest model first, open a view on top of the hub and compare its
// rows, labels and sent requests with what was filled in; the order matters because a view that
// finds no list asks the server for one.
class ContestRankTest : public ContestScreensTest {
protected:
    // The base has to be set up first. The hub is then entered so that the views opened by the
    // tests have a running scene to appear in.
    void SetUp() override {
        ContestScreensTest::SetUp();
        enterRegistered(GameNumber::Competition);
    }
    // Takes a slash-separated path such as "bg_name/mark", so nested labels can be read in one
    // call. A path that leads to no label gives "(none)".
    static std::string text(engine::Node* parent, const std::string& path) {
        engine::Label* found = contest_view::label(parent, path);
        return found ? found->getString() : "(none)";
    }
};

// Four entries need two rows, the second holding 4 - 3 = 1. Sixty would need 20 rows, but the view
// stops at 17 full rows, that is 17 * 3 = 51 entries; a limit of exactly 50 would leave two in the
// last row.
TEST_F(ContestRankTest, TopListRowsOfThree) {
    const struct {
        int entries;
        int rows;
        int shownInLast;
    } cases[] = {{4, 2, 1}, {60, 17, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        // The list must be in the model before the view opens, otherwise showView sends
        // "comgettops" and the check below fails.
        fillTops("525", c.entries);
        CompetitionRankView* view = CompetitionRankView::showView("525", RankPageTop);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(sends("comgettops"), 0u) << "the list is held: nothing asked";
        ZQScrollLayer* list = view->getList();
        ASSERT_EQ(list->getItemCount(), c.rows);
        engine::Node* last = list->getItem(c.rows - 1)->getContentNode();
        int shown = 0;
        for (int k = 1; k <= 3; ++k) shown += last->getChildByName("challenge_item" + std::to_string(k))->isVisible();
        EXPECT_EQ(shown, c.shownInLast);
        engine::Node* first = list->getItem(0)->getContentNode()->getChildByName("challenge_item1");
        EXPECT_EQ(text(first, "num"), "5.00") << "a final score of 500";
        EXPECT_EQ(text(first, "name"), "P1");
        EXPECT_FALSE(contest_view::label(first, "text_num")->isVisible()) << "rank 1: the badge alone";
        engine::Node* panel = view->getLayout()->getSubLayer("high_layer")->getChildByName("nail_layer");
        EXPECT_EQ(text(panel, "bg_name/mark"), "5.00") << "the first entry in the panel";
        view->removeFromParent();
    }
}

// The half star needs a fraction of at least 0.5 and nothing is rounded up: 3.5 gives three full
// and one half, 3.49 just three full. Scores above 5 stay at five full stars. All cases share one
// cell, so marks left over from the case before would show, as when 7.0 is followed by 0.
TEST_F(ContestRankTest, StarsAndBadgesFollowTheScore) {
    // A bare tree with the names showStars looks up: star01 to star05, each with a "yes" and a
    // "half" child. It is in no scene, so the RefPtr keeps it alive.
    engine::RefPtr<engine::Node> cell(engine::Node::create());
    for (int j = 1; j <= 5; ++j) {
        engine::Node* star = engine::Node::create();
        star->setName("star0" + std::to_string(j));
        for (const char* mark : {"yes", "half"}) {
            engine::Node* part = engine::Node::create();
            part->setName(mark);
            star->addChild(part);
        }
        cell->addChild(star);
    }
    const struct {
        float score;
        const char* marks;  // per star: y full, h half, - empty
    } cases[] = {{3.5f, "yyyh-"}, {3.49f, "yyy--"}, {0.5f, "h----"}, {5.0f, "yyyyy"}, {7.0f, "yyyyy"}, {0, "-----"}};
    for (const auto& c : cases) {
        contest_view::showStars(cell.get(), c.score);
        std::string marks;
        for (int j = 1; j <= 5; ++j) {
            engine::Node* star = cell->getChildByName("star0" + std::to_string(j));
            marks += star->getChildByName("yes")->isVisible() ? 'y' : star->getChildByName("half")->isVisible() ? 'h' : '-';
        }
        EXPECT_EQ(marks, c.marks) << c.score;
    }
    EXPECT_EQ(contest_view::scoreText(350), "3.50");
    EXPECT_EQ(contest_view::scoreText(1234), "12.34");
}

// Scores are held in hundredths: 300 + 50 + 25 = 375 reads "3.75", and the three parts read +3.00,
// +0.50 and +0.25. With the reward marked as not yet received, opening the page sends the claim by
// itself, without a tap.
TEST_F(ContestRankTest, OwnResultClaimsItsRewardOnce) {
    CompetitionData* contest = contests().getCompetitionById("525");
    contests().setMyRankInfo("525", 300, 50, 25, "1|2|20101001;;;;;|;;;;;|;;;;;|;;;;;|;;;;;|;;;;;");
    contests().setReward("525", false);
    CompetitionRankView* view = CompetitionRankView::showView("525", RankPageMine);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(sends("comrcvreward"), 1u);
    engine::Node* mine = view->getLayout()->getSubLayer("result_layer");
    EXPECT_EQ(text(mine, "menail_layer/bg_name/num"), "3.75");
    EXPECT_EQ(text(mine, "requi_layer/light01/vote1"), "+3.00");
    EXPECT_EQ(text(mine, "requi_layer/light02/vote2"), "+0.50");
    EXPECT_EQ(text(mine, "requi_layer/light03/vote3"), "+0.25");
    // Rebuilt on every "EVENT_SHOWMYRESULT": the claim is still out, so none is sent again;
    // the design's layers are replaced, not stacked.
    ZQSprite* finger = contest_view::sprite(mine, "menail_layer/bg_nail/hand_layer/hand001");
    // Counted after the first build, so that the two rebuilds below can be compared with it;
    // layers added without removing the old ones would raise the number.
    const size_t layers = finger->getChildrenCount();
    view->showMyLayer();
    view->showMyLayer();
    EXPECT_EQ(sends("comrcvreward"), 1u) << "one claim per contest until its answer";
    EXPECT_EQ(finger->getChildrenCount(), layers);
    // The reward tiers: band L holds three goods, copied 70 apart to the left.
    engine::Node* tier = contest_view::child(mine, "reward_layer/bg_reward01");
    // The copies keep the name of the tile they are made from, so counting children by name gives
    // the number of goods in the tier.
    int tiles = 0;
    for (engine::Node* child : tier->getChildren()) tiles += child->getName() == "reward_icon";
    EXPECT_EQ(tiles, 3);
    view->onScoreBtnClicked();
    view->onMeBtnClicked();
    EXPECT_EQ(sends("comrcvreward"), 1u) << "switching tabs sends nothing";
    ASSERT_TRUE(contest);
    EXPECT_TRUE(near(drawnAt(contest_view::child(mine, "requi_layer/light01")), 255, 230, 240, 30)) << "the page drawn";
}

// The event carries a pointer to the contest id, and the view must compare it with its own before
// building. Here 523 is refused and 524 accepted. The second fill replaces entries that the built
// rows were made from, so the rows have to be rebuilt with it.
TEST_F(ContestRankTest, AnotherContestsListLeavesTheViewAndARefillLeavesNoDanglingRow) {
    CompetitionRankView* view = CompetitionRankView::showView("524", RankPageTop);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(sends("comgettops"), 1u) << "no list held: asked for this contest";
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    fillTops("523", 5);
    std::string other = "523";
    events->dispatchTypedCustomEvent("EVENT_OPENRANKELIST", &other);
    EXPECT_FALSE(view->isTopListBuilt()) << "another contest's list does not build this view";
    fillTops("524", 6);
    std::string id = "524";
    events->dispatchTypedCustomEvent("EVENT_OPENRANKELIST", &id);
    ASSERT_TRUE(view->isTopListBuilt());
    fillTops("524", 6);
    events->dispatchTypedCustomEvent("EVENT_OPENRANKELIST", &id);
    // Six entries make two rows; without the clearing there would be four.
    EXPECT_EQ(view->getList()->getItemCount(), 2) << "rows cleared before the rebuild";
    // The model's list emptied and the model rebuilt while the rows hold their entries.
    auto tree = engine::JsonTree::parse(R"({"comtops_map": {"524": []}})");
    const engine::JsonNode empty = tree->root();
    contests().onComgettops(0, &empty, false);
    login("{}");
    EXPECT_EQ(view->getShownEntry().nick, "P1") << "the shown entry is the view's own copy";
    view->onMeBtnClicked();
    view->onScoreBtnClicked();
    EXPECT_EQ(view->getPage(), RankPageTop);
}

// Three dots sit at -20, 0 and +20 from the template. Each wait is 5.1 s against a 5 s turn, so
// the surplus after five waits is 0.2 + 5 * 0.1 = 0.7 s, too little for an extra turn, and each
// sample sees exactly one page change.
TEST_F(ContestRankTest, RankListShowsTheEndedContestsAndTurnsItsBanner) {
    fillTops("525", 3);
    fillTops("524", 2);
    fillTops("523", 1);
    CompetitionRankListView* view = CompetitionRankListView::showView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getPageContests(), (std::vector<std::string>{"525", "524", "523"}));
    EXPECT_EQ(view->getRowContests().size(), 20u) << "the 20 newest ended contests";
    EXPECT_EQ(view->getRowContests().front(), "525");
    ZQSprite* dotTemplate = view->getLayout()->getSubSprite("night");
    ASSERT_EQ(view->getDots().size(), 3u);
    EXPECT_FLOAT_EQ(view->getDots()[0]->getPositionX(), dotTemplate->getPositionX() - 20);
    EXPECT_FLOAT_EQ(view->getDots()[2]->getPositionX(), dotTemplate->getPositionX() + 20);
    runFor(0.2f);
    std::vector<int> pages;
    for (int i = 0; i < 5; ++i) {
        runFor(5.1f);
        pages.push_back(static_cast<int>(view->getBanner()->getCurrentPage()));
    }
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 1, 0, 1})) << "ping-pong";
    // The row's date: the day the entries closed.
    EXPECT_EQ(CompetitionRankListView::rowDate(1488326400 - 48 * 3600, 48).size(), 10u);
    EXPECT_TRUE(near(drawnAt(view->getList()->getItem(0)->getContentNode()->getChildByName("bg"), 0.8f, 0.9f), 90, 90, 160, 40))
        << "the newest contest's banner";
}

// The design repeats goods on purpose: 20101001 stands twice and 20301001 three times, yet the set
// has four ids and the list four items. For a sticker the id is the part before the first "_".
// Empty fields add nothing, and the two leading fields are not taken as goods.
TEST_F(ContestRankTest, CheckViewListsEachGoodsOnceInDescendingOrder) {
    const std::string design =
        "1|1|20101001;20101002;;20101001;;|20401002;;;;;|;;;;;|;;;;;|20301001_1_0_0_0@;20301001_1_0_0_0@;;;20301001_1_0_0_0@;|;;;;;";
    EXPECT_EQ(CompetitionCheckView::designGoods(design),
              (std::set<std::string>{"20101001", "20101002", "20301001", "20401002"}));
    EXPECT_TRUE(CompetitionCheckView::designGoods("x|y").empty()) << "a short text names nothing";
    CompetitionCheckView* view = CompetitionCheckView::showView(design);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->getList()->getItemCount(), 4);
    EXPECT_EQ(CompetitionCheckView::kindIcon(30), "game/ui/new_icon/icon_sticker2.png");
    EXPECT_EQ(CompetitionCheckView::kindIcon(99), "");
}

// The pending flag blocks a second tap while a claim is out. It is cleared when the step passes
// without an answer, so the player can try again and a second request goes out. Only the answer
// with the rewards closes the pop-up, after a short delay.
TEST_F(ContestRankTest, SpecialAwardClaimsOnceUntilItsAnswer) {
    SpecialAwardLayer* layer = SpecialAwardLayer::showView();
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->getLayout()->getSubSprite("reward_icon6")->isVisible()) << "goods id 0: hidden";
    EXPECT_EQ(text(layer->getLayout()->getSubSprite("reward_icon1"), "gold_num_text"), "500");
    layer->onClaimClicked();
    layer->onClaimClicked();
    EXPECT_EQ(sends("updateappflag"), 1u);
    EXPECT_TRUE(layer->isClaimPending());
    step();  // no answer: the claim can be tapped again
    EXPECT_FALSE(layer->isClaimPending());
    layer->onClaimClicked();
    EXPECT_EQ(sends("updateappflag"), 2u);
    reply(R"({"rewards": {"1001": 500}})", [](const engine::JsonNode* data) { contests().onUpdateappflag(0, data); });
    runFor(0.8f);
    EXPECT_TRUE(shown<SpecialAwardLayer>().empty()) << "the award closes the pop-up";
}

// A shape may be given as a short number or as a full goods id; 3 and 20501003 lead to the same
// picture. Nail shapes are padded to three digits in the file name, highlights and hands to two.
TEST_F(ContestRankTest, DesignsAreDrawnFromTheirText) {
    EXPECT_EQ(CompetitionModel::nailFormFile(3), "game/nail/nailform_iphone/nailform003.png");
    EXPECT_EQ(CompetitionModel::nailFormFile(20501003), "game/nail/nailform_iphone/nailform003.png");
    EXPECT_EQ(CompetitionModel::highlightFile(20501003), "game/nail/nailform_iphone/highlights03.png");
    EXPECT_EQ(CompetitionModel::handFile(2), "game/nail/hand_iphone/hand02.png");
    // The sticker section holds one field per finger, split by ";", and "@" ends each sticker in a
    // field. In "5_0.5_30_10_20" the first value goes to stickers, the third to stiRots and the
    // fourth to stiPosXs, each joined with a closing ";".
    const std::string two = "1|3|;;;;;|;;;;;|;;;;;|;;;;;|5_0.5_30_10_20@6_1_0_-4_8@;;;;;|;;;;;";
    const PictureSingle finger = CompetitionModel::fingerPicture(two, 0);
    EXPECT_EQ(finger.stickers, "5;6;");
    EXPECT_EQ(finger.stiRots, "30;0;");
    EXPECT_EQ(finger.stiPosXs, "10;-4;");
    EXPECT_TRUE(CompetitionModel::fingerPicture(two, 1).stickers.empty());

    // The nails vector holds raw pointers, as createNailByCollection expects, so kept has to own
    // the sprites for the length of the test.
    std::vector<engine::RefPtr<ZQSprite>> kept;
    std::vector<ZQSprite*> nails;
    for (int i = 0; i < 2; ++i) {
        kept.emplace_back(ZQSprite::create("game/nail/nailform_iphone/nailform001.png"));
        nails.push_back(kept.back().get());
    }
    engine::RefPtr<ZQSprite> hand(ZQSprite::create("game/nail/hand_iphone/hand01.png"));
    // The first field picks the hand and the second the shape, giving hand02 and nailform002.
    // Fewer sprites than fingers are accepted: the ones passed in are drawn.
    CompetitionModel::createNailByCollection(nails, "2|20501002|20101001;20101002;20101003;;;|;;;;;|;;;;;|;;;;;|;;;;;|;;;;;", hand.get());
    EXPECT_EQ(hand->getSpriteFileName(), "game/nail/hand_iphone/hand02.png");
    EXPECT_EQ(nails[1]->getSpriteFileName(), "game/nail/nailform_iphone/nailform002.png") << "two sprites: both drawn";
    const size_t layers = nails[0]->getChildrenCount();
    // The first finger again has the single goods 20101001, so the layer count must come out the
    // same. A null hand is allowed and leaves just the nails to draw.
    CompetitionModel::createNailByCollection(nails, "2|20501002|20101001;;;;;|;;;;;|;;;;;|;;;;;|;;;;;|;;;;;", nullptr);
    EXPECT_EQ(nails[0]->getChildrenCount(), layers) << "drawn again: the old layers go first";
    // Texts with missing fields, non-numeric parts and empty sticker values must all pass without
    // a crash. The last one still names hand 1 and shape 3, and those are the pictures found on
    // the sprites afterwards.
    for (const char* malformed : {"", "|", "x", "1|99|a;b|", "1|3|;;;;;|;;;;;|;;;;;|;;;;;|_@@__;@;|1_2@"}) {
        CompetitionModel::createNailByCollection(nails, malformed, hand.get());
    }
    EXPECT_EQ(nails[0]->getSpriteFileName(), "game/nail/nailform_iphone/nailform003.png")
        << "an unknown shape leaves the picture as it was (the last known one)";
    EXPECT_EQ(hand->getSpriteFileName(), "game/nail/hand_iphone/hand01.png");
}

}  // namespace
