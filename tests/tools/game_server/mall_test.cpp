// The mall's purchases end to end against the loopback server: a currency row and the energy
// row through the buy confirm dialog (the request's int "bid" and "stamina", the task before
// the goods before the cost, the energy tier of the day's ordinal, the ordinal moved only by
// energy), refused and lost replies changing nothing, a reply after the mall is gone, and the
// rewarded-video rows through a video stand-in (three views, the count-down, the server's
// fourth refusal, the busy layer when no video starts).
#include "GameServerFixture.h"

#include "config/StoreTables.h"
#include "game/achievement/TaskModel.h"
#include "game/common/AwardLayer.h"
#include "game/common/SmallLoading.h"
#include "game/common/TipPops.h"
#include "game/competition/ContestViewKit.h"
#include "game/mall/MallBuyItemTip.h"
#include "game/mall/MallPackageBuyView.h"
#include "game/mall/MallScene.h"
#include "game/manager/IapManager.h"
#include "sdks/quillmere/QuillmereHelper.h"
#include "SceneManager.h"
#include "game/common/SceneEntry.h"
#include "utils/TimeUtils.h"

#include "engine/base/MainThread.h"
#include "engine/nodes/Label.h"
#include "engine/platform/JavaBridge.h"

namespace {

using engine::JavaBridge;

// Every test drives real client code against a running server on a signed-in account. Rows are
// found by key, tapped by calling their click handlers, and judged by the player state, the
// recorded helper calls and the server's own request log.
class MallTest : public salon_test::GameServerTest {
protected:
    void SetUp() override {
        GameServerTest::SetUp();
        // New instances for each test, so that reports and purchase state held by these singletons
        // cannot be counted by the next one.
        morvaxen::Singleton<IapManager>::getInstance() = std::make_shared<IapManager>();
        morvaxen::Singleton<TaskModel>::getInstance() = std::make_shared<TaskModel>();
        startServer({"--developer"});
        ASSERT_TRUE(signIn());
        // Each key of the IAP table gets an entry made from its own FreeTimes, so no row a test
        // picks is left without one.
        for (const auto& entry : ConfigDataTemplateXml<IAP>::all()) {
            gameData().insertBuyDataLimit(entry.first, entry.second->FreeTimes, 0);
        }
        // Comes last, so that nothing recorded during the sign-in can show up in goodsCalls().
        QuillmereHelper::clearRecordedCalls();
    }
    void TearDown() override {
        // Handlers and answers are set on JavaBridge through static calls and would outlive the
        // test, so they are taken off here.
        JavaBridge::reset();
        GameServerTest::TearDown();
    }
    // The tab is handed over as the address of this function's own parameter, so it is valid only
    // until the return. The result is null when the running scene is not a mall, which is why the
    // tests assert on it before use.
    MallScene* enterMall(int tab = MallScene::kOthers) {
        sceneManager().enterScene(scene_entry::make(GameNumber::Mall, &tab), true);
        step();
        return dynamic_cast<MallScene*>(runningSceneNode());
    }
    // A row is matched by its user string, which holds the table key, such as "401". Nodes that
    // are not ZQBase are passed over, and a key that is not on the tab gives null.
    static engine::Node* rowOf(MallScene* mall, int tab, const std::string& key) {
        for (engine::Node* row : mall->getRows(tab)) {
            if (auto* base = dynamic_cast<ZQBase*>(row); base && base->getUserString() == key) return row;
        }
        return nullptr;
    }
    // The envelopes of the mall's requests the server saw, in order.
    std::vector<std::string> mallRequests() {
        engine::HttpResult got = raw("/_control/requests", {"Content-Type:application/json"}, "{}");
        std::unique_ptr<engine::JsonTree> tree = engine::JsonTree::parse(got.body, "requests");
        std::vector<std::string> out;
        if (!tree) return out;
        for (engine::JsonNode request : tree->root().item("requests")) {
            // The envelope stays plain JSON text, so the tests search it for fragments such as
            // "bid":401 instead of parsing it.
            if (request.getString("url").find("/mallbuy") != std::string::npos) out.push_back(request.getString("envelope"));
        }
        return out;
    }
    // The video stand-in: ready, and a started video answered on the next frame.
    static void videoAnswers(std::vector<int> actions) {
        // Action 52 is the readiness question: "1" when there is an outcome to play, "0" for an
        // empty list. A test that wants a ready video with no outcome has to set the answer again
        // after this call.
        JavaBridge::setActionAnswer(52, actions.empty() ? "0" : "1");
        // The list is captured by value because the handler runs long after this function has
        // returned.
        JavaBridge::setActionHandler(51, [actions](const JavaBridge::ActionCall&) {
            // The outcome is queued for the main thread, not called from inside the start request,
            // so the client finishes handling its tap before the first callback arrives. The
            // actions then arrive in list order within one task.
            engine::runOnMainThread([actions] {
                for (int a : actions) JavaBridge::callNative(JavaBridge::kUtilsClass, JavaBridge::kNativeCallback, 0, "", a);
            });
            return std::string();
        });
    }
    // Flattens each goods call to one string, for instance "sendGoodsCost 1002 20 1 1001", and
    // drops other recorded calls, so a test can compare both content and order with a single
    // vector.
    static std::vector<std::string> goodsCalls() {
        std::vector<std::string> out;
        for (const auto& call : QuillmereHelper::recordedCalls()) {
            if (call.name == "sendGoodsGet" || call.name == "sendGoodsCost") {
                std::string line = call.name;
                for (const std::string& a : call.args) line += " " + a;
                out.push_back(line);
            }
        }
        return out;
    }
    // Takes no mall, so it can still be asked after the mall has been destroyed.
    static int awards() { return static_cast<int>(viewsOf<AwardLayer>().size()); }
    // A mall that has no loading layer counts as not busy, the same as one whose layer is hidden.
    static bool busy(MallScene* mall) { return mall->getLoadingLayer() && mall->getLoadingLayer()->isVisible(); }
};

TEST_F(MallTest, OtherGoodsAreBoughtInTheRowsOwnOrder) {
    MallScene* mall = enterMall();
    ASSERT_NE(mall, nullptr);
    engine::Node* row = rowOf(mall, MallScene::kOthers, "401");  // 1000 gold for 20 diamonds
    ASSERT_NE(row, nullptr);
    std::vector<std::string> order;
    // The baseline matters because reports may exist before the purchase; "after task" below means
    // that the list has grown, not merely that it has entries.
    const size_t reportsBefore = morvaxen::Singleton<TaskModel>::getInstance()->getReports().size();
    std::vector<engine::EventListenerCustom*> listeners;
    for (const char* name : {"GoodsNumIncrease", "GoodsNumReduce"}) {
        // The event name is captured by value since the loop variable changes. The user data is a
        // string with the goods id, which gives entries such as "GoodsNumIncrease 1001 after
        // task".
        listeners.push_back(engine::EventListenerCustom::create(name, [&, name](engine::EventCustom* e) {
            const auto& reports = morvaxen::Singleton<TaskModel>::getInstance()->getReports();
            order.push_back(std::string(name) + " " + *static_cast<std::string*>(e->getUserData()) +
                            (reports.size() > reportsBefore ? " after task" : ""));
        }));
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listeners.back(), -1);
    }
    const int energyOrdinal = gameData().getSystemData().buyEnergyCount;

