// The scene base's template extras: the corner menu and what its buttons open (the screenshot
// dialog and its buttons, the info dialog and its entries), the ads banner placeholder pushing
// the edge layers aside, and the alert tips shown one at a time, the last added first.
#include "PBase.h"

#include "Common.h"
#include "SceneManager.h"
#include "config/TextTables.h"
#include "framework/widgets/ZQButton.h"
#include "framework/layout/ZQLayerJson.h"
#include "kit/KXModalDialog.h"
#include "kit/KXPopupMenu.h"
#include "kit/KXSnapshotLayerJson.h"

#include "support/ShellFixture.h"

#include "engine/events/InputInjector.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Node;
using engine::Vec2;

namespace {

// The smallest scene that can stand on PBase: it names a game and replaces the showing of ads by a
// counter, so a test can tell how often the scene asked for them.
class TemplateScene : public PBase {
public:
    GameNumber getGameNumber() const override { return GameNumber::NailPlay; }
    void showGameAds() override { ++adsShown; }
    int adsShown = 0;
};

// A tip that records when it is asked to show and keeps its done function.
class RecordingTip : public AlertTipBase {
public:
    // The list is held by reference and shared by several tips, so it records the order across all
    // of them. It has to outlive the tips.
    RecordingTip(std::string name, std::vector<std::string>& shown) : _name(std::move(name)), _shown(shown) {}
    void showTip(const DoneFunction& onDone) override {
        _shown.push_back(_name);
        // The function is kept and not run, which leaves the tip showing until the test calls done
        // itself. It is set only here, so a tip can be finished only after it was shown.
        done = onDone;
    }
    DoneFunction done;

private:
    std::string _name;
    std::vector<std::string>& _shown;
};

// Action numbers of calls to the shell; the tests read back what was sent under them or set the
// answer to them.
constexpr int kMailAction = 2;
constexpr int kShareAction = 8;
constexpr int kInterstitialAction = 31;
constexpr int kPermissionAction = 6000;
constexpr int kPermissionRequestAction = 6001;
// The pack's menu buttons are 64 x 64, ten apart.
constexpr float kMenuStep = 74;

// Runs a TemplateScene inside the scene made by SceneManager. Dialogs are looked up in that
// running scene, while the menu, the edge layers and the banner are reached through the template
// scene itself.
class SceneTemplateTest : public salon_test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        scene = PBase::createSceneObject<TemplateScene>(nullptr);
        director()->runWithScene(SceneManager::createSceneWith(scene));
        step();
    }
    // The dialog of the type that the running scene holds, or null.
    template <class T>
    static T* shownDialog() {
        // Looks at the direct children only and returns the first match; an object of a derived
        // class matches too.
        for (Node* child : engine::Director::getInstance()->getRunningScene()->getChildren()) {
            if (T* dialog = dynamic_cast<T*>(child)) return dialog;
        }
        return nullptr;
    }
    KXSnapshotLayerJson* snapshot() {
        scene->showSnapshot(nullptr);
        // Gives the screenshot and the dialog's opening time to finish before the dialog is looked
        // up.
        runFor(1);
        return shownDialog<KXSnapshotLayerJson>();
    }
    void click(KXSnapshotLayerJson* dialog, const char* name) {
        Node* node = dialog->getLayerJson()->getSubNode(name);
        ASSERT_NE(node, nullptr) << name;
        // Calls the handler directly with the button as sender and no touch, so the result does
        // not depend on where the button lies or whether something covers it.
        scene->onSnapshotClick(node, nullptr);
    }

    TemplateScene* scene = nullptr;
};

