// The home scene's commands end to end: the tutorial progress saved by the tutorial's own
// sender ("tm" 0, kept by getsave, never going back), and the rename, head-icon and bind
// commands refusing what they must refuse with the save unchanged.
#include "GameServerFixture.h"

#include "game/guide/GuideModel.h"

#include "engine/data/JsonTree.h"

namespace {

using engine::Value;
using engine::ValueMap;
using salon_test::Reply;

class HomeCommandTest : public salon_test::GameServerTest {
protected:
    void SetUp() override {
        GameServerTest::SetUp();
        startServer();
        ASSERT_TRUE(signIn());
        enterScene();
    }
    int send(const char* command, ValueMap params, std::function<void(const engine::JsonNode&)> read = nullptr) {
        Reply reply;
        chat().sendMessage(command, params, into(reply, read), false, NetworkData(), true);
        EXPECT_TRUE(wait(reply)) << command;
        return reply.code;
    }
    engine::ValueMap summary() {
        Reply reply;
        ValueMap got;
        std::string text;
        chat().getSave(into(reply, [&](const engine::JsonNode& d) {
            const engine::JsonNode s = d.item("save").item("summary");
            got = {{"name", Value(s.getString("name"))},     {"skin", Value(s.getInt("skin"))},
                   {"edit_cnt", Value(s.getInt("edit_cnt"))}, {"guid_id", Value(s.getInt("guid_id"))},
                   {"fbname", Value(s.getString("fbname"))}, {"diamond", Value(s.getInt("diamond"))}};
        }));
        EXPECT_TRUE(wait(reply));
        return got;
    }
    // The decoded envelopes the server received for a command.
    std::vector<std::string> envelopes(const std::string& command) {
        std::vector<std::string> found;
        engine::HttpResult got = raw("/_control/requests", {"Content-Type:application/json"}, "{}");
        auto tree = engine::JsonTree::parse(got.body, "requests");
        if (!tree) return found;
        for (engine::JsonNode request : tree->root().item("requests")) {
            const std::string url = request.getString("url");
            if (url.size() >= command.size() && url.compare(url.size() - command.size(), command.size(), command) == 0) {
                found.push_back(request.getString("envelope"));
            }
        }
        return found;
    }
};

TEST_F(HomeCommandTest, TheTutorialProgressIsSavedWithZeroTimeAndNeverGoesBack) {
    GuideModel& guide = *morvaxen::Singleton<GuideModel>::getInstance();
    guide.sendUpdateGuideid(10020);
    ASSERT_TRUE(settle());
    EXPECT_EQ(summary().at("guid_id").asInt(), 10020);
    const std::vector<std::string> sent = envelopes("/updateguideid");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("\"guid_id\":10020"), std::string::npos) << sent[0];
    EXPECT_NE(sent[0].find("\"tm\":0"), std::string::npos) << sent[0];
    EXPECT_EQ(gameData().getPBase()->getLoadingLayer(), nullptr) << "no busy layer";
    guide.sendUpdateGuideid(10010);  // late, older
    ASSERT_TRUE(settle());
    EXPECT_EQ(summary().at("guid_id").asInt(), 10020);
}

TEST_F(HomeCommandTest, RefusedRenamesSkinsAndBindsChangeNothing) {
    const ValueMap before = summary();
    struct Case {
        const char* command;
        ValueMap params;
        int rt;
    };
    const Case cases[] = {
        {"modifyname", {{"name", Value("")}}, 3},
        {"modifyname", {{"name", Value("   ")}}, 3},
        {"modifyname", {{"name", Value("a\nb")}}, 3},
        {"modifyname", {{"name", Value(std::string(25, 'x'))}}, 3},
        {"modifyname", {{"name", Value(7)}}, 3},
        {"modifyskin", {{"skin", Value(0)}}, 3},
        {"modifyskin", {{"skin", Value(7)}}, 3},
        {"bindfb", {{"fb", Value(-5)}, {"fbname", Value("x")}}, 3},
        {"updateguideid", {{"guid_id", Value(-1)}}, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(send(c.command, c.params), c.rt) << c.command;
    }
    EXPECT_EQ(summary(), before);
    // Accepted: the first rename is free, the second costs 50 diamonds, which the reply says.
    int costs = -1;
    EXPECT_EQ(send("modifyname", {{"name", Value("Ann")}}, [&](const engine::JsonNode& d) { costs = d.item("costs").getInt("1002"); }), 0);
    EXPECT_EQ(costs, 0);
    EXPECT_EQ(send("modifyname", {{"name", Value("Bea")}}, [&](const engine::JsonNode& d) { costs = d.item("costs").getInt("1002"); }), 0);
    EXPECT_EQ(costs, 50);
    const ValueMap after = summary();
    EXPECT_EQ(after.at("name").asString(), "Bea");
    EXPECT_EQ(after.at("edit_cnt").asInt(), 2);
    EXPECT_EQ(after.at("diamond").asInt(), before.at("diamond").asInt() - 50);
}

}  // namespace