    mall->otherBuyItemClicked(row, nullptr);
    ASSERT_NE(mall->getBuyTip()->getDialog(), nullptr);
    EXPECT_TRUE(mall->getBuyTip()->getDialog()->isShowing());
    mall->getBuyTip()->onConfirm();
    ASSERT_TRUE(settle());
    // The listeners write to this test's locals by reference, so they must be removed before those
    // go out of scope.
    for (auto* listener : listeners) engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);

    // The account starts with 1000 gold and 50 diamonds, so the row leaves 1000 + 1000 gold and 50
    // - 20 diamonds.
    EXPECT_EQ(gameData().getGold(), 2000);
    EXPECT_EQ(gameData().getDiamond(), 30);
    // One comparison fixes the whole order: gold 1001 comes in before diamonds 1002 go out, and
    // the suffix on both shows that the task was reported before either.
    EXPECT_EQ(order, (std::vector<std::string>{"GoodsNumIncrease 1001 after task", "GoodsNumReduce 1002 after task"}));
    const auto& reports = morvaxen::Singleton<TaskModel>::getInstance()->getReports();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().type, TASK_MALL_BOUGHT);
    EXPECT_EQ(reports.back().parameter, "401");
    EXPECT_EQ(goodsCalls(), (std::vector<std::string>{"sendGoodsGet 1001 1000 1", "sendGoodsCost 1002 20 1 1001"}));
    EXPECT_EQ(awards(), 1);
    EXPECT_EQ(gameData().getSystemData().buyEnergyCount, energyOrdinal) << "only energy moves the ordinal";
    const std::vector<std::string> sent = mallRequests();
    ASSERT_EQ(sent.size(), 1u);
    // The match has no quotes around 401, so an id sent as a string would fail here. The stamina
    // is the energy of the new account, 30, which this row does not touch.
    EXPECT_NE(sent[0].find("\"bid\":401"), std::string::npos) << sent[0];
    EXPECT_NE(sent[0].find("\"stamina\":30"), std::string::npos) << sent[0];
}