TEST_F(SceneTemplateTest, ThePopupMenuSitsInTheUpperLeftCornerOfEdgeLayerA) {
    // This has to come before initPopupMenu, which decides whether the menu gets a more-games
    // button. The camera test sets no such answer and expects none.
    engine::JavaBridge::setActionAnswer(79, "1");  // more games on
    scene->initPopupMenu();
    KXPopupMenu* menu = scene->getPopupMenu();
    ASSERT_NE(menu, nullptr);
    scene->initPopupMenu();
    EXPECT_EQ(scene->getPopupMenu(), menu) << "once per scene";
    EXPECT_EQ(menu->getParent(), scene->getEdgeLayerA());
    EXPECT_EQ(menu->getLocalZOrder(), PBase::kEdgeZOrder);
    EXPECT_TRUE(menu->isAutoCloseMenu());
    // The main button sits 60 from the left edge and 60 below the top of the 1280 high window.
    const Vec2 main(60, 1220);
    EXPECT_EQ(menu->getButtonByTag(PBase::kTagMenuMain)->getPosition(), main);
    for (int tag : {PBase::kTagMenuMain, KXToolbar::kTagHome, KXToolbar::kTagMusic, PBase::kTagMenuCamera,
                    PBase::kTagMenuRate, PBase::kTagMenuMoreGame}) {
        SCOPED_TRACE(tag);
        ZQButton* button = menu->getButtonByTag(tag);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getClickAniType(), ZQButton::kClickAniPress);
        EXPECT_FALSE(button->getClickEffect());
    }
    // One horizontal and four vertical buttons, which with the main button make the six tags
    // checked above.
    EXPECT_EQ(menu->getHorizontalButtonCount(), 1);
    EXPECT_EQ(menu->getVerticalButtonCount(), 4);
    // The more-games button stays out under the closed menu's main button.
    EXPECT_EQ(menu->getButtonByTag(PBase::kTagMenuMoreGame)->getPosition(), main + Vec2(0, -kMenuStep));
    EXPECT_TRUE(menu->getButtonByTag(PBase::kTagMenuMoreGame)->isVisible());
}

TEST_F(SceneTemplateTest, TheCameraButtonShowsTheScreenshotDialogWithItsCaptions) {
    scene->initPopupMenu();
    EXPECT_EQ(scene->getPopupMenu()->getButtonByTag(PBase::kTagMenuMoreGame), nullptr) << "more games are off";
    Node* camera = scene->getPopupMenu()->getButtonByTag(PBase::kTagMenuCamera);
    // The two clicks follow each other with no time between them, so the second falls into the
    // waiting time and must not open another dialog.
    scene->onPopupMenuClick(camera, nullptr);
    scene->onPopupMenuClick(camera, nullptr);  // within the camera's 2 s
    runFor(1);
    int dialogs = 0;
    // Counts all matching children, because shownDialog stops at the first one and would not
    // notice a second.
    for (Node* child : director()->getRunningScene()->getChildren())
        dialogs += dynamic_cast<KXSnapshotLayerJson*>(child) ? 1 : 0;
    EXPECT_EQ(dialogs, 1);
    KXSnapshotLayerJson* dialog = shownDialog<KXSnapshotLayerJson>();
    ASSERT_NE(dialog, nullptr);
    ZQLayerJson* layout = dialog->getLayerJson();
    EXPECT_EQ(layout->getSubLabel("text1")->getString(), "Share");
    EXPECT_EQ(layout->getSubLabel("text2")->getString(), "Email");
    EXPECT_EQ(layout->getSubLabel("text3")->getString(), "Save to photos");
    EXPECT_FALSE(scene->getPopupMenu()->isVisible()) << "hidden while the screenshot shows";
    EXPECT_TRUE(scene->getClickEveryWhereLayer()->isVisible());
    // Once the dialog is up, nothing may be left in the scene at the order of the screenshot
    // picture.
    for (Node* child : scene->getChildren()) EXPECT_NE(child->getLocalZOrder(), PBase::kSnapshotPictureZOrder);

    // Compared as a difference, so requests for ads made before the close do not matter.
    const int adsBefore = scene->adsShown;
    // The menu, the ads and the interstitial are checked without running the clock, so they have
    // to follow from the close call itself.
    dialog->close(KXModalDialogAnimationShownType);
    EXPECT_TRUE(scene->getPopupMenu()->isVisible());
    EXPECT_EQ(scene->adsShown, adsBefore + 1);
    EXPECT_EQ(sent(kInterstitialAction), std::vector<std::string>{"0"});
}

