// The update checker against the loopback server: the forced version, the package offer, its
// download (cut and resumed, ranges ignored) and its application whole or not at all; the
// update scene's texts, bar and hand-over to the login scene.
#include "GameServerFixture.h"

#include "config/GoodsTables.h"
#include "game/login/LoginScreen.h"
#include "game/update/UpdateModel.h"
#include "game/update/UpdateView.h"
#include "support/GLTest.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/utils/ZQUtils.h"
#include "game/common/OnlyOkBtnDialog.h"
#include "config/TextTables.h"

#include "engine/nodes/Label.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

#include <fstream>
#include <sstream>

namespace {

using State = UpdateModel::State;
// Runs the update checker, first alone and then behind its scene, with the server's answers chosen
// by control switches. The switches must be set before the checker starts, and the main thread is
// pumped until it finishes, fails or is forced. An applied package shows in several places at
// once: the search paths, a table row, the stored version key and the version texts, while the
// server's own request record shows what was downloaded. Much of this state outlives a single
// checker, so the table-driven test resets it before every case.
constexpr int kOpenUrlAction = 1;  // the bridge action of ZQUtils::openURL
using Step = UpdateModel::Step;

class UpdateFlowTest : public salon_test::GameServerTest {
protected:
    void SetUp() override {
        GameServerTest::SetUp();
        startServer();
        morvaxen::Singleton<UpdateModel>::getInstance() = std::make_shared<UpdateModel>();
    }
    static UpdateModel& model() { return *UpdateModel::getInstance(); }
    // The body goes through the JSON printer rather than being joined by hand, which matters for a
    // line with a backslash such as "a\b". A failed ASSERT here leaves only this helper, not the
    // calling test.
    void setSwitch(const std::string& line) {
        ASSERT_EQ(control("switch", NetworkHelper::printValueAsJson(
                                        engine::Value(engine::ValueMap{{"line", engine::Value(line)}}))),
                  200)
            << line;
    }
    // Runs the checker until it stops: finished, failed or forced.
    static bool runToRest() {
        // Failed counts as rest, so callers still have to check which state was reached. It also
        // means that retry() has to leave Failed promptly, or the wait could end before the second
        // attempt has begun.
        return salon_test::pumpMainThreadUntil([] {
            const State s = model().getState();
            return s == State::Finished || s == State::Failed || s == State::Forced;
        });
    }
    std::string writable() const { return _scope->writablePath(); }
    static int energyPrice() {
        const Energy* row = ConfigDataTemplateXml<Energy>::find("1");
        // A missing row gives -1, which cannot be mistaken for either price the tests expect, 10
        // or 12.
        return row ? row->num : -1;
    }
    // The downloads the server saw, with the start of their "Range" (-1 none).
    std::vector<long> downloads() {
        std::vector<long> ranges;
        const engine::HttpResult record = raw("/_control/requests", {"Content-Type:application/json"}, "{}");
        const auto tree = engine::JsonTree::parse(record.body);
        if (!tree) return ranges;
        for (engine::JsonNode request : tree->root().item("requests")) {
            // rfind with position 0 matches only at the start of the text, so this is a prefix
            // test that skips the checker's other requests.
            if (request.getString("url").rfind("/upgrade/", 0) != 0) continue;
            long start = -1;
            for (engine::JsonNode line : request.item("headers")) {
                const std::string text = line.asString();
                // "Range:bytes=" has 12 characters, so the number starts at offset 12, and atol
                // stops at the first non-digit: "Range:bytes=300-" gives 300.
                if (text.rfind("Range:bytes=", 0) == 0) start = std::atol(text.c_str() + 12);
            }
            ranges.push_back(start);
        }
        return ranges;
    }
};

TEST_F(UpdateFlowTest, EachOfferEndsAppliedWholeOrLeavesThePreviousVersion) {
    struct Case {
        const char* name;
        std::vector<std::string> switches;
        State rest;                 // where the first run stops
        // Step::None unless the first run ends in Failed.
        Step failed;
        bool retried;               // retry() once after the stop
        bool applied;               // the package is in place at the end
        std::vector<long> ranges;   // the downloads' ranges
    };
    // In the cut cases the first download has no range and the retry asks from byte 300, even when
    // the server then ignores it and the file restarts from 0. A package that fails in Apply is
    // fetched once: its retry goes on with the old version and adds no second download. A forced
    // version stops before the offered package is fetched.
    const std::vector<Case> cases = {
        {"no package", {}, State::Finished, Step::None, false, false, {}},
        {"forced version", {"force_version 2.0", "package 1.0.1"}, State::Forced, Step::None, false, false, {}},
        {"package applied", {"package 1.0.1"}, State::Finished, Step::None, false, true, {-1}},
        {"not newer than the resource version", {"package 1.0.0"}, State::Finished, Step::None, false, false, {}},
        {"download cut and resumed", {"package 1.0.1", "cut_download 300"}, State::Failed, Step::Download, true, true,
         {-1, 300}},
        {"range ignored: restarted from 0", {"package 1.0.1", "cut_download 300", "ignore_ranges"}, State::Failed,
         Step::Download, true, true, {-1, 300}},
        {"digest mismatch", {"package 1.0.1", "digest_mismatch"}, State::Failed, Step::Apply, false, false, {-1}},
        {"entry ../x", {"package 1.0.1 ../x"}, State::Failed, Step::Apply, false, false, {-1}},
        {"entry /abs", {"package 1.0.1 /abs"}, State::Failed, Step::Apply, false, false, {-1}},
        {"entry a/../../b", {"package 1.0.1 a/../../b"}, State::Failed, Step::Apply, false, false, {-1}},
        {"entry with a backslash", {"package 1.0.1 a\\b"}, State::Failed, Step::Apply, false, false, {-1}},
        {"a bad package given up: the old version goes on", {"package 1.0.1 ../x"}, State::Failed, Step::Apply, true,
         false, {-1}},
    };
    engine::FileUtils* files = engine::FileUtils::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the switches and the request record of the previous case; otherwise downloads()
        // would also list the earlier transfers.
        ASSERT_EQ(control("reset", "{}"), 200);
        for (const std::string& line : c.switches) setSwitch(line);
        // From here to the new model, everything a previous case may have left is undone: package
        // folders, stored version, search paths, the loaded Energy table and the checked flag.
        // Without this an applied package would still win the lookups in the next case.
        files->removeDirectory(writable() + "update/");
        files->removeDirectory(writable() + "upgrade/");
        engine::UserDefault::getInstance()->setStringForKey(UpdateModel::kVersionCodeKey, "");
        _scope->resetSearchPaths();
        ConfigDataTemplateXml<Energy>::Release();
        gameData().setIsAfterCheckVersion(false);
        morvaxen::Singleton<UpdateModel>::getInstance() = std::make_shared<UpdateModel>();
        int finishedEvents = 0;
        bool appliedEvent = false;
        engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        // The callback captures counters that live for one iteration only, so the listener has to
        // be removed before the iteration ends. The event's user data points to a bool and is
        // copied inside the callback.
        engine::EventListenerCustom* finished =
            dispatcher->addCustomEventListener(UpdateModel::kFinishedEvent, [&](engine::EventCustom* event) {
                ++finishedEvents;
                appliedEvent = *static_cast<bool*>(event->getUserData());
            });

        model().start();
        ASSERT_TRUE(runToRest());
        EXPECT_EQ(model().getState(), c.rest);
        EXPECT_EQ(model().getFailedStep(), c.failed);
        // The flag is set after a failed run as well as a finished one; only a forced version
        // leaves it false.
        EXPECT_EQ(gameData().getSystemData().isAfterCheckVersion, c.rest != State::Forced);
        if (c.retried) {
            // Both kinds of failure must end in Finished: a cut download is completed and applied,
            // a bad package is dropped.
            model().retry();
            ASSERT_TRUE(runToRest());
            EXPECT_EQ(model().getState(), State::Finished);
        }
        dispatcher->removeEventListener(finished);
        // One event for a finished checker, also when it needed a retry, and none when it stays
        // failed or forced.
        EXPECT_EQ(finishedEvents, model().getState() == State::Finished ? 1 : 0);
        EXPECT_EQ(appliedEvent, c.applied);
        // Drops the tables held in memory so that energyPrice() reads the row again through the
        // current search paths.
        model().releaseAllConfigFilesInMemory();
        EXPECT_EQ(energyPrice(), c.applied ? 12 : 10) << "the package's table row wins";
        // Resolved through the search paths, so the picture comes from update/ exactly when the
        // package was applied.
        const std::string picture = files->fullPathForFilename("game/ui/login/login_bg.png");
        EXPECT_EQ(picture.rfind(writable() + "update/", 0) == 0, c.applied) << picture;
        EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey(UpdateModel::kVersionCodeKey),
                  c.applied ? "1.0.1" : "");
        EXPECT_EQ(model().getResVersion(), c.applied ? "1.0.1" : "1.0.0");
        EXPECT_EQ(chat().getApplicationVersionNumber(), c.applied ? "1.0_1.0.1" : "1.0_1.0.0");
        EXPECT_FALSE(files->isDirectoryExist(writable() + "update.staging/")) << "no staging folder is left";
        EXPECT_EQ(downloads(), c.ranges);
        if (c.applied) {
            // The version files of the new version are there (read back through the search paths).
            UpdateModel fresh;
            // A new model has nothing in memory from the run above, so these versions can only
            // come from the files.
            EXPECT_TRUE(fresh.readLocalVersions());
            EXPECT_EQ(fresh.getResVersion(), "1.0.1");
            EXPECT_EQ(fresh.getForceVersion(), "1.0");
        }
    }
}