// The ordinal starts at 1 and picks the tier: 10 diamonds, then 20, then 30. Two purchases leave
// 50 - 10 - 20 = 20 diamonds, so the third tap has to stop before any request.
TEST_F(MallTest, EnergyIsPricedByTheTierOfTheDaysOrdinal) {
    MallScene* mall = enterMall();
    ASSERT_NE(mall, nullptr);
    engine::Node* row = rowOf(mall, MallScene::kOthers, "301");
    ASSERT_NE(row, nullptr);
    ASSERT_NE(mall->getEnergyItem(), nullptr);
    // Tiers 10 and 20 diamonds (of 50): the third, 30, is more than is left.
    const int prices[] = {10, 20};
    // Both totals are carried forward by hand through the loop, so that the same figures can be
    // compared with the client now and with the save loaded by the second sign-in.
    int diamonds = gameData().getDiamond();
    int energy = gameData().getEnergy();
    for (int price : prices) {
        SCOPED_TRACE(price);
        // Checked before the tap: from the second round on, this proves that the row's label was
        // refreshed by the previous purchase.
        EXPECT_EQ(mall->getEnergyItem()->moneyNum->getString(), std::to_string(price));
        mall->energyBuyItemClciked(row, nullptr);
        mall->getBuyTip()->onConfirm();
        ASSERT_TRUE(settle());
        diamonds -= price;
        // The energy gained stays at 20 per purchase; only the price climbs.
        energy += 20;
        EXPECT_EQ(gameData().getDiamond(), diamonds);
        EXPECT_EQ(gameData().getEnergy(), energy);
        runFor(0.6f);  // past the row's debounce
    }
    EXPECT_EQ(gameData().getSystemData().buyEnergyCount, 3);
    EXPECT_EQ(mall->getEnergyItem()->moneyNum->getString(), "30");
    mall->energyBuyItemClciked(row, nullptr);
    EXPECT_FALSE(mall->getBuyTip()->getDialog()->isShowing()) << "short of diamonds: the not-enough tip instead";
    EXPECT_EQ(viewsOf<DoubleBtnsTipPop>(mall).size(), 1u);
    // The server agrees on every figure: a fresh save holds what the client shows.
    ASSERT_TRUE(signIn());
    EXPECT_EQ(gameData().getDiamond(), diamonds);
    EXPECT_EQ(gameData().getEnergy(), energy);
    EXPECT_EQ(gameData().getSystemData().buyEnergyCount, 3);
}

TEST_F(MallTest, ARefusedOrLostReplyChangesNothing) {
    MallScene* mall = enterMall();
    ASSERT_NE(mall, nullptr);
    engine::Node* row = rowOf(mall, MallScene::kOthers, "401");
    ASSERT_NE(row, nullptr);
    // Two ways to fail: the server answers with a refusal code, or the connection closes with no
    // answer. The second round also relies on the first having left gold and diamonds alone.
    for (const char* fault : {R"({"kind": "rt", "command": "mallbuy", "rt": 2, "err_code": 5})",
                              R"({"kind": "close", "command": "mallbuy"})"}) {
        SCOPED_TRACE(fault);
        // Were the fault not accepted, the purchase would simply succeed, so this stops the test
        // first.
        ASSERT_EQ(control("fault", fault), 200);
        QuillmereHelper::clearRecordedCalls();
        mall->otherBuyItemClicked(row, nullptr);
        mall->getBuyTip()->onConfirm();
        ASSERT_TRUE(settle());
        EXPECT_EQ(gameData().getGold(), 1000);
        EXPECT_EQ(gameData().getDiamond(), 50);
        EXPECT_TRUE(goodsCalls().empty());
        EXPECT_EQ(awards(), 0);
        // Lets the row's debounce run out, otherwise the next round's tap would be dropped and its
        // fault never met.
        runFor(0.6f);
    }
}