TEST_F(SceneTemplateTest, TheScreenshotButtonsShareMailAndSaveIt) {
    KXSnapshotLayerJson* dialog = snapshot();
    ASSERT_NE(dialog, nullptr);
    // The buttons are named in the order of the captions: button1 goes with text1, which is
    // "Share", button2 with the email and button3 with the photos.
    click(dialog, "button1");
    ASSERT_EQ(sent(kShareAction).size(), 1u);
    const std::string share = sent(kShareAction)[0];
    // rfind with a start of 0 can match only at the beginning, so this is a test for a prefix.
    EXPECT_EQ(share.rfind("ostrel-lacquara|", 0), 0u) << share;
    // Only the file name is compared, which keeps the test independent of the folder the picture
    // is saved in.
    EXPECT_NE(share.find("screenshot.jpg|"), std::string::npos) << share;

    click(dialog, "button2");
    ASSERT_EQ(sent(kMailAction).size(), 1u);
    const std::string mail = sent(kMailAction)[0];
    const std::string body =
        "|Lacquara!|Look at the best app for you! \n\nIt's the funnest game for kids.\n\n"
        "Here is a link to Lacquara: https://play.google.com/store/apps/details?id=com.ostrel.lacquara|";
    // The fixed part is compared exactly up to its last separator. The search after it starts at
    // that length, so the screenshot must come behind the text and not somewhere within it.
    EXPECT_EQ(mail.substr(0, body.size()), body);
    EXPECT_NE(mail.find("screenshot.jpg", body.size()), std::string::npos) << "then the saved screenshot";

    // Capturing starts after the share and mail clicks, so the messages found belong to the photos
    // button.
    engine::LogCapture log;
    click(dialog, "button3");
    EXPECT_TRUE(log.contains("onSnapshotClick: Check Write External Storage Permission : Granted."));
    EXPECT_EQ(engine::JavaBridge::textsSentFor(5).size(), 1u) << "saved into the album";
    EXPECT_TRUE(sent(kPermissionRequestAction).empty());
}

TEST_F(SceneTemplateTest, SavingToPhotosWithoutPermissionAsksForIt) {
    KXSnapshotLayerJson* dialog = snapshot();
    ASSERT_NE(dialog, nullptr);
    // Set after the dialog is open, because the permission is asked for at the click.
    engine::JavaBridge::setActionAnswer(kPermissionAction, "N");
    engine::LogCapture log;
    click(dialog, "button3");
    // The repeated click must not ask for the permission a second time, hence the single request
    // below.
    click(dialog, "button3");  // within the 2 s of the photos button
    EXPECT_TRUE(log.contains("Check Write External Storage Permission : Not Granted. Request The Permission."));
    EXPECT_EQ(sent(kPermissionRequestAction).size(), 1u);
    // Without the permission the click ends with the request; nothing is sent to the album.
    EXPECT_TRUE(engine::JavaBridge::textsSentFor(5).empty());
}