TEST_F(UpdateFlowTest, AnOfferThatCannotNameAFileOrIsMalformedIsRefused) {
    struct Case {
        const char* reply;
        bool ok;
        const char* version;
    };
    // A SHA-256 digest written in hex has 64 digits. The "abc" row has no placeholder and keeps
    // its short digest.
    const std::string digest(64, 'a');
    // An empty version is a valid reply that offers nothing, while a missing or non-text version
    // is an error. The refused rows each spoil one field: the version, the URL scheme, the size by
    // range or by type, or the digest length.
    const Case cases[] = {
        {R"({"version": ""})", true, ""},
        {R"({"version": "1.0.1", "url": "http://h/u.zip", "size": 10, "sha256": "DIGEST"})", true, "1.0.1"},
        {R"({})", false, ""},
        {R"({"version": 101})", false, ""},
        {R"({"version": "../../etc", "url": "http://h/u.zip", "size": 10, "sha256": "DIGEST"})", false, ""},
        {R"({"version": "1/2", "url": "http://h/u.zip", "size": 10, "sha256": "DIGEST"})", false, ""},
        {R"({"version": "1.0.1", "url": "file:///etc/passwd", "size": 10, "sha256": "DIGEST"})", false, ""},
        {R"({"version": "1.0.1", "url": "http://h/u.zip", "size": 0, "sha256": "DIGEST"})", false, ""},
        {R"({"version": "1.0.1", "url": "http://h/u.zip", "size": 1e12, "sha256": "DIGEST"})", false, ""},
        {R"({"version": "1.0.1", "url": "http://h/u.zip", "size": "10", "sha256": "DIGEST"})", false, ""},
        {R"({"version": "1.0.1", "url": "http://h/u.zip", "size": 10, "sha256": "abc"})", false, ""},
    };
    for (const Case& c : cases) {
        std::string text = c.reply;
        const size_t at = text.find("DIGEST");
        if (at != std::string::npos) text.replace(at, 6, digest);
        const auto tree = engine::JsonTree::parse(text);
        ASSERT_TRUE(tree) << text;
        // A new package for each row, so a version accepted earlier cannot show up in a later
        // check.
        UpdateModel::Package package;
        std::string error;
        EXPECT_EQ(UpdateModel::readUpgradeInfo(tree->root(), package, error), c.ok) << text;
        // A refused reply must leave the version empty even when that field itself was good, as in
        // the row with the file: URL.
        EXPECT_EQ(package.version, c.version) << text;
    }
    // The parts compare as numbers: 9 is less than 10, though as text "1.0.9" would sort after
    // "1.0.10". Missing parts count as zero, so "1.0" equals "1.0.0".
    EXPECT_LT(UpdateModel::compareVersions("1.0.9", "1.0.10"), 0);
    EXPECT_EQ(UpdateModel::compareVersions("1.0", "1.0.0"), 0);
    EXPECT_GT(UpdateModel::compareVersions("2", "1.9.9"), 0);
}

class UpdateSceneTest : public UpdateFlowTest {
protected:
    // Entering the scene is what starts the checker; the scene tests never call start()
    // themselves. Returns null when the created node is not an UpdateView.
    UpdateView* enterUpdate() {
        auto* view = dynamic_cast<UpdateView*>(PLoader::createSceneNode(GameNumber::Update, nullptr));
        if (!view) return nullptr;
        sceneManager().enterScene(SceneManager::createSceneWith(view), true);
        step();
        return view;
    }
    // Steps frames until the login scene runs (or the checker stopped short of it).
    bool untilLogin() {
        // Each poll steps a frame first, because the scene change happens while frames run. True
        // can also mean Failed or Forced, so callers check the scene or the state afterwards.
        return salon_test::pumpMainThreadUntil([&] {
            step();
            return dynamic_cast<LoginScreen*>(runningSceneNode()) != nullptr || model().getState() == State::Failed ||
                   model().getState() == State::Forced;
        });
    }
};

TEST_F(UpdateSceneTest, TheVersionTextIsReadAtTheStartAndTheLoginSceneIsEnteredWithTheStackReset) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    ASSERT_TRUE(files->createDirectory(_scope->scratchPath() + "version"));
    // Plain words instead of numbers, so "forced_resource" below can only have been read from
    // these two files.
    files->writeStringToFile(R"({"force_version": "forced"})", _scope->scratchPath() + UpdateModel::kForceVersionFile);
    files->writeStringToFile(R"({"version": "resource"})", _scope->scratchPath() + UpdateModel::kVersionManifest);
    EXPECT_EQ(chat().getApplicationVersionNumber(), "_") << "before the check";
    // An extra scene under the update scene, so that a count of 1 at the end proves the stack was
    // reset.
    sceneManager().pushScene(SceneManager::createSceneWith(PBase::createSceneObject<salon_test::DialogTestScene>(nullptr)));
    ASSERT_NE(enterUpdate(), nullptr);
    ASSERT_TRUE(untilLogin());
    EXPECT_NE(dynamic_cast<LoginScreen*>(runningSceneNode()), nullptr) << static_cast<int>(model().getState());
    EXPECT_EQ(chat().getApplicationVersionNumber(), "forced_resource");
    EXPECT_EQ(sceneManager().getCurSceneNum(), 1) << "nothing from before the update stays stacked";
}

TEST_F(UpdateSceneTest, AForcedVersionOffersTheStoreAndGoesNoFurther) {
    setSwitch("force_version 9.0");
    ASSERT_NE(enterUpdate(), nullptr);
    ASSERT_TRUE(untilLogin());
    EXPECT_EQ(model().getState(), State::Forced);
    // The pump stopped as soon as the state was Forced; the extra second gives a late change to
    // the login scene time to show.
    runFor(1.0);
    EXPECT_EQ(dynamic_cast<LoginScreen*>(runningSceneNode()), nullptr);
    auto* view = dynamic_cast<UpdateView*>(runningSceneNode());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->getOnlyOkBtnDialog(), nullptr);
    // Counted before the click, so only the one call made by the button matters.
    const size_t opened = sentCount(kOpenUrlAction);
    view->getOnlyOkBtnDialog()->onOkClicked();
    step();
    EXPECT_EQ(sentCount(kOpenUrlAction), opened + 1) << "the store page";
    EXPECT_TRUE(view->getOnlyOkBtnDialog()->isVisible()) << "the dialog stays";
}

TEST_F(UpdateSceneTest, TheBarFillsTheTrackByTheDownloadsShareAndAFailedStepOffersARetry) {
    setSwitch("package 1.0.1");
    setSwitch("cut_download 200");
    UpdateView* view = enterUpdate();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(untilLogin());
    // untilLogin() also returns true for a failed checker, so the state has to be asserted on its
    // own.
    ASSERT_EQ(model().getState(), State::Failed);
    engine::Node* retry = view->getSceneLayout()->getSubNode("button_retry");
    ASSERT_NE(retry, nullptr);
    EXPECT_TRUE(retry->isVisible());
    EXPECT_EQ(view->getSceneLayout()->getSubLabel("text")->getString(), FontsTemplate::text("fid_update_failed"));

    // The track runs from x 120 to 600 at y 260 (design units); the bar fills it from the left.
    const engine::Color4B bar(255, 170, 210, 255);
    // The sample points are x 240 and x 480: (240 - 120) / 480 is a quarter of the track and (480
    // - 120) / 480 is three quarters. At share 0.5 the bar ends at x 360, so it covers the first
    // point only.
    struct Row {
        float share;
        bool quarter, threeQuarters;
    };
    for (const Row& row : {Row{0.0f, false, false}, Row{0.5f, true, false}, Row{1.0f, true, true}}) {
        view->showProgress(row.share);
        engine::RefPtr<engine::Image> image = salon_test::renderToImage(view->getSceneLayout(), 720, 1280);
        ASSERT_TRUE(image);
        // Design y counts from the bottom and image rows from the top, so y 260 is row 1280 - 260
        // = 1020. The image has the size of the design, so x needs no scaling.
        EXPECT_EQ(static_cast<bool>(salon_test::pixelNear(*image, 240, 1280 - 260, bar, 24)), row.quarter) << row.share;
        EXPECT_EQ(static_cast<bool>(salon_test::pixelNear(*image, 480, 1280 - 260, bar, 24)), row.threeQuarters)
            << row.share;
    }
    // The retry resumes the download and the scene goes on to the login.
    tapNode(retry);
    ASSERT_TRUE(untilLogin());
    EXPECT_NE(dynamic_cast<LoginScreen*>(runningSceneNode()), nullptr);
    // The first download was cut at 200 bytes, and the retry asked only for the rest, starting at
    // byte 200.
    EXPECT_EQ(downloads(), (std::vector<long>{-1, 200}));
    EXPECT_EQ(energyPrice(), 12) << "the tables were released on UPDATE_FINISHED";
}

}  // namespace