TEST_F(MallTest, AReplyAfterTheMallIsGoneTouchesNoPartOfIt) {
    MallScene* mall = enterMall();
    ASSERT_NE(mall, nullptr);
    engine::Node* row = rowOf(mall, MallScene::kOthers, "401");
    ASSERT_NE(row, nullptr);
    // The hold has to be in place before the confirm, so that this purchase is the request whose
    // answer waits.
    ASSERT_EQ(control("fault", R"({"kind": "hold", "command": "mallbuy"})"), 200);
    mall->otherBuyItemClicked(row, nullptr);
    mall->getBuyTip()->onConfirm();
    enterScene();  // the mall and its tip are destroyed while the answer is held
    // Frames keep running without the mall while its request is still open; only then is the
    // answer let through.
    runFor(0.2f);
    ASSERT_EQ(control("release", "{}"), 200);
    ASSERT_TRUE(settle());
    EXPECT_EQ(gameData().getGold(), 2000) << "the server made the purchase: the goods follow it";
    EXPECT_EQ(gameData().getDiamond(), 30);
    EXPECT_EQ(awards(), 0) << "no award pop-up for a mall that has gone";
}

TEST_F(MallTest, RewardedVideosGrantTheRowsGoodsThreeTimesAPeriod) {
    // Started, rewarded, closed. The test of a video closed early sends the same list without 53.
    videoAnswers({54, 53, 55});
    // Gold videos are spent already: they get the same count-down as energy's.
    gameData().setAdTimeByKind("207", 0, 0);
    MallScene* mall = enterMall();
    ASSERT_NE(mall, nullptr);
    engine::Node* row = rowOf(mall, MallScene::kOthers, "201");
    ASSERT_NE(row, nullptr);
    const std::shared_ptr<MallScene::AdItem> ad = mall->getAdItems().at("201");
    EXPECT_EQ(ad->numLabel->getString(), "3/3");
    EXPECT_FALSE(ad->timeLabel->isVisible());
    const int energy = gameData().getEnergy();
    for (int view = 1; view <= 3; ++view) {
        SCOPED_TRACE(view);
        step();
        mall->adItemClicked(row, nullptr);
        // The outcome is queued for a later frame and the purchase request follows from it, so
        // frames must pass before settle() has anything to wait for.
        runFor(0.4f);
        ASSERT_TRUE(settle());
        step();
        // Each view adds 5 energy, 15 after three, while the label goes 2/3, 1/3, 0/3.
        EXPECT_EQ(gameData().getEnergy(), energy + 5 * view);
        EXPECT_EQ(ad->numLabel->getString(), std::to_string(3 - view) + "/3");
        runFor(2.0f);  // past the shell's 2000 ms guard between two videos
    }
    const int untilReset = MallScene::secondsToNextAdReset();
    EXPECT_GT(untilReset, 0);
    // The count-down never exceeds one period of eight hours, 28800 seconds.
    EXPECT_LE(untilReset, 8 * 3600);
    EXPECT_TRUE(ad->timeLabel->isVisible());
    // The two values are read at different moments while the clock runs, hence the tolerance of 2
    // seconds.
    EXPECT_NEAR(gameData().getAdCdByKind("201"), untilReset, 2);
    // Eight characters fit hours, minutes and seconds with two digits each, as in 07:59:58.
    EXPECT_EQ(ad->timeLabel->getString().size(), 8u) << ad->timeLabel->getString();
    EXPECT_EQ(gameData().getAdCdByKind("207"), gameData().getAdCdByKind("201"));
    EXPECT_EQ(gameData().getAdNumByKind("210"), 3) << "a kind with views left keeps them";
    // The row stays grey and untappable; the server refuses a fourth reward all the same.
    step();
    EXPECT_FALSE(ad->getBase()->isEnabled());
    const std::string envelope = mallRequests().back();
    EXPECT_NE(envelope.find("\"bid\":201"), std::string::npos) << envelope;
    salon_test::Reply fourth;
    // Calls the sender directly, because the disabled row would no longer let a tap reach the
    // server.
    MallBuyItemTip::sendMallBuy("201", [&fourth](int code, const engine::JsonNode* data) {
        fourth.done = true;
        // The server's own "rt" is preferred; the callback's code is used only when no data came
        // with it.
        fourth.code = data ? data->getInt("rt", -1) : code;
    });
    ASSERT_TRUE(wait(fourth));
    EXPECT_EQ(fourth.code, 3);
}

