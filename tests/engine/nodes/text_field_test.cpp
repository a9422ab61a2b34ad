// The text field: the placeholder until text is typed (read back from the drawing), the
// focus taken by a tap inside and lost by a tap outside, and typed text that is cut at the
// maximum length, loses control characters and is refused when it is not UTF-8.
#include "engine/events/InputInjector.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/TextField.h"
#include "engine/renderer/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include "support/GLTest.h"
#include "support/NodeTestSupport.h"
#include "support/PackScope.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class TextFieldTest : public salon_test::GLNodeTest {
protected:
    // The position is fixed because the tap test aims at it. The label starts empty, so what is
    // drawn at first can only come from the placeholder.
    TextField* make(const std::string& placeholder) {
        Label* label = Label::createWithTTF("", "fonts/DejaVuSans.ttf", 24);
        TextField* field = TextField::create(label, placeholder, Size(200, 40));
        field->setPosition(Vec2(360, 640));
        return field;
    }
    // Dark pixels of a 200 x 40 drawing of the field, and reddish ones.
    struct Ink {
        int dark = 0, red = 0;
    };
    // Moves the field to the middle of a 200 x 40 image, draws it on white and counts the pixels.
    // Afterwards the field goes to make()'s position, not to wherever it stood before.
    Ink inkOf(TextField* field) {
        field->setPosition(Vec2(100, 20));
        RefPtr<Image> image = salon_test::renderToImage(field, 200, 40, Color4F(1, 1, 1, 1));
        field->setPosition(Vec2(360, 640));
        Ink ink;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 200; ++x) {
                const Color4B p = salon_test::pixelAt(*image, x, y);
                // The two tests cannot both hold for one pixel. Placeholder red (230, 40, 40)
                // fails the first on its red part, and black text fails the second. A half-blended
                // red edge, about (242, 147, 147), counts as neither.
                if (p.r < 128 && p.g < 128) ++ink.dark;
                if (p.r > 180 && p.g < 120) ++ink.red;
            }
        }
        return ink;
    }
    salon_test::PackScope pack;
};

TEST_F(TextFieldTest, ShowsThePlaceholderInItsColourUntilTextIsTyped) {
    TextField* field = make("Name");
    field->setPlaceholderColor(Color3B(230, 40, 40));
    field->setTextColor(Color3B(0, 0, 0));
    Ink placeholder = inkOf(field);
    EXPECT_GT(placeholder.red, 20) << "the placeholder in red";
    EXPECT_EQ(placeholder.dark, 0);
    field->setString("Mia");
    Ink typed = inkOf(field);
    EXPECT_GT(typed.dark, 20) << "the text in black";
    EXPECT_EQ(typed.red, 0);
    field->setString("");
    EXPECT_GT(inkOf(field).red, 20) << "empty again: the placeholder";
}

TEST_F(TextFieldTest, ATapFocusesAndTheKeyboardsTextGoesToTheFocusedField) {
    Scene* scene = Scene::create();
    TextField* first = make("first");
    TextField* second = make("second");
    // make() puts both fields on the same spot. Moving this one 340 units away keeps the 40 unit
    // high fields apart, so each tap has one target.
    second->setPosition(Vec2(360, 300));
    scene->addChild(first);
    scene->addChild(second);
    director()->runWithScene(scene);
    step();
    int changes = 0;
    // Counts changes of the first field only. "Ann" arrives as one change, not three, and "Bo"
    // goes to the other field, so the total stays at 1.
    first->setOnChanged([&](TextField*) { ++changes; });
    EXPECT_FALSE(input::text("lost")) << "no field focused";
    input::tap(1, Vec2(360, 640));
    ASSERT_TRUE(first->isAttached());
    EXPECT_TRUE(input::text("Ann"));
    input::tap(1, Vec2(360, 300));
    EXPECT_TRUE(second->isAttached());
    EXPECT_FALSE(first->isAttached());
    EXPECT_TRUE(input::text("Bo"));
    EXPECT_EQ(first->getString(), "Ann");
    EXPECT_EQ(second->getString(), "Bo");
    EXPECT_EQ(changes, 1);
    input::tap(1, Vec2(50, 50));
    EXPECT_EQ(TextField::focused(), nullptr) << "a tap elsewhere";
    // The tap before this cleared the focus, so it is taken again here, without a tap. Otherwise
    // the check after the removal would pass with nothing to let go.
    second->attachWithIME();
    second->removeFromParent();
    EXPECT_EQ(TextField::focused(), nullptr) << "a field leaving the stage lets go";
}

TEST_F(TextFieldTest, TypedTextIsCutCleanedAndCheckedAsUtf8) {
    TextField* field = make("");
    field->setMaxLength(5);
    // The rows run in order on one field, so each expected text builds on the row before.
    struct Case {
        std::string typed;
        bool taken;
        std::string after;
    };
    const Case cases[] = {
        {"a\nb\tc", true, "abc"},                 // control characters dropped
        {"\xc3\xa9\xc3\xa9\xc3\xa9", true, "abc\xc3\xa9\xc3\xa9"},  // cut at 5 characters, whole ones
        {"z", false, "abc\xc3\xa9\xc3\xa9"},      // full
    };
    // "abc" leaves room for two of the three accented letters, which makes 5 characters in 7
    // bytes. "z" then finds no room, and insertText() returns false.
    for (const Case& c : cases) {
        EXPECT_EQ(field->insertText(c.typed), c.taken);
        EXPECT_EQ(field->getString(), c.after);
    }
    // Removes both bytes of the last letter. That leaves 4 of 5 characters, so the refusal below
    // cannot come from a full field.
    field->deleteBackward();
    EXPECT_EQ(field->getString(), "abc\xc3\xa9");
    EXPECT_FALSE(field->insertText("\xc3\x28")) << "not UTF-8: refused whole";
    EXPECT_EQ(field->getString(), "abc\xc3\xa9");
    // A lower limit also cuts text already held, here from 4 characters to 2.
    field->setMaxLength(2);
    EXPECT_EQ(field->getString(), "ab");
}

}  // namespace
