/*
 * Calls the shell-facing ZQUtils functions and checks the exact text handed to JavaBridge for each
 * numbered action. sent(n) gives the texts recorded for action n in order, and setActionAnswer(n,
 * ...) scripts the reply to later questions. Letterboxed tests also check the step from design
 * units to pixels. ZQUtils keeps ad, reward and device state outside the fixture, so tests set
 * what they depend on, and the timing rules are driven by moving the virtual clock.
 */
#include "framework/utils/ZQHeadlessShell.h"
#include "framework/utils/ZQUtils.h"

#include "support/UtilsFixture.h"

#include "engine/base/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/View.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::JavaBridge;
using Strings = std::vector<std::string>;

namespace {

class ServicesTest : public salon_test::UtilsTest {
protected:
    // The ad switch is set first because switched-off ads silence the show calls. The forced show
    // then zeroes the interstitial counter but also sends an action of its own, so the call log
    // has to be cleared last; otherwise sent(31) would start with one entry.
    void SetUp() override {
        UtilsTest::SetUp();
        ZQUtils::setAdsDisabled(false);
        ZQUtils::showChartboost(0, true, false, ZQChartboostLocationStartup);  // counter back to 0
        JavaBridge::clearCalls();
    }
    void TearDown() override {
        ZQUtils::setAdsDisabled(false);
        UtilsTest::TearDown();
    }
    // A letterboxed view: scale 1.5, viewport origin (0, 40).
    void letterbox() {
        // SHOW_ALL takes the smaller ratio: 1080/720 = 1.5 against 2000/1280 = 1.5625. The design
        // height then fills 1280 * 1.5 = 1920 pixels, and half of the remaining 80 gives the
        // origin 40.
        director()->getOpenGLView()->setFrameSize(1080, 2000);
        director()->getOpenGLView()->setDesignResolutionSize(720, 1280, engine::ResolutionPolicy::SHOW_ALL);
    }
    // Moves the virtual clock on (no frames needed for these rules).
    void wait(double seconds) { runFor(seconds); }
};

}  // namespace

TEST_F(ServicesTest, DesignCoordinatesToPixels) {
    letterbox();
    // Default adds the viewport origin once, 100 * 1.5 + 40 = 190; NoOffset leaves it out, 150;
    // DoubleOffset adds it twice, 150 + 80 = 230. X gives 150 because its origin is 0.
    EXPECT_EQ(ZQUtils::design2RuntimeY(100, ZQAlignmentDefault), 190);
    EXPECT_EQ(ZQUtils::design2RuntimeY(100, ZQAlignmentNoOffset), 150);
    EXPECT_EQ(ZQUtils::design2RuntimeY(100, ZQAlignmentDoubleOffset), 230);
    EXPECT_EQ(ZQUtils::design2RuntimeX(100, ZQAlignmentDefault), 150);
    EXPECT_EQ(ZQUtils::design2RuntimeW(3), 4);  // truncated
    EXPECT_EQ(ZQUtils::design2RuntimeH(0), 0);
    EXPECT_FLOAT_EQ(ZQUtils::runtime2DesignW(300), 200.0f);
    EXPECT_FLOAT_EQ(ZQUtils::runtime2DesignH(75), 50.0f);
}

TEST_F(ServicesTest, BannerConvertsOnlyGivenValuesAndRecordsItsY) {
    letterbox();
    ZQUtils::showAds("top", 'B', -1, 100, 0, 50, ZQAlignmentDefault, engine::Vec2(320, 50));
    // -1 goes through unscaled as the mark of a value not given, while y 100 becomes 190 and
    // height 50 becomes 75. The last two numbers are the 320 x 50 size in pixels.
    EXPECT_EQ(sent(12), Strings{"B,-1,190,0,75,top,480,75"});
    ZQUtils::setAdsDisabled(true);
    ZQUtils::showAds("top", 'B', 10, 321, 10, 10, ZQAlignmentDefault, engine::Vec2());
    EXPECT_EQ(sent(12).size(), 1u);
    // With ads off nothing new reaches action 12, yet y is still recorded, in design units as it
    // was passed in.
    EXPECT_EQ(ZQUtils::getAdsLastPosY(), 321);
    ZQUtils::prepareAdsFullScreen("x");
    ZQUtils::showAdsFullScreen();
    ZQUtils::showChartboost(ZQChartboostLocationStartup);
    // The shell would say yes, so the false below comes from the switch alone. The same scripted
    // answer gives true once ads are back on.
    JavaBridge::setActionAnswer(118, "1");
    EXPECT_FALSE(ZQUtils::isInterstitialReady(ZQChartboostLocationStartup));
    EXPECT_TRUE(sent(41).empty() && sent(42).empty() && sent(31).empty());

    ZQUtils::setAdsDisabled(false);
    EXPECT_TRUE(ZQUtils::isInterstitialReady(ZQChartboostLocationResume));
    JavaBridge::setActionAnswer(102, "{480,75}");
    const engine::Size size = ZQUtils::getAdsSize('B');
    EXPECT_EQ(sent(102), Strings{"B"});
    EXPECT_FLOAT_EQ(size.width, 320.0f);
    EXPECT_FLOAT_EQ(size.height, 50.0f);
}

