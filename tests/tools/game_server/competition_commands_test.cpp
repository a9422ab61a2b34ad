// The nine contest commands end to end over the loopback server: what each request carries
// (its parameters, the player code, a one-time "tranid", the send time), the event each
// answer dispatches, and that an answer with an rt other than 0 changes nothing and
// dispatches nothing. Then the tracking ways of tickets and votes, the batch top lists, the
// one claim per contest and the result mail of an entered contest once its voting has ended.
#include "GameServerFixture.h"

#include "game/achievement/TaskModel.h"
#include "game/competition/CompetitionModel.h"
#include "game/manager/MailManager.h"
#include "sdks/quillmere/QuillmereHelper.h"
#include "support/PlayerStateFixture.h"

#include "engine/data/JsonTree.h"

#include <functional>
#include <memory>

namespace {

// Drives the contest model's senders and checks them from both ends: the client's state and events
// on one side, the server's own record of requests, read through "/_control/requests", on the
// other. Reading that record must not add to it, or the last entry would be the reading itself.
class ContestCommandsTest : public salon_test::GameServerTest {
protected:
    static CompetitionModel& contests() { return *morvaxen::Singleton<CompetitionModel>::getInstance(); }
    void signInWithContests() {
        startServer();
        ASSERT_TRUE(signIn());
        enterScene();
        auto tree = engine::JsonTree::parse("{}");
        // The saved contest state is an empty object, yet 301 must be found afterwards, so the
        // contests themselves do not come from this tree.
        contests().initCompetitionInfo(tree->root());
        ASSERT_NE(contests().getCompetitionById("301"), nullptr);
    }
    // The decoded envelope of the last request the server saw.
    std::unique_ptr<engine::JsonTree> lastEnvelope() {
        const std::string body = raw("/_control/requests", {"Content-Type:application/json"}, "{}").body;
        auto record = engine::JsonTree::parse(body);
        // A body that does not parse and an empty list both give null, which callers must check
        // before they use the tree.
        if (!record) return nullptr;
        const engine::JsonNode list = record->root().item("requests");
        if (!list.isArray() || list.size() == 0) return nullptr;
        // The envelope is a string inside the record's JSON, so it takes a second parse to reach
        // its fields. The tree is returned rather than a node, so that the caller owns what its
        // nodes are read from.
        return engine::JsonTree::parse(list.at(list.size() - 1).getString("envelope"));
    }
    std::string lastUrl() {
        const std::string body = raw("/_control/requests", {"Content-Type:application/json"}, "{}").body;
        auto record = engine::JsonTree::parse(body);
        const engine::JsonNode list = record ? record->root().item("requests") : engine::JsonNode();
        // With no request recorded this is "", in which no command name is found, so the caller's
        // expectation fails instead of reading past the list.
        return list.isArray() && list.size() > 0 ? list.at(list.size() - 1).getString("url") : "";
    }
    // How many requests of the command the server has seen.
    size_t served(const std::string& command) {
        const std::string body = raw("/_control/requests", {"Content-Type:application/json"}, "{}").body;
        auto record = engine::JsonTree::parse(body);
        size_t n = 0;
        for (const engine::JsonNode request : record->root().item("requests")) {
            const std::string url = request.getString("url");
            // Counts URLs that end in the command. The length test has to come first: the sizes
            // are unsigned, so for a URL shorter than the command the subtraction would wrap round
            // and compare() would throw. For "comvote" the comparison starts seven characters
            // before the end. The bool adds 0 or 1.
            n += url.size() >= command.size() && url.compare(url.size() - command.size(), std::string::npos, command) == 0;
        }
        return n;
    }
    static size_t trackedCalls(const std::string& name, const std::string& firstArg) {
        size_t n = 0;
        // The arguments are tested for being empty before the first one is read, so a call
        // recorded without any is simply not counted.
        for (const auto& call : QuillmereHelper::recordedCalls()) n += call.name == name && !call.args.empty() && call.args[0] == firstArg;
        return n;
    }
};

// The finger argument shared by the entry commands: one finger key, "1", whose map holds a single
// nail colour.
const engine::ValueMap kFingers{{"1", engine::Value(engine::ValueMap{{"nailcolor", engine::Value(20101001)}})}};

TEST_F(ContestCommandsTest, EveryCommandSendsItsParametersAndAnswersWithItsEvent) {
    signInWithContests();
    const int own = gameData().getSystemData().userCode;
    // 301 takes entries (entered first, so the own-result and claim commands have an entry).
    contests().sendComenroll(301, kFingers, {}, {}, "1|1|;;;;;|;;;;;|;;;;;|;;;;;|;;;;;|;;;;;");
    ASSERT_TRUE(settle());
    // The rows run in order against one server and build on each other: the re-entry with design
    // "x" comes before getcomwork, which is why 301's own design is "x" after the loop. The params
    // are keys that must be present in the request's data, whatever their values. A null event
    // means that even a successful answer dispatches nothing.
    const struct Case {
        const char* command;
        std::function<void()> send;
        std::vector<std::string> params;
        const char* event;
    } cases[] = {
        {"comreenroll", [] { contests().sendComreenroll(301, kFingers, {}, {}, "x"); },
         {"comid", "fingers", "sticks", "jewels", "collection"}, "EVENT_ONCOMREENROLL"},
        {"comgetversus", [] { contests().sendComgetversus(401); }, {"comid"}, "EVENT_ONCOMGETVERSUS"},
        {"comvote", [] { contests().sendComvote(401, 900001, 900002, 3); }, {"comid", "winner", "loser", "score", "exclude"},
         "EVENT_ONCOMVOTE"},
        {"comgettops", [] { contests().sendComgettops(301, false); }, {"comids"}, "EVENT_OPENRANKELIST"},
        {"comgettops", [] { contests().sendComgettops(0, true); }, {"comids"}, "EVENT_OPENRANKE"},
        {"getcomwork", [] { contests().sendGetcomwork(301); }, {"comid"}, "EVENT_SHOWMYRESULT"},
        {"comrcvreward", [] { contests().sendComrcvreward(301); }, {"comid"}, "EVENT_GETCOMPETITIONAWARD"},
        {"updateappflag", [] { contests().sendUpdateappflag(1); }, {"step_type"}, "EVENT_FIRSTCOMPETITIONAWARD"},
        {"comresetunworn", [] { contests().sendComresetunworn(20301001, nullptr); }, {"item"}, nullptr},
        {"comenroll", [] { contests().sendComenroll(302, kFingers, {}, {}, "y"); },
         {"comid", "fingers", "sticks", "jewels", "collection"}, "EVENT_ONCOMENROLL"},
    };
    // Every event that a row can name is listened for in each round, so an event of the wrong
    // command is caught as well as a missing one.
    const std::vector<std::string> names{"EVENT_ONCOMENROLL",    "EVENT_ONCOMREENROLL", "EVENT_ONCOMGETVERSUS",
                                         "EVENT_ONCOMVOTE",      "EVENT_OPENRANKE",     "EVENT_OPENRANKELIST",
                                         "EVENT_GETCOMPETITIONAWARD", "EVENT_FIRSTCOMPETITIONAWARD",
                                         "EVENT_SHOWMYRESULT"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // A new recorder for each row starts from an empty list, so the expected count below is
        // one and not a running total.
        salon_test::EventRecorder events(names);
        // Refused first: nothing changes, nothing is dispatched.
        ASSERT_EQ(control("fault", std::string(R"({"kind":"rt","rt":7,"err_code":1,"command":")") + c.command + "\"}"), 200);
        // These are taken anew for each row, because earlier rows have already changed coins,
        // tickets and votes.
        const int gold = gameData().getGold();
        const int votes = contests().getVoteNum();
        const int tickets = gameData().getTicket();
        c.send();
        ASSERT_TRUE(settle());
        EXPECT_TRUE(events.events().empty());
        EXPECT_EQ(gameData().getGold(), gold);
        EXPECT_EQ(gameData().getTicket(), tickets);
        EXPECT_EQ(contests().getVoteNum(), votes);
        // Without this check a send that the client held back would pass too, since it also
        // changes nothing and dispatches nothing.
        EXPECT_NE(lastUrl().find(c.command), std::string::npos) << "the refused request was sent";

        // The same call again, now answered normally: nothing here clears the fault, so it must
        // have been used up by the first send.
        c.send();
        ASSERT_TRUE(settle());
        std::unique_ptr<engine::JsonTree> envelope = lastEnvelope();
        ASSERT_TRUE(envelope);
        const engine::JsonNode data = envelope->root().item("data");
        for (const std::string& param : c.params) EXPECT_TRUE(data.hasItem(param)) << param;
        EXPECT_EQ(data.getInt("code"), own) << "the player code";
        EXPECT_FALSE(data.getString("tranid").empty()) << "a one-time transaction id";
        if (c.event) {
            ASSERT_EQ(events.events().size(), 1u);
            // rfind() from position 0 tests how the entry starts, not whether it is equal, because
            // a recorded event can carry more text after its name.
            EXPECT_EQ(events.events()[0].rfind(c.event, 0), 0u) << events.events()[0];
        } else {
            EXPECT_TRUE(events.events().empty());
        }
        if (std::string(c.command) == "comvote") {
            ASSERT_TRUE(data.item("exclude").isArray());
            EXPECT_EQ(data.item("exclude").at(0).asInt(), own) << "the player's own designs left out";
            // The count moves by one although comvote was sent twice: the refused vote does not
            // count.
            EXPECT_EQ(contests().getVoteNum(), votes + 1);
        }
        if (std::string(c.command) == "comgettops") {
            ASSERT_TRUE(data.item("comids").isArray());
            EXPECT_GE(data.item("comids").size(), 1u);
        }
    }
    // Set by the last row of the table, whose first send was refused and whose second was taken.
    EXPECT_TRUE(contests().getCompetitionById("302")->isEnrolled);
    EXPECT_FALSE(contests().getCompetitionById("301")->rankList.empty()) << "the top list of 301";
    EXPECT_EQ(contests().getCompetitionById("301")->myCollection, "x") << "the own result's design: the re-entry's";
    EXPECT_GT(contests().getCompetitionById("301")->myRanking, 0);
    const std::vector<TaskModel::Report>& reports = morvaxen::Singleton<TaskModel>::getInstance()->getReports();
    EXPECT_EQ(std::count_if(reports.begin(), reports.end(), [](const TaskModel::Report& r) { return r.type == 10003; }), 2);
    EXPECT_EQ(std::count_if(reports.begin(), reports.end(), [](const TaskModel::Report& r) { return r.type == 10004; }), 1);
}

TEST_F(ContestCommandsTest, TicketsAndVotesAreTrackedByTheirWays) {
    signInWithContests();
    QuillmereHelper::clearRecordedCalls();
    // The answer handler is called directly, in place of a server's answer. Null data gives no
    // cost to track, but the entry still counts as a "challenge" event, hence three of those below
    // against two costs.
    contests().onComenroll(0, nullptr, 301);
    auto costsTree = engine::JsonTree::parse(R"({"costs": {"1006": 1, "1001": 5}, "rewards": {"1001": 100}})");
    const engine::JsonNode costs = costsTree->root();
    // Contest 301 costs 1 ticket: way 5; a row with "ticketNum" 25: way 6. Coins spent: untracked.
    contests().onComenroll(0, &costs, 301);
    _scope->writeTable("configXml/Competition.xml", R"(<Row Key="301" date="0" ticketNum="25"/>)");
    // Drops the loaded contest table, so that the next lookup finds the row just written, with 25
    // tickets, and not the earlier one.
    ConfigDataTemplateXml<Competition>::Release();
    contests().onComenroll(0, &costs, 301);
    std::vector<std::string> ways;
    for (const auto& call : QuillmereHelper::recordedCalls()) {
        // Joins the goods id and the way, as in "1006:5". The coins (1001) are in the same costs,
        // so their absence from the result shows that they are not tracked.
        if (call.name == "sendGoodsCost") ways.push_back(call.args[0] + ":" + call.args[2]);
    }
    EXPECT_EQ(ways, (std::vector<std::string>{"1006:5", "1006:6"}));
    EXPECT_EQ(trackedCalls("trackSingleEvent", "challenge"), 3u);

    QuillmereHelper::clearRecordedCalls();
    auto rewardTree = engine::JsonTree::parse(R"({"rewards": {"1001": 10}})");
    const engine::JsonNode reward = rewardTree->root();
    // Starting at 29 puts the two votes on either side of a limit: the first makes it 30 and is
    // tracked with way 10, the second makes it 31 and gets way 11.
    contests().setVoteNum(29);
    contests().onComvote(0, &reward);  // the 30th vote
    contests().onComvote(0, &reward);  // the 31st
    // Both kinds of call go into one list, so the order is checked as well: each vote's event
    // comes before its goods.
    std::vector<std::string> got;
    for (const auto& call : QuillmereHelper::recordedCalls()) {
        if (call.name == "sendGoodsGet") got.push_back(call.args[2]);
        if (call.name == "trackSingleEvent") got.push_back(call.args[0] + call.args[1]);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"vote30", "10", "vote31", "11"}));
}

