// The login scene against the loopback server: the sign-in chain of a new device, a stored
// account and a social account, a failed step sent again alone, the maintenance notice, the
// token check, the models filled from the save in order, the first-install report, and the
// scene that follows (the intro into the first stage, or home).
#include "GameServerFixture.h"

#include "framework/layout/ZQLayerJsonEx.h"
#include "game/chapter/ChapterDialogueView.h"
#include "game/common/OnlyOkBtnDialog.h"
#include "game/guide/GuideModel.h"
#include "game/login/CGView.h"
#include "game/login/LoginScreen.h"
#include "game/main/MainScene.h"
#include "game/manager/SocialManager.h"
#include "game/nail/NailEnterData.h"
#include "game/nail/NailMainScene.h"
#include "game/nail/NailSceneModel.h"
#include "sdks/quillmere/QuillmereHelper.h"

#include "engine/platform/JavaBridge.h"
#include "engine/platform/Log.h"
#include "engine/platform/UserDefault.h"

namespace {

using Step = LoginScreen::Step;

// Runs the login scene frame by frame against a server that can refuse or drop a chosen step, and
// compares the commands it received with the expected chain. A test enters the scene, starts the
// sign-in and steps until the chain is done or rests on a dialog, the social network or the
// buttons, then resumes it from there. The server's record keeps growing, so the fixture remembers
// how far it has read and returns only the new part. Further tests look at the token check, the
// loading of the save and the scene shown after login.
class LoginFlowTest : public salon_test::GameServerTest {
protected:
    // The recorded calls are cleared so that reports made by an earlier test are not counted in
    // this one.
    void SetUp() override {
        GameServerTest::SetUp();
        startServer();
        QuillmereHelper::clearRecordedCalls();
    }
    // Prints the line through the JSON writer, so that its characters are escaped properly inside
    // the control request.
    void setSwitch(const std::string& line) {
        ASSERT_EQ(control("switch", NetworkHelper::printValueAsJson(
                                        engine::Value(engine::ValueMap{{"line", engine::Value(line)}}))),
                  200)
            << line;
    }
    LoginScreen* enterLogin() {
        auto* login = dynamic_cast<LoginScreen*>(PLoader::createSceneNode(GameNumber::Login, nullptr));
        // The loader returns a general node; if the number did not lead to a login scene the
        // callers get nullptr and stop.
        if (!login) return nullptr;
        sceneManager().enterScene(SceneManager::createSceneWith(login), true);
        // One frame right away, so the scene has entered before the caller starts the sign-in.
        step();
        return login;
    }
    // Steps frames until the chain is done, waits for the social network, or stops on a
    // dialog or with its buttons shown.
    static bool untilRest(LoginScreen* login) {
        // True means only that the chain came to rest, which a dialog or a failed step does too.
        // Callers therefore check getStep() afterwards.
        return salon_test::pumpMainThreadUntil([login] {
            // Frames do not advance by themselves here, so each check also steps one sixtieth of a
            // second.
            engine::Director::getInstance()->step(1.0 / 60);
            OnlyOkBtnDialog* dialog = login->getOnlyOkBtnDialog();
            return login->getStep() == Step::Done || login->getStep() == Step::SocialSignIn || !login->isSigningIn() ||
                   (dialog && dialog->isVisible());
        });
    }
    // The commands the server saw since the last call.
    std::vector<std::string> commands() {
        std::vector<std::string> out;
        const engine::HttpResult record = raw("/_control/requests", {"Content-Type:application/json"}, "{}");
        const auto tree = engine::JsonTree::parse(record.body);
        if (!tree) return out;
        size_t index = 0;
        for (engine::JsonNode request : tree->root().item("requests")) {
            // The record holds everything since the server started. The index moves on for skipped
            // entries as well, so it ends as the length of the whole record.
            if (index++ < _seen) continue;
            const std::string url = request.getString("url");
            // Keeps what follows the last slash, so a url ending in "/alogin" gives "alogin".
            const std::string command = url.substr(url.rfind('/') + 1);
            // The sign-in's commands (the live services' polls after it are theirs).
            if (url.rfind("/_control", 0) != 0 && command != "maillist") out.push_back(command);
        }
        _seen = index;
        return out;
    }
    // Counts entries of the raw record, including those left out of the returned list; counting
    // only the returned ones would read some entries twice.
    size_t _seen = 0;
};

TEST_F(LoginFlowTest, EachSignInRunsItsStepsAndAFailedStepIsSentAgainAlone) {
    struct Case {
        const char* name;
        int mode;
        bool storedAccount;
        std::vector<std::string> switches;  // before the chain
        std::string faultCommand;           // the next answer of it is lost (-1)
        std::vector<std::string> chain;
    };
    // A new device registers and creates a save, so it adds aregist and initsave; a stored account
    // skips both, and a social one uses fblogin in place of alogin. In the failure cases the
    // failed command stands twice in a row and nothing before it is repeated.
    const std::vector<Case> cases = {
        {"new device", 0, false, {}, "", {"getaddr", "checkversion", "getatoken", "aregist", "alogin", "initsave", "getsave"}},
        {"stored account", 0, true, {}, "", {"getaddr", "checkversion", "getatoken", "alogin", "getsave"}},
        {"social account", 1, false, {}, "", {"getaddr", "checkversion", "getatoken", "fblogin", "getsave"}},
        {"alogin refused once", 0, true, {"rt alogin 5"}, "",
         {"getaddr", "checkversion", "getatoken", "alogin", "alogin", "getsave"}},
        {"getatoken lost once", 0, true, {}, "getatoken",
         {"getaddr", "checkversion", "getatoken", "getatoken", "alogin", "getsave"}},
        {"getsave refused once", 0, true, {"rt getsave 3"}, "",
         {"getaddr", "checkversion", "getatoken", "alogin", "getsave", "getsave"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes the chain begin again with getaddr and checkversion, which the expected lists
        // contain in all six cases.
        gameData().setIsAfterCheckVersion(false);
        // Only needed if no account is left from an earlier case. It signs in once to get one,
        // then resets the version flag that this sign-in has set.
        if (c.storedAccount && gameData().getSystemData().userCode == 0) {
            LoginScreen* first = enterLogin();
            ASSERT_NE(first, nullptr);
            first->signIn(0);
            ASSERT_TRUE(untilRest(first));
            ASSERT_EQ(first->getStep(), Step::Done);
            gameData().setIsAfterCheckVersion(false);
        }
        if (!c.storedAccount && c.mode == 0) {
            // The device is new only if both the stored name and the code in memory are gone.
            engine::UserDefault::getInstance()->setStringForKey("loginName", "");
            gameData().getSystemData().userCode = 0;
        }
        // The result is dropped on purpose: the call moves the mark past any preparing sign-in, so
        // the comparison below sees this case's chain alone.
        commands();
        // Faults are armed after the preparation, so that they hit the chain under test and not
        // the sign-in before it.
        for (const std::string& line : c.switches) setSwitch(line);
        if (!c.faultCommand.empty()) {
            ASSERT_EQ(control("fault", "{\"kind\": \"close\", \"command\": \"" + c.faultCommand + "\"}"), 200);
        }
        LoginScreen* login = enterLogin();
        ASSERT_NE(login, nullptr);
        login->signIn(c.mode);
        ASSERT_TRUE(untilRest(login));
        if (c.mode == 1) {
            // The chain pauses here until the social network answers, which the test does itself
            // by calling the success callback with a name and an id.
            ASSERT_EQ(login->getStep(), Step::SocialSignIn);
            EXPECT_EQ(sentCount(SocialManager::kAuth), 1u) << "the social network's sign-in";
            SocialManager::onAuthFacebookAccountSuccess("name:Pat;id:4242424242424");
            ASSERT_TRUE(untilRest(login));
        }
        if (login->getStep() != Step::Done) {
            // The reconnect dialog: its button sends the failed step again.
            OnlyOkBtnDialog* dialog = login->getOnlyOkBtnDialog();
            // Reached only when the chain stopped early; the step number is printed to show where.
            ASSERT_TRUE(dialog && dialog->isVisible()) << static_cast<int>(login->getStep());
            dialog->onOkClicked();
            // The resumed chain needs frames too, so the wait steps one before each look at the
            // state.
            ASSERT_TRUE(salon_test::pumpMainThreadUntil([&] {
                step();
                return login->getStep() == Step::Done;
            }));
        }
        EXPECT_EQ(login->getStep(), Step::Done);
        // Compares the whole list in order, so a step that is missing, extra or repeated fails the
        // case.
        EXPECT_EQ(commands(), c.chain);
        EXPECT_GT(gameData().getSystemData().userCode, 0);
        EXPECT_FALSE(gameData().getSystemData().getToken().empty());
        runFor(0.1);
    }
}

TEST_F(LoginFlowTest, MaintenanceShowsTheNoticeAndTheButtonsAgain) {
    const std::vector<std::pair<std::string, std::string>> notices = {
        {"closed=http://example.test/news", "closed"}, {"no link", "no link"}, {"=only a link", ""},
        {"a=b=c", "a"},                                 {"", ""}};
    // The text is split at its first equals sign: "a=b=c" gives "a" and "b=c", text without one is
    // all notice, and text that starts with one has an empty notice.
    for (const auto& [text, notice] : notices) EXPECT_EQ(LoginScreen::splitNotice(text).first, notice) << text;
    EXPECT_EQ(LoginScreen::splitNotice("a=b=c").second, "b=c");

    setSwitch("rt getatoken 999");
    LoginScreen* login = enterLogin();
    ASSERT_NE(login, nullptr);
    login->signIn(0);
    ASSERT_TRUE(untilRest(login));
    // The chain must stay at the token step, not move on to the login with no token.
    EXPECT_EQ(login->getStep(), Step::TimeToken);
    EXPECT_FALSE(login->isSigningIn()) << "the player may try again";
    EXPECT_EQ(login->getNoticeText(), "") << "the server's notice (empty here)";
    EXPECT_TRUE(login->getSceneLayout()->getSubNode("button_play")->isVisible());
    // Tried again from the button, the chain goes through.
    login->onPlayClicked();
    // The switch refused one answer only, so the second try gets its token and runs to the end.
    ASSERT_TRUE(untilRest(login));
    EXPECT_EQ(login->getStep(), Step::Done);
}

TEST_F(LoginFlowTest, ATokenThatIsNotAPlainNumberIsRefused) {
    struct Case {
        const char* reply;
        bool ok;
        const char* token;
    };
    // Text and numbers are both accepted if they are whole and not negative. A single "0" passes
    // while "007" does not, and fractions, signs, letters, empty text, null, a missing field and a
    // number as large as 1e30 are refused.
    const Case cases[] = {
        {R"({"token": "123456789"})", true, "123456789"},
        {R"({"token": 123456789})", true, "123456789"},
        {R"({"token": "0"})", true, "0"},
        {R"({"token": "12a"})", false, ""},
        {R"({"token": "1,\"x\":2"})", false, ""},
        {R"({"token": ""})", false, ""},
        {R"({"token": "-5"})", false, ""},
        {R"({"token": "007"})", false, ""},
        {R"({"token": 1.5})", false, ""},
        {R"({"token": -1})", false, ""},
        {R"({"token": 1e30})", false, ""},
        {R"({"token": null})", false, ""},
        {R"({})", false, ""},
    };
    for (const Case& c : cases) {
        const auto tree = engine::JsonTree::parse(c.reply);
        ASSERT_TRUE(tree) << c.reply;
        // A new string per case, so the comparison below shows that a refused reply leaves nothing
        // behind in it.
        std::string token;
        EXPECT_EQ(LoginScreen::readToken(tree->root(), token), c.ok) << c.reply;
        EXPECT_EQ(token, c.token) << c.reply;
    }
}

TEST_F(LoginFlowTest, TheSaveFillsTheModelsInOrderAndTheInstallTextIsReportedOnce) {
    // The platform's answer has to be in place before the first loading, which is when it is asked
    // for and reported.
    engine::JavaBridge::setActionAnswer(LoginScreen::kFirstInstallAction, "organic");
    const auto save = engine::JsonTree::parse(
        R"({"items": {"1001": 5}, "summary": {"name": "P", "level": 2, "guid_id": 3, "sign_id": 2}, "mall_status": {}})");
    ASSERT_TRUE(save);
    // Starts just before the first loading, and its entries are read before the second one, so the
    // order is collected once.
    engine::LogCapture capture;
    LoginScreen::initGameData(save->root());
    std::vector<std::string> order;
    // Keeps the log lines with the filling prefix and cuts it off, which leaves the model names in
    // the order they were filled. Changing that log text in the game breaks this test.
    for (const engine::LogEntry& entry : capture.entries()) {
        const std::string prefix = "LoginScreen::initGameData: filled ";
        if (entry.text.rfind(prefix, 0) == 0) order.push_back(entry.text.substr(prefix.size()));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"chapters", "goods", "player", "achievements", "tasks", "daily sign-in",
                                               "seven-day sign-in", "contests", "buy limits", "package states", "tutorial",
                                               "first-entry pop-ups", "login event"}));
    // The save's guid_id of 3 must have reached the tutorial model.
    EXPECT_EQ(morvaxen::Singleton<GuideModel>::getInstance()->getSavedGuideId(), 3);
    // Stands for a second login with the same save, which must not send the install report again.
    LoginScreen::initGameData(save->root());
    size_t reports = 0;
    // Looks through the calls of both loadings, so a repeated report would raise the count to 2.
    for (const QuillmereHelper::Call& call : QuillmereHelper::recordedCalls()) {
        if (call.name == "trackSingleEvent" && !call.args.empty() && call.args[0] == LoginScreen::kFirstInstallKey) {
            ++reports;
            ASSERT_EQ(call.args.size(), 2u);
            EXPECT_EQ(call.args[1], "organic");
        }
    }
    EXPECT_EQ(reports, 1u) << "two logins, one report";
}