TEST_F(SceneTemplateTest, TheInfoDialogShowsItsCaptionsAndItsEntriesReachTheShell) {
    scene->initPopupMenu();
    scene->onPopupMenuClick(scene->getPopupMenu()->getButtonByTag(PBase::kTagMenuRate), nullptr);
    runFor(0.5);
    KXModalDialog* dialog = shownDialog<KXModalDialog>();
    ASSERT_NE(dialog, nullptr);
    auto* layout = dynamic_cast<ZQLayerJson*>(dialog->getContentNode());
    ASSERT_NE(layout, nullptr);
    const struct {
        const char* entry;
        const char* caption;
    } entries[] = {{"contact_us", "Contact us"}, {"like_us", "Like us"}, {"rate_us", "Rate us"}};
    for (const auto& e : entries) {
        // Each caption is a label named "text" inside its entry, so it is found through the entry
        // and not through the layout.
        auto* text = dynamic_cast<engine::Label*>(layout->getSubNode(e.entry)->getChildByName("text"));
        ASSERT_NE(text, nullptr) << e.entry;
        EXPECT_EQ(text->getString(), e.caption);
    }
    EXPECT_EQ(layout->getSubNode("close")->getTag(), KXModalDialog::kTagCloseButton);

    const auto press = [layout](const char* name) {
        // Triggers the entry's own click handling without a touch, so the whole way from the
        // layout to the shell is covered, but not the hit test.
        layout->getSubBase(name)->doEventClick(layout->getSubNode(name), nullptr);
    };
    press("contact_us");
    EXPECT_EQ(sent(kMailAction),
              std::vector<std::string>{"support@ostrel.example|Feedback about Lacquara! (Android) V1.0.0"});
    press("like_us");
    EXPECT_EQ(sent(1), std::vector<std::string>{"https://www.ostrel.example/"});
    press("rate_us");
    EXPECT_EQ(sent(23), std::vector<std::string>{",,market://details?id=com.ostrel.lacquara,0"});
    press("close");
    // The dialog stays in the scene for the delay after its close; the 0.05 s passes the moment of
    // removal. The layout belongs to the dialog and is not used after this.
    runFor(KXModalDialog::kRemoveDelay + 0.05);
    EXPECT_EQ(shownDialog<KXModalDialog>(), nullptr);
}