TEST_F(ServicesTest, InterstitialEveryThirdCallOrWhenForced) {
    struct Call {
        bool force;
        bool shows;
    };
    // Counting from a zeroed counter, shows fall on calls 3, 5 and 8. Call 5 is forced at a count
    // below three and starts the count again; without that reset the next show would come before
    // call 8.
    const std::vector<Call> calls = {
        {false, false}, {false, false}, {false, true},  // the third shows and resets
        {false, false}, {true, true},                    // forced: at once, and resets
        {false, false}, {false, false}, {false, true},
    };
    size_t shown = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        ZQUtils::showChartboost(3, calls[i].force, false, ZQChartboostLocationResume);
        if (calls[i].shows) ++shown;
        EXPECT_EQ(sent(31).size(), shown) << "call " << i + 1;
    }
    EXPECT_EQ(sent(31).back(), "2");
    ZQUtils::showChartboost(0, false, false, ZQChartboostLocationResume);
    ZQUtils::showChartboost(0, false, false, ZQChartboostLocationResume);
    EXPECT_EQ(sent(31).size(), shown);  // every 0 shows only when forced
    ZQUtils::showChartboost(0, false, true, ZQChartboostLocationResume);
    EXPECT_EQ(sent(31).size(), shown + 1);
}

TEST_F(ServicesTest, PlayButtonSkipsTheFirstPressAndDebounces) {
    ZQUtils::showChartboostOnPlayButton(true, true, false, 3);  // the very first press: nothing
    EXPECT_TRUE(sent(31).empty());
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("isFirstPlay", true));
    wait(1.0);
    ZQUtils::showChartboostOnPlayButton(true, true, false, 3);  // within 3 s: nothing at all
    EXPECT_TRUE(sent(31).empty());
    // Now 3.1 s after the first press but only 2.1 s after the ignored one: an ignored press does
    // not restart the window.
    wait(2.1);
    ZQUtils::showChartboostOnPlayButton(true, true, false, 3);
    EXPECT_EQ(sent(31), Strings{"1"});

    // Start-up: nothing on the first launch after installation, or when skipped.
    ZQUtils::showChartboostOnAppStartup(false, true, false, 1);
    EXPECT_EQ(sent(31).size(), 1u);
    engine::UserDefault::getInstance()->setBoolForKey("isFirstRunAfterInstall", false);
    ZQUtils::showChartboostOnAppStartup(true, true, false, 1);
    EXPECT_EQ(sent(31).size(), 1u);
    ZQUtils::showChartboostOnAppStartup(false, true, false, 1);
    EXPECT_EQ(sent(31).size(), 2u);
    ZQUtils::showChartboostOnAppResume(true, false, 1);
    EXPECT_EQ(sent(31).back(), "2");
}