TEST_F(LoginFlowTest, ANewPlayerGoesThroughTheIntoIntoTheFirstStageAndAReturningOneHome) {
    LoginScreen* login = enterLogin();
    ASSERT_NE(login, nullptr);
    login->signIn(0);
    ASSERT_TRUE(untilRest(login));
    ASSERT_EQ(login->getStep(), Step::Done);
    // The intro: the headless shell ends the video at once, the first stage's dialogue follows.
    ASSERT_TRUE(salon_test::pumpMainThreadUntil([&] {
        step();
        // Either sight ends the wait: the stage itself, or the dialogue that leads to it and still
        // needs taps.
        return dynamic_cast<NailMainScene*>(runningSceneNode()) != nullptr ||
               !viewsOf<ChapterDialogueView>().empty();
    }));
    EXPECT_EQ(sentCount(90), 1u) << "the intro video";
    // Taps through the dialogue until the stage scene runs. The limit of 40 taps at 0.3 seconds
    // each, 12 seconds of frames, keeps a stuck dialogue from looping forever.
    for (int i = 0; i < 40 && !dynamic_cast<NailMainScene*>(runningSceneNode()); ++i) {
        engine::input::tap(1, engine::Vec2(360, 640));
        runFor(0.3);
    }
    auto* nail = dynamic_cast<NailMainScene*>(runningSceneNode());
    ASSERT_NE(nail, nullptr);
    const NailEnterData& entry = nail->getModel()->getEnterData();
    EXPECT_EQ(entry.kind, NailEnterData::kChapterStage);
    // The pair from firstStage() holds the chapter first and the stage second, so the two checks
    // read it in opposite order.
    EXPECT_EQ(entry.idAt(NailEnterData::kStageKey), CGView::firstStage().second);
    EXPECT_EQ(entry.idAt(NailEnterData::kChapterKey), CGView::firstStage().first);

    // Returning with saved tutorial progress: home, the stack reset.
    salon_test::Reply saved;
    // Written to the server, so that the next login reads it from the save and treats the player
    // as a returning one.
    chat().saveNewGuideId(5, into(saved));
    ASSERT_TRUE(wait(saved));
    ASSERT_EQ(saved.code, 0);
    // A second login scene in the same run, so the earlier stage scene is still around when home
    // is entered.
    LoginScreen* again = enterLogin();
    ASSERT_NE(again, nullptr);
    again->signIn(0);
    ASSERT_TRUE(untilRest(again));
    ASSERT_TRUE(salon_test::pumpMainThreadUntil([&] {
        step();
        return dynamic_cast<MainScene*>(runningSceneNode()) != nullptr;
    }));
    // One scene in the stack means that neither the login nor the earlier stage is left beneath
    // home.
    EXPECT_EQ(sceneManager().getCurSceneNum(), 1);
}

}  // namespace