TEST_F(ContestCommandsTest, BatchTopListsAskOnlyForWhatIsMissingAndClaimsGoOnce) {
    signInWithContests();
    salon_test::EventRecorder events({"EVENT_OPENRANKE", "EVENT_GETCOMPETITIONAWARD"});
    contests().sendComgettops(0, true);
    ASSERT_TRUE(settle());
    ASSERT_EQ(events.events().size(), 1u);
    std::unique_ptr<engine::JsonTree> envelope = lastEnvelope();
    ASSERT_TRUE(envelope);
    EXPECT_EQ(envelope->root().item("data").item("comids").size(), 3u) << "the three newest ended contests";
    const std::vector<CompetitionData*> ended = contests().getRankCompetition();
    for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(ended[i]->rankList.empty()) << ended[i]->id;

    const std::string before = lastUrl();
    // The length of the whole record serves as a count, since one more request would make it
    // longer.
    const size_t requests = raw("/_control/requests", {"Content-Type:application/json"}, "{}").body.size();
    contests().sendComgettops(0, true);
    // Checked before settle(), so the event has to be dispatched inside the send itself. The two
    // are the first batch's event and this one.
    EXPECT_EQ(events.events().size(), 2u) << "every list held: the event at once";
    ASSERT_TRUE(settle());
    EXPECT_EQ(raw("/_control/requests", {"Content-Type:application/json"}, "{}").body.size(), requests)
        << "and no request";

    // One claim per contest until its answer, however often it is asked for.
    contests().sendComenroll(301, kFingers, {}, {}, "d");
    ASSERT_TRUE(settle());
    // Marks the reward as not yet taken, the state in which a claim can go out; without a result
    // mail isReward() is true even for a contest just entered.
    contests().setReward("301", false);
    contests().sendComrcvreward(301);
    contests().sendComrcvreward(301);
    // The mark is set by the send and not by the answer, which is how the second call, made before
    // any pumping, is held back.
    EXPECT_TRUE(contests().isRewardClaimPending("301"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(served("comrcvreward"), 1u) << "the second claim was never sent";
    EXPECT_FALSE(contests().isRewardClaimPending("301"));
    EXPECT_TRUE(contests().isReward("301"));
    // An event may be recorded as the bare name or as the name, a colon and more. An entry can
    // match only one of the two forms, so the sum counts each once.
    EXPECT_EQ(std::count(events.events().begin(), events.events().end(), std::string("EVENT_GETCOMPETITIONAWARD")) +
                  std::count_if(events.events().begin(), events.events().end(),
                                [](const std::string& e) { return e.rfind("EVENT_GETCOMPETITIONAWARD:", 0) == 0; }),
              1);
}

TEST_F(ContestCommandsTest, AnEnteredContestsResultComesByMailOnceItsVotingHasEnded) {
    signInWithContests();
    contests().sendComenroll(301, kFingers, {}, {}, "design of 301");
    // The second contest is the counterexample: it is entered in the same way, but its voting is
    // still open when the clock is moved, so it must bring no mail.
    contests().sendComenroll(302, kFingers, {}, {}, "design of 302");
    ASSERT_TRUE(settle());
    MailManager& mail = *MailManager::getInstance();
    // Collects copies, so a result list stays as it was when later polls change the manager's
    // mails.
    auto contestMails = [&mail] {
        std::vector<MailData> found;
        for (const MailData& m : mail.getMails()) {
            if (m.type == MailData::CONTEST) found.push_back(m);
        }
        return found;
    };
    mail.poll();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(contestMails().empty()) << "301 still takes entries";
    ASSERT_TRUE(contests().isReward("301")) << "no reward before a mail announces one";

    // 301's voting ends at start + 4 h, 302's at start + 132 h.
    raw("/_control/clock", {"Content-Type:application/json"}, R"({"advance": 14401})");
    // The clock now stands one second past 301's end (4 * 3600 = 14400) and far short of 302's.
    // The second poll would show a result mail being made twice.
    for (int poll = 0; poll < 2; ++poll) {
        mail.poll();
        ASSERT_TRUE(settle());
    }
    const std::vector<MailData> results = contestMails();
    // An ASSERT, because the lines below index the first element.
    ASSERT_EQ(results.size(), 1u) << "one mail, for the entered contest that has ended, however often polled";
    EXPECT_EQ(results[0].comid, "301");
    EXPECT_GT(results[0].ranking, 0);
    EXPECT_EQ(results[0].vote + results[0].para + results[0].unworn, 375) << "the own entry's score parts";
    EXPECT_EQ(results[0].collection, "design of 301");
    const CompetitionData* contest = contests().getCompetitionById("301");
    // Before the clock moved isReward() was true; the mail has to turn this off, or the claim
    // below would have nothing to take.
    EXPECT_FALSE(contest->rewardTaken) << "the mail announces the reward";
    EXPECT_EQ(contest->myCollection, "design of 301");

    contests().sendComrcvreward(301);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(contests().isReward("301")) << "claimed";
}

}  // namespace