TEST_F(MallTest, TheBusyLayerGoesWhenNoVideoStartsOrNoOutcomeComes) {
    videoAnswers({});
    // Must follow videoAnswers, which answers 52 with "0" for an empty list.
    JavaBridge::setActionAnswer(52, "1");  // ready, but the shell never answers a start
    MallScene* mall = enterMall();
    ASSERT_NE(mall, nullptr);
    engine::Node* row = rowOf(mall, MallScene::kOthers, "207");
    ASSERT_NE(row, nullptr);
    step();
    mall->adItemClicked(row, nullptr);
    step();
    EXPECT_TRUE(busy(mall));
    runFor(0.6f);
    // Within the shell's 2000 ms guard no video starts: the layer goes at once (its fade).
    mall->adItemClicked(row, nullptr);
    runFor(0.6f);
    EXPECT_FALSE(busy(mall));
    mall->adItemClicked(row, nullptr);  // debounced: nothing
    // Long enough to leave the 2000 ms guard behind, so the next tap does start a video and the
    // layer stays up.
    runFor(2.5f);
    mall->adItemClicked(row, nullptr);
    step();
    EXPECT_TRUE(busy(mall));
    runFor(31.0f);  // LiveSettings adBusySeconds: neither reward nor close came
    EXPECT_FALSE(busy(mall));
    // A view is spent by a reward, not by a tap or a start, so all three are still there.
    EXPECT_EQ(gameData().getAdNumByKind("207"), 3);
}

TEST_F(MallTest, ARealMoneyPackageBoughtFromItsOfferShowsOneAwardAndClosesTheOffer) {
    JavaBridge::setActionHandler(IapManager::kPurchaseAction, [](const JavaBridge::ActionCall& call) {
        // The store's answer is the product id the client asked for, a token and a flag, joined by
        // bars.
        JavaBridge::postToNative(JavaBridge::kSorvantaClass, IapManager::kStoreEntry, 0, call.text + "|tok-m|0",
                                 IapManager::kPurchaseSuccess);
        return std::string();
    });
    // The starter pack opens with stage 10102 (passed in the new save) for 48 hours.
    IapManager::getInstance()->setActiviteTime("100001", gameData().getSystemData().getScheduleManager()->getCurTime());
    MallScene* mall = enterMall(MallScene::kPackages);
    ASSERT_NE(mall, nullptr);
    engine::Node* row = rowOf(mall, MallScene::kPackages, "100001");
    ASSERT_NE(row, nullptr);
    mall->packageBuyClicked(row, nullptr);
    std::vector<MallPackageBuyView*> offers = viewsOf<MallPackageBuyView>(mall);
    ASSERT_EQ(offers.size(), 1u);
    runFor(0.6f);
    const int diamonds = gameData().getDiamond();
    offers[0]->onBuyClicked();
    ASSERT_TRUE(settle());
    runFor(0.6f);
    EXPECT_EQ(gameData().getDiamond(), diamonds + 100);
    EXPECT_EQ(awards(), 1) << "the package's events only: one award pop-up, from the offer";
    runFor(1.0f);
    // An offer already removed and one still present but hidden both count as closed.
    for (MallPackageBuyView* offer : viewsOf<MallPackageBuyView>(mall)) {
        EXPECT_FALSE(offer->isShowing()) << "the offer closed on the purchase";
    }
    engine::Node* claimed = contest_view::child(row, "claimed");
    ASSERT_NE(claimed, nullptr);
    EXPECT_TRUE(claimed->isVisible()) << "the row's one purchase is used";
}

TEST_F(MallTest, AVideoClosedBeforeItsRewardAsksNothingAndHidesTheBusyLayer) {
    videoAnswers({54, 55});  // started, then closed without the reward
    MallScene* mall = enterMall();
    ASSERT_NE(mall, nullptr);
    engine::Node* row = rowOf(mall, MallScene::kOthers, "210");
    ASSERT_NE(row, nullptr);
    step();
    const int diamonds = gameData().getDiamond();
    mall->adItemClicked(row, nullptr);
    runFor(0.4f);
    ASSERT_TRUE(settle());
    runFor(0.6f);
    EXPECT_FALSE(busy(mall));
    // The reward callback is what triggers the purchase request, so a video without it must leave
    // the server's log empty.
    EXPECT_TRUE(mallRequests().empty());
    EXPECT_EQ(gameData().getDiamond(), diamonds);
    EXPECT_EQ(gameData().getAdNumByKind("210"), 3) << "no view spent";
    EXPECT_EQ(awards(), 0);
    bool closedTracked = false;
    for (const auto& call : QuillmereHelper::recordedCalls()) {
        // The whole argument list has to match, with the row's key last, so a close tracked for
        // another row does not count.
        if (call.name == "trackSingleEvent" && call.args == std::vector<std::string>{"ads", "0", "4", "210"}) {
            closedTracked = true;
        }
    }
    EXPECT_TRUE(closedTracked);
}

}  // namespace
