// The sign-in reward pop-up: one reward on the layout's icon, two and three as copies 150
// apart centred on it in text order of the goods ids (a goods id given twice keeps its first
// amount), drawn; taps before the panel has faded in do nothing, after it one removes it.
#include "game/sign/SignAwardView.h"

#include "game/sign/SignBoardsFixture.h"

#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSpriteImageView.h"

#include "engine/nodes/Label.h"
#include "engine/renderer/TextureCache.h"

namespace {

using salon_test::SignBoardsTest;

// The helpers find nodes by their layout names: "gold_icon" for the template, "reward_num" for the
// amount.
class SignAwardViewTest : public SignBoardsTest {
protected:
    // The callback stores the view through a reference to a local, so reply() has to run it before
    // returning. A null view is reported but still handed back, because gtest's ASSERT macros
    // cannot be used in a function that returns a value.
    SignAwardView* open(const std::string& rewards) {
        SignAwardView* view = nullptr;
        reply(rewards, [&view](const engine::JsonNode& data) { view = SignAwardView::showView(data); });
        EXPECT_NE(view, nullptr);
        return view;
    }
    static ZQSprite* templateIcon(SignAwardView* view) { return view->getLayout()->getSubSprite("gold_icon"); }
    // A null node, a missing child and a child that is no label all give "(none)", which stays
    // distinct from "", the amount of an untouched template.
    static std::string textOf(engine::Node* node) {
        auto* label = node ? dynamic_cast<engine::Label*>(node->getChildByName("reward_num")) : nullptr;
        return label ? label->getString() : "(none)";
    }
    // The sprite shows the picture's texture.
    static bool shows(engine::Node* node, const std::string& picture) {
        // Textures are compared by pointer, which relies on the cache giving one texture per
        // picture. The null test comes first so that a sprite without a texture cannot match a
        // picture that failed to load.
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        return sprite && sprite->getTexture() &&
               sprite->getTexture() == engine::TextureCache::getInstance()->addImage(picture);
    }
};

TEST_F(SignAwardViewTest, OneTwoAndThreeRewardsStandCentredOnTheIconInTextOrder) {
    // With n copies the first stands at -(n - 1) * 75: -75 for two, -150 for three. The last row
    // names "1001" twice, so it makes two copies, not three, and the 9 is dropped.
    const struct Case {
        const char* rewards;
        std::vector<float> offsets;          // of the copies from the template, in order
        std::vector<std::string> amounts;    // of the copies (one reward: the template's)
        std::vector<std::string> icons;
    } cases[] = {
        {R"({"1006": 3})", {}, {"3"}, {"game/ui/icon/1006.png"}},
        {R"({"1004": 20, "1002": 50})", {-75, 75}, {"50", "20"}, {"game/ui/icon/1002.png", "game/ui/icon/1004.png"}},
        {R"({"20701002": 1, "1006": 3, "1002": 50})", {-150, 0, 150}, {"50", "3", "1"},
         {"game/ui/icon/1002.png", "game/ui/icon/1006.png", "game/ui/icon/20701002.png"}},
        {R"({"1001": 5, "1002": 7, "1001": 9})", {-75, 75}, {"5", "7"}, {"game/ui/icon/1001.png", "game/ui/icon/1002.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rewards);
        SignAwardView* view = open(c.rewards);
        ZQSprite* icon = templateIcon(view);
        ASSERT_NE(icon, nullptr);
        const std::vector<engine::Node*>& copies = view->getCopies();
        // No offsets means one reward: the template itself then carries the amount and the
        // picture.
        if (c.offsets.empty()) {
            EXPECT_TRUE(copies.empty());
            EXPECT_EQ(textOf(icon), c.amounts[0]);
            EXPECT_TRUE(shows(icon, c.icons[0]));
        } else {
            // Stops the test before the loop could index past the expected lists.
            ASSERT_EQ(copies.size(), c.offsets.size());
            for (size_t k = 0; k < copies.size(); ++k) {
                EXPECT_FLOAT_EQ(copies[k]->getPositionX() - icon->getPositionX(), c.offsets[k]) << k;
                EXPECT_FLOAT_EQ(copies[k]->getPositionY(), icon->getPositionY());
                EXPECT_EQ(copies[k]->getParent(), icon->getParent());
                EXPECT_EQ(textOf(copies[k]), c.amounts[k]) << k;
                // A copy holds its picture on a "gold_icon" child, while its amount label hangs
                // directly under the copy.
                EXPECT_TRUE(shows(copies[k]->getChildByName("gold_icon"), c.icons[k])) << k;
            }
            EXPECT_EQ(textOf(icon), "") << "the template keeps its empty amount";
        }
        view->removeFromParent();
    }
}

TEST_F(SignAwardViewTest, TheIconsAreDrawnWhereTheyStand) {
    SignAwardView* view = open(R"({"1002": 50, "1006": 3})");
    runFor(1.0f);
    engine::Node* left = view->getCopies()[0]->getChildByName("gold_icon");
    // The same point is read twice with only the icon's visibility changed, so the colour
    // difference comes from the icon.
    const engine::Color4B shown = drawnAt(left, 0.5f, 0.93f);  // the icon's rim
    left->setVisible(false);
    const engine::Color4B hidden = drawnAt(left, 0.5f, 0.93f);
    EXPECT_GT(std::abs(shown.r - hidden.r) + std::abs(shown.g - hidden.g) + std::abs(shown.b - hidden.b), 60)
        << "the diamond's icon is drawn on its copy";
}

TEST_F(SignAwardViewTest, ATapClosesItOnlyOnceThePanelHasFadedIn) {
    SignAwardView* view = open(R"({"1001": 100})");
    // The second tap takes the view off its parent; this reference keeps it alive for the
    // getParent() check after that, and release() below balances it.
    view->retain();
    auto* bg = view->getLayout()->getSubImageView("bg");
    ASSERT_NE(bg, nullptr);
    runFor(0.3f);
    EXPECT_FALSE(view->isClosable());
    salon_test::BarTest::tapNode(bg->nodeInstance());
    runFor(0.1f);
    EXPECT_NE(view->getParent(), nullptr) << "a tap at 0.3 s does nothing";
    // Brings the total to at least 0.7 s, after the fade-in.
    runFor(0.3f);
    EXPECT_TRUE(view->isClosable());
    salon_test::BarTest::tapNode(bg->nodeInstance());
    runFor(0.1f);
    EXPECT_EQ(view->getParent(), nullptr);
    view->release();
}

}  // namespace