TEST_F(ServicesTest, RewardIntervalBlocksARecentlyRewardedKey) {
    ZQUtils::clearGetFreeUnlocked();
    // The interval applies to each key from the moment it was last unlocked with true. A key
    // without such a time is not held back, and the shell decides.
    ZQUtils::setGetFreeRewardIntervalTime(30.0f);
    JavaBridge::setActionAnswer(52, "1");

    EXPECT_TRUE(ZQUtils::isGetFreeRewardVideoReady("never"));  // asks the shell
    ZQUtils::setGetFreeUnlocked("never", false);               // adds nothing
    EXPECT_FALSE(ZQUtils::isGetFreeUnlocked("never"));
    EXPECT_TRUE(ZQUtils::isGetFreeRewardVideoReady("never"));

    ZQUtils::setGetFreeUnlocked("energy", true);
    wait(10.0);
    EXPECT_FALSE(ZQUtils::isGetFreeRewardVideoReady("energy"));
    ZQUtils::setGetFreeUnlocked("energy", false);  // the flag goes, the time stays
    EXPECT_FALSE(ZQUtils::isGetFreeUnlocked("energy"));
    EXPECT_FALSE(ZQUtils::isGetFreeRewardVideoReady("energy"));
    wait(20.0);
    EXPECT_TRUE(ZQUtils::isGetFreeRewardVideoReady("energy"));  // 30 whole seconds passed
    // Two questions for never and one for energy after 30 s: a key inside its interval is refused
    // without asking the shell.
    EXPECT_EQ(sent(52).size(), 3u);

    // The interval is measured on the monotonic clock: moving the wall clock changes nothing.
    ZQUtils::setGetFreeUnlocked("gems", true);
    engine::Clock::instance().setWallClockMs(engine::Clock::instance().wallClockMs() + 3600 * 1000);
    EXPECT_FALSE(ZQUtils::isGetFreeRewardVideoReady("gems"));

    ZQUtils::setGetFreeRewardIntervalTime(0.0f);
    EXPECT_TRUE(ZQUtils::isGetFreeRewardVideoReady("gems"));
    JavaBridge::setActionAnswer(52, "");
    EXPECT_FALSE(ZQUtils::isGetFreeRewardVideoReady("gems"));
}

TEST_F(ServicesTest, RewardVideoPlaysAtMostEveryTwoSeconds) {
    ZQUtils::playGetFreeRewardVideo("a");
    wait(1.0);
    ZQUtils::playGetFreeRewardVideo("b");
    // The dropped call sends nothing and leaves the lock key at a, so the key keeps naming the
    // video that was really started.
    EXPECT_EQ(sent(51).size(), 1u);
    EXPECT_EQ(ZQUtils::getLastRewardVideoLockKey(), "a");
    wait(1.5);
    ZQUtils::playGetFreeRewardVideo("b");
    EXPECT_EQ(sent(51).size(), 2u);
    EXPECT_EQ(ZQUtils::getLastRewardVideoLockKey(), "b");
}

TEST_F(ServicesTest, DialogTexts) {
    ZQUtils::showMessage("Hello");
    ZQUtils::showMessage("Title", "Hello");
    ZQUtils::showMessageYesNo("Sure?", 4, nullptr);
    ZQUtils::showMessageYesNo("T", "Sure?", 4, nullptr);
    ZQUtils::showMessage3Button("raw|text", 1, nullptr);
    // A null title leaves an empty first field, keeping the positions of the others, while a null
    // third button drops its field together with the separator.
    ZQUtils::showMessage3Button(nullptr, "M", "A", "B", nullptr, 1, nullptr);
    ZQUtils::showMessage3Button("T", "M", "A", "B", "C", 1, nullptr);
    ZQUtils::showAwardDialog("a", "b");
    ZQUtils::showVerificationDialog(12);
    EXPECT_EQ(sent(7), (Strings{"Hello", "Title|Hello"}));
    EXPECT_EQ(sent(3), (Strings{"Sure?", "T|Sure?"}));
    EXPECT_EQ(sent(27), (Strings{"raw|text", "|M|A|B", "T|M|A|B|C"}));
    EXPECT_EQ(sent(29), Strings{"a|b"});
    EXPECT_EQ(sent(108), Strings{"12"});
    const auto calls = JavaBridge::calls();
    EXPECT_EQ(calls[0].args, (JavaBridge::Args{7, -1, std::string("Hello")}));  // tag -1
}