TEST_F(SceneTemplateTest, ACaptionLargerThanItsRoomIsScaledDownToFit) {
    // The table written here has a single entry, a caption too long for its room. The other
    // captions are therefore missing, which the last check makes use of.
    _scope->writeTable(
        "configXml/MessageTemplate.xml",
        R"(<MessageTemplate Key="info:contact_us" Text="Write to us about anything at all, any time you like"/>)");
    // Drops the table already loaded, so that the dialog reads the one just written. The same call
    // at the end keeps this test's captions from staying loaded for later tests.
    ConfigDataTemplateXml<MessageTemplate>::Release();
    scene->showInfoDialog();
    auto* layout = dynamic_cast<ZQLayerJson*>(shownDialog<KXModalDialog>()->getContentNode());
    ASSERT_NE(layout, nullptr);
    const Node* room = layout->getSubNode("text_limited");
    auto* text = static_cast<engine::Label*>(layout->getSubNode("contact_us")->getChildByName("text"));
    // Both axes carry the same factor below 1, so the text shrinks without being distorted.
    EXPECT_LT(text->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(text->getScaleX(), text->getScaleY());
    // The content size does not include the label's own scale, so it is multiplied in here. The
    // 0.01 allows for rounding where the text fills its room exactly.
    EXPECT_LE(text->getContentSize().width * text->getScaleX(), room->getContentSize().width + 0.01f);
    EXPECT_LE(text->getContentSize().height * text->getScaleY(), room->getContentSize().height + 0.01f);
    auto* short_text = static_cast<engine::Label*>(layout->getSubNode("rate_us")->getChildByName("text"));
    EXPECT_FLOAT_EQ(short_text->getScaleX(), 1.0f) << "a caption missing from the table is empty and fits";
    ConfigDataTemplateXml<MessageTemplate>::Release();
}

TEST_F(SceneTemplateTest, TheBannerPlaceholderPushesOnlyTheEdgeLayerOnItsSide) {
    // The answer gives the banner's size, and its 100 is the height checked below.
    engine::JavaBridge::setActionAnswer(102, "{720,100}");
    struct Case {
        bool top;
        float shownY;
        float hiddenY;
        Vec2 shiftA;
        Vec2 shiftB;
    };
    // The y values fit the banner's upper edge: shown at the bottom it covers 0 to 100, at the top
    // 1180 to 1280. Hidden, it lies 5 beyond the screen, with its upper edge at -5 or its lower
    // edge at 1285. The edge layer on that side moves by 110, the height and 10 more; the other
    // stays.
    const Case cases[] = {
        {false, 100, -5, Vec2::ZERO, Vec2(0, 110)},
        {true, 1280, 1385, Vec2(0, -110), Vec2::ZERO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top ? "at the top" : "at the bottom");
        Common::showAds(c.top);
        // The banner has to start hidden, so that the change to "Y" further down is what brings it
        // in.
        engine::JavaBridge::setActionAnswer(57, "N");
        // Each case uses a scene of its own, created after the side is chosen.
        TemplateScene* own = PBase::createSceneObject<TemplateScene>(nullptr);
        director()->replaceScene(SceneManager::createSceneWith(own));
        step();
        own->initAdsBanner();
        engine::LayerColor* banner = own->getAdsBanner();
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(banner->getLocalZOrder(), PBase::kAdsBannerZOrder);
        EXPECT_FLOAT_EQ(banner->getContentSize().height, 100);
        // The starting place is the same for both sides; only after being shown once does the
        // bottom banner hide below the screen.
        EXPECT_FLOAT_EQ(banner->getPosition().y, 1385) << "just above the screen";
        // The layers' resting places are kept so that the shifts are compared relative to them,
        // and so that hiding can be checked to undo them completely.
        const Vec2 a = own->getEdgeLayerA()->getPosition();
        const Vec2 b = own->getEdgeLayerB()->getPosition();

        // Nothing is called on the scene after the answer changes, so it has to notice the change
        // by itself. The 0.45 s covers both that and the movement.
        engine::JavaBridge::setActionAnswer(57, "Y");
        runFor(0.45);
        EXPECT_TRUE(own->isAdsBannerShown());
        EXPECT_FLOAT_EQ(banner->getPosition().y, c.shownY);
        EXPECT_EQ(own->getEdgeLayerA()->getPosition(), a + c.shiftA);
        EXPECT_EQ(own->getEdgeLayerB()->getPosition(), b + c.shiftB);

        engine::JavaBridge::setActionAnswer(57, "N");
        runFor(0.45);
        EXPECT_FALSE(own->isAdsBannerShown());
        EXPECT_FLOAT_EQ(banner->getPosition().y, c.hiddenY);
        EXPECT_EQ(own->getEdgeLayerA()->getPosition(), a);
        EXPECT_EQ(own->getEdgeLayerB()->getPosition(), b);
    }
}

TEST_F(SceneTemplateTest, AlertTipsShowOneAtATimeTheLastAddedFirst) {
    std::vector<std::string> shown;
    std::vector<RecordingTip*> tips;
    for (const char* name : {"A", "B", "C"}) {
        auto* tip = new RecordingTip(name, shown);
        tip->init();
        // Gives up the reference from new, which leaves the scene to hold the tip; the pointers in
        // the list own nothing.
        tip->autorelease();
        scene->addAlertTip(tip);
        tips.push_back(tip);
        EXPECT_EQ(tip->getLocalZOrder(), PBase::kAlertZOrder);
    }
    // Only the newest tip may show. The others wait, because C has kept its done function without
    // running it.
    scene->showTipsOneByOne();
    EXPECT_EQ(shown, std::vector<std::string>{"C"});
    // Finishing a tip shows the next one within the same call, so the list can be compared without
    // a step of the clock.
    tips[2]->done();
    // The extra parentheses keep the macro from splitting the braced list at its comma; the list
    // with one entry above does not need them.
    EXPECT_EQ(shown, (std::vector<std::string>{"C", "B"}));
    tips[1]->done();
    // A is the last one, so finishing it shows nothing more and leaves no tip in the scene's
    // count.
    tips[0]->done();
    EXPECT_EQ(shown, (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(scene->getAlertTipCount(), 0u);
}

}  // namespace
