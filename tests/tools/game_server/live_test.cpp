// The live services against the loopback server: the welcome mail of a new account, the poll's
// last ids, the four kinds, read and claim with the award pop-up, a contest mail reaching the
// competition model and its rank page, an expired mail; tracking accepted by "/track.do" (and a
// bad sign refused); the energy refill losing to the server's count.
#include "GameServerFixture.h"
#include "support/PlayerStateFixture.h"

#include "game/common/AwardLayer.h"
#include "game/competition/CompetitionModel.h"
#include "game/competition/CompetitionRankView.h"
#include "game/manager/LiveSettings.h"
#include "game/manager/MailManager.h"
#include "sdks/quillmere/QuillmereHelper.h"
#include "kit/KXCryptUtils.h"

#include "engine/base/Clock.h"

namespace {

// Runs the mail, tracking and energy services against a server whose mails and faults are set
// through its control path. Mails are put in for the signed-in account, fetched by a poll and then
// opened or claimed, and the server's own record of requests shows what was sent and what was held
// back. The tests settle after each poll or claim because the answers arrive later than the call.
// Client state is compared with the server's answer, which wins where the two differ.
class LiveServiceTest : public salon_test::GameServerTest {
protected:
    void SetUp() override {
        GameServerTest::SetUp();
        // Swaps in a new model before the server starts, so contests added by an earlier test do
        // not carry over.
        morvaxen::Singleton<CompetitionModel>::getInstance() = std::make_shared<CompetitionModel>();
        startServer();
        ASSERT_TRUE(signIn());
        enterScene();
    }
    static MailManager& mail() { return *MailManager::getInstance(); }
    int code() const { return gameData().getSystemData().userCode; }
    // Takes the inside of a JSON object without its braces; the account's code is put in front,
    // giving for example {"code":7,"type":1,"title":"Notice"}.
    void addMail(const std::string& json) {
        ASSERT_EQ(control("mail", "{\"code\":" + std::to_string(code()) + "," + json + "}"), 200);
    }
    // The envelopes the server got for a command, in order.
    std::vector<std::string> envelopes(const std::string& command) {
        std::vector<std::string> found;
        engine::HttpResult got = raw("/_control/requests", {"Content-Type:application/json"}, "{}");
        auto tree = engine::JsonTree::parse(got.body);
        // With no readable record the list is empty, so tests that expect no request should be
        // read together with those that expect some.
        if (!tree) return found;
        for (const engine::JsonNode& r : tree->root().item("requests")) {
            if (r.getString("url").find("/" + command) != std::string::npos) found.push_back(r.getString("envelope"));
        }
        return found;
    }
};

TEST_F(LiveServiceTest, ANewAccountGetsTheWelcomeMailWhoseAttachmentIsClaimedOnce) {
    mail().poll();
    ASSERT_TRUE(settle());
    ASSERT_EQ(mail().getMails().size(), 1u);
    // A copy, because the claim below removes the mail from the list while its id and type are
    // still needed.
    const MailData welcome = mail().getMails()[0];
    EXPECT_EQ(welcome.type, MailData::SYSTEM);
    EXPECT_EQ(welcome.rewards, (std::vector<std::pair<std::string, int>>{{"1001", 500}, {"1002", 20}}));
    EXPECT_EQ(mail().getLastMailId(), welcome.id);

    mail().poll();
    ASSERT_TRUE(settle());
    const std::vector<std::string> polls = envelopes("maillist");
    ASSERT_EQ(polls.size(), 2u);
    // The second poll must name the last id it holds, which is how the server knows to leave the
    // welcome mail out.
    EXPECT_NE(polls[1].find("\"lastmailid\":" + std::to_string(welcome.id)), std::string::npos) << polls[1];
    EXPECT_EQ(mail().getMails().size(), 1u) << "nothing new";

    salon_test::EventRecorder events({"EVENT_MAILDETAIL", "EVENT_GETMAILREWARD"});
    mail().reqMailsDetail(welcome.id, welcome.type);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(mail().getMails()[0].read);
    // The detail request marks the mail read, and its text must be there once the answer is in.
    EXPECT_FALSE(mail().getMails()[0].content.empty());

    const int gold = gameData().getGold();
    mail().reqgetMailReward(welcome.id, welcome.type);
    ASSERT_TRUE(settle());
    EXPECT_EQ(gameData().getGold(), gold + 500);
    EXPECT_TRUE(mail().getMails().empty()) << "the claimed mail is gone";
    EXPECT_EQ(viewsOf<AwardLayer>().size(), 1u) << "one award pop-up";
    EXPECT_EQ(events.events().size(), 2u);

    // The same answer once more (a retried claim) grants nothing.
    auto reply = engine::JsonTree::parse(R"({"rewards":{"1001":500}})");
    const engine::JsonNode root = reply->root();
    // Hands the answer straight to the handler, as a second delivery would. The mail has already
    // left the list, so its 500 coins must not be added again.
    mail().onMailReward(0, &root, welcome.id, welcome.type);
    EXPECT_EQ(gameData().getGold(), gold + 500);
    mail().reqgetMailReward(welcome.id, welcome.type);
    ASSERT_TRUE(settle());
    EXPECT_EQ(envelopes("getmailreward").size(), 1u) << "a mail no longer held is not asked for";

    // Empties the list in memory first, so the 0 below speaks for the stored cache: the claimed
    // mail was removed from there as well.
    MailManager::getInstance()->clear();
    EXPECT_EQ(mail().loadCache(), 0u) << "the cache follows the list";
}

TEST_F(LiveServiceTest, TheFourKindsArriveAndAContestMailReachesTheCompetitionModel) {
    // The contest has to exist before the poll, since the mail's result is written into the entry
    // with the same id, 101.
    ASSERT_NE(morvaxen::Singleton<CompetitionModel>::getInstance()->addCompetition("101"), nullptr);
    addMail(R"("type":1,"title":"Notice","content":"Salon closed on Sunday")");
    addMail(R"("type":4,"title":"Contest","comid":"101","ranking":3,"vote":12,"rewards":{"1002":5})");
    mail().poll();
    ASSERT_TRUE(settle());
    // The two mails added here and the welcome mail make three.
    ASSERT_EQ(mail().getMails().size(), 3u);
    EXPECT_GT(mail().getLastNotifyId(), 0);
    EXPECT_GT(mail().getLastComId(), 0);
    const CompetitionData* contest = morvaxen::Singleton<CompetitionModel>::getInstance()->getCompetitionById("101");
    EXPECT_FALSE(contest->rewardTaken) << "a reward waits";
    EXPECT_EQ(contest->myVote, 12);

    // The last contest id is the id of the one contest mail added above, so it can be used to open
    // that mail.
    const int contestId = mail().getLastComId();
    mail().reqMailsDetail(contestId, MailData::CONTEST);
    ASSERT_TRUE(settle());
    const auto views = viewsOf<CompetitionRankView>();
    ASSERT_EQ(views.size(), 1u) << "the contest's rank view";
    EXPECT_EQ(views[0]->getContestId(), "101");
    EXPECT_EQ(views[0]->getPage(), RankPageMine) << "on the player's own result";
}

TEST_F(LiveServiceTest, AnExpiredMailShowsTheTimeOverTipAndIsNotSent) {
    const int64_t now = gameData().getCurSystemTime();
    // Expires one second before the current game time, so it arrives in the list but can no longer
    // be claimed.
    addMail("\"type\":2,\"title\":\"Old\",\"expire\":" + std::to_string(now - 1) + ",\"rewards\":{\"1001\":9}");
    mail().poll();
    ASSERT_TRUE(settle());
    // The welcome mail is in the list too, which is why the old one is looked up by its title.
    ASSERT_EQ(mail().getMails().size(), 2u);
    const MailData* old = nullptr;
    for (const MailData& m : mail().getMails()) {
        if (m.title == "Old") old = &m;
    }
    ASSERT_NE(old, nullptr);
    mail().reqgetMailReward(old->id, old->type);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(envelopes("getmailreward").empty());
    EXPECT_EQ(viewsOf<OnlyOneBtnTipPop>().size(), 1u);
}

TEST_F(LiveServiceTest, TrackingReachesTheServerSignedAndABadSignIsRefused) {
    // Must come before the tracking call, so that the event goes to the test server.
    ASSERT_TRUE(LiveSettings::setTrackingUrl(server->url()));
    // The quote and the backslash would break the JSON body if they were written without escaping.
    QuillmereHelper::trackSingleEvent({"say", "a\"b\\c"});
    ASSERT_TRUE(settle());
    engine::HttpResult tracked = raw("/_control/tracked", {"Content-Type:application/json"}, "{}");
    auto tree = engine::JsonTree::parse(tracked.body);
    ASSERT_TRUE(tree);
    ASSERT_EQ(tree->root().item("bodies").size(), 1u);
    // The server keeps the received body as text, so it is parsed a second time to reach the
    // events.
    auto body = engine::JsonTree::parse(tree->root().item("bodies").at(0).asString());
    ASSERT_TRUE(body) << "valid JSON with the quote and the backslash";
    EXPECT_EQ(body->root().item("events").at(0).getString("v1"), "a\"b\\c");

    const std::string text = R"({"events":[]})";
    // The sign is the MD5 of the body followed by a key. The body is the same in both calls, so
    // the different answers depend on the key alone.
    EXPECT_EQ(raw("/track.do", {"sign:" + KXCryptUtils::MD5Digest(text + "0000000000000000")}, text).code, 400);
    EXPECT_EQ(raw("/track.do", {"sign:" + KXCryptUtils::MD5Digest(text + LiveSettings::current().trackingSignKey)}, text)
                  .code,
              200);
}

TEST_F(LiveServiceTest, TheRefilledEnergyGivesWayToTheServersCount) {
    const int serverEnergy = gameData().getEnergy();
    // With the energy already full there would be no point to refill, and the test would prove
    // nothing.
    ASSERT_LT(serverEnergy, gameData().getSystemData().energyMax);
    // The clock counts microseconds. Widening to 64 bits before the multiplication matters, as a
    // 32-bit product would overflow beyond 2147 seconds.
    engine::Clock::instance().advance(int64_t(LiveSettings::current().energyRefillSeconds) * 1000000);
    gameData().getSystemData().getScheduleManager()->runTime(1);
    // Checked before settle(), while the locally added point still stands; once the server has
    // answered, the count falls back.
    EXPECT_EQ(gameData().getEnergy(), serverEnergy + 1) << "the point at once";
    ASSERT_TRUE(settle());
    EXPECT_EQ(gameData().getEnergy(), serverEnergy) << "the server's \"stamina\" wins";
}

}  // namespace