TEST_F(ServicesTest, PhotoShareNotificationVoiceAndVideoTexts) {
    letterbox();
    // The first four flags are followed by the last flag, and the null text ends the line as an
    // empty field, so the sent order differs from the parameter order.
    ZQUtils::showARCamera(2, "t", true, false, true, false, nullptr, true, nullptr);
    ZQUtils::selectPhotoFromDeviceAlbum(2, nullptr, true);
    ZQUtils::selectPhotoFromDeviceCamera(2, nullptr, false);
    EXPECT_EQ(sent(30), (Strings{"t|1|0|1|0|1|", "|0|0|0|0|0|OPEN_ALBUM,1", "|0|0|0|0|0|OPEN_CAMERA,0"}));

    ZQUtils::sendEMail("to", nullptr, "subject", "body");
    ZQUtils::facebookUploadPhoto("/p.png", "look", nullptr);
    ZQUtils::richSharePhoto("/p.png", "look", "a", "b");
    EXPECT_EQ(sent(2), Strings{"to||subject|body"});
    EXPECT_EQ(sent(8), (Strings{"|/p.png|look", "|/p.png|look"}));

    ZQUtils::addLocalNotification("wake", 1.5f, true, nullptr);
    ZQUtils::talkingStartRecord(1, 2, 3, true, 4.5f, 7, nullptr);
    ZQUtils::talkingStopPlaying(false);
    EXPECT_EQ(sent(50), Strings{"wake|1.500000|1|"});
    EXPECT_EQ(sent(45), Strings{"1.000000,2.000000,3.000000,1,4.500000"});
    EXPECT_EQ(sent(48), Strings{"0"});

    // Rectangles are scaled by 1.5 without the 40 pixel origin: y 100 becomes 150, not 190.
    ZQUtils::playVideo("intro.mp4", nullptr, nullptr, engine::Rect(0, 100, 720, 400), engine::Rect(10, 20, 30, 40));
    EXPECT_EQ(sent(90), Strings{"intro.mp4||0,150,1080,600|15,30,45,60"});

    // The null ends the argument list. The rating calls further down add the fourth entry,
    // initiativeRate, to the same action 43.
    ZQUtils::umengEvent("buy", "gems", "100", nullptr, "ignored");
    ZQUtils::umengEvent0("start");
    ZQUtils::umengEvent1("level", "3");
    ZQUtils::promptForRating("a", nullptr, "c", true);
    ZQUtils::checkRatingOnStartup("a", "b", "c", false);
    EXPECT_EQ(sent(43), (Strings{"buy,gems,100", "start", "level,3", "initiativeRate"}));
    EXPECT_EQ(sent(23), Strings{"a,,c,1"});
    EXPECT_EQ(sent(22), Strings{"a,b,c,0"});
}

TEST_F(ServicesTest, MoreGamesNeedAnAppId) {
    // debug_appid and null both count as no app id: each raises an error message through action 7,
    // but the data is still sent, with null as an empty last field.
    ZQUtils::updateMoreGameData("data", true, "debug_appid");
    ZQUtils::updateMoreGameData("data", false, nullptr);
    ZQUtils::updateMoreGameData("data", true, "app7");
    EXPECT_EQ(sent(7), (Strings{"ERROR|please set APPID", "ERROR|please set APPID"}));
    EXPECT_EQ(sent(21), (Strings{"data,1,debug_appid", "data,0,", "data,1,app7"}));

    EXPECT_TRUE(ZQUtils::isMoreGameEnabled());  // an empty answer counts as enabled
    JavaBridge::setActionAnswer(79, "0");
    EXPECT_FALSE(ZQUtils::isMoreGameEnabled());

    ZQUtils::showMoreGameButton(-1, 10, 20, 30, "x", nullptr, ZQAlignmentNoOffset, 'R');
    EXPECT_EQ(sent(19), Strings{"-1,10,20,30,R,x,"});
}

TEST_F(ServicesTest, PermissionTexts) {
    EXPECT_EQ(ZQUtils::permission2Str({}), "");
    EXPECT_EQ(ZQUtils::permission2Str({AndroidPermissionWriteExternalStorage, static_cast<AndroidPermission>(7)}),
              "4,7");
    struct Case {
        const char* text;
        std::vector<int> numbers;
    };
    // A trailing comma adds no number, while an empty field in front reads as 0. An empty text
    // gives an empty list.
    const std::vector<Case> cases = {{"4,7", {4, 7}}, {"4,", {4}}, {"", {}}, {",4", {0, 4}}, {"9", {9}}};
    for (const Case& c : cases) {
        std::vector<int> numbers;
        for (AndroidPermission p : ZQUtils::str2Permission(c.text)) numbers.push_back(p);
        EXPECT_EQ(numbers, c.numbers) << c.text;
    }
    // No answer counts as not granted, and Y as granted. The shell is asked both times, so a
    // permission given in between is noticed.
    EXPECT_FALSE(ZQUtils::hasAndroidPermission(AndroidPermissionWriteExternalStorage));
    JavaBridge::setActionAnswer(6000, "Y");
    EXPECT_TRUE(ZQUtils::hasAndroidPermission(AndroidPermissionWriteExternalStorage));
    EXPECT_EQ(sent(6000), (Strings{"4", "4"}));
}

TEST_F(ServicesTest, DeviceAnswersAreAskedUntilNotEmptyThenKept) {
    EXPECT_EQ(ZQUtils::getDeviceType(), "");
    EXPECT_FALSE(ZQUtils::isIosLowPerformanceDeviceIPad2());  // not cached while unknown
    // The empty answer before was not kept, so the shell is asked again. This answer then stays:
    // iPhone5 below no longer changes the type.
    JavaBridge::setActionAnswer(33, "iPad2");
    EXPECT_TRUE(ZQUtils::isIosLowPerformanceDeviceIPad2());
    EXPECT_TRUE(ZQUtils::isIosLowPerformanceDeviceIPad2Mini1());
    EXPECT_FALSE(ZQUtils::isIosLowPerformanceDevice());
    EXPECT_FALSE(ZQUtils::isLowPerformanceDevice());
    EXPECT_FALSE(ZQUtils::isIPhone5());
    EXPECT_FALSE(ZQUtils::isSmallScreen());
    JavaBridge::setActionAnswer(33, "iPhone5");
    EXPECT_EQ(ZQUtils::getDeviceType(), "iPad2");

    JavaBridge::setActionAnswer(126, "HUAWEI");
    EXPECT_EQ(ZQUtils::getFullPackageName("com.salon"), "com.salon.huawei");
    EXPECT_EQ(ZQUtils::getFullPackageName("com.salon.huawei"), "com.salon.huawei");
    JavaBridge::setActionAnswer(126, "OPPO");
    EXPECT_EQ(ZQUtils::getOstrelChannel(), "HUAWEI");
    EXPECT_EQ(sent(126).size(), 1u);

    JavaBridge::setActionAnswer(32, "1handled");
    EXPECT_TRUE(ZQUtils::backPressed());
    JavaBridge::setActionAnswer(32, "");
    EXPECT_FALSE(ZQUtils::backPressed());
    EXPECT_FALSE(ZQUtils::isNetworkAvailable());
}

TEST_F(ServicesTest, MakerAlbumAddressComesFromThePackSettings) {
    _writable.writeFile("config/services.json", R"({"makerAlbumUrl": "https://album.example/x"})");
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::vector<std::string> searchPaths = files->getSearchPaths();
    files->addSearchPath(_writable.path(), true);
    ZQUtils::openMarzelle();
    ZQUtils::openMarzelle("https://given.example");
    EXPECT_EQ(sent(1), (Strings{"https://album.example/x", "https://given.example"}));
    // The search paths belong to the shared FileUtils, so they are put back for later tests. The
    // checks above are EXPECT, not ASSERT, so a failure still reaches this restore.
    files->setSearchPaths(searchPaths);
}

TEST_F(ServicesTest, HeadlessShellAnswersWithoutAdsAndEndsVideos) {
    ZQHeadlessShell::install();
    EXPECT_FALSE(ZQUtils::isGetFreeRewardVideoReady("k"));
    EXPECT_FALSE(ZQUtils::isInterstitialReady(ZQChartboostLocationStartup));
    EXPECT_FALSE(ZQUtils::isOfferwallReady());
    EXPECT_FALSE(ZQUtils::isAdsVisible());
    EXPECT_TRUE(ZQUtils::isNetworkAvailable());
    EXPECT_EQ(ZQUtils::getDeviceOSFullname(), ZQHeadlessShell::kOSName);
    EXPECT_EQ(ZQUtils::getTemporaryFolderPath(), _writable.path() + "/tmp/");
    runFor(5.0);
    EXPECT_EQ(ZQUtils::getSystemUptime(), (_startMs + 5000) / 1000);

    std::vector<std::string> answers;
    // The callback must not run inside playVideo; the shell ends the video on the next frame.
    // answers is captured by reference, so it has to outlive that step.
    ZQUtils::playVideo("intro.mp4", [&answers](int, const char* data) { answers.push_back(data); }, nullptr,
                       engine::Rect(), engine::Rect());
    EXPECT_TRUE(answers.empty());
    step();
    EXPECT_EQ(answers, Strings{"ended"});
}
