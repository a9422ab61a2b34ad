// The sample pack's story screens: every stage item and speaker place holds the children the
// screens find under it, the unlock list has its entry template, and every picture the
// Dialogue table names is in the pack.
#include "config/ChapterTables.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/widgets/ZQLayer.h"
#include "framework/widgets/ZQScrollLayer.h"

#include "support/ConfigTestScope.h"
#include "support/GLTest.h"

#include "engine/base/RefPtr.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Loads the pack's layouts and tables themselves and checks them by child name, so a renamed or
// dropped child fails here and not later inside a screen. Two tests walk node trees with path();
// the third walks the Dialogue rows and asks the file system for each picture they name.
class ChapterPackTest : public salon_test::GLNodeTest {
protected:
    // Goes down one level for each name. Once a child is not found the node stays null and the
    // remaining names are passed over, so a broken path gives null and not a crash; a null start
    // gives null too.
    static engine::Node* path(engine::Node* node, std::initializer_list<const char*> names) {
        for (const char* name : names) node = node ? node->getChildByName(name) : nullptr;
        return node;
    }
    salon_test::ConfigTestScope scope;
};

TEST_F(ChapterPackTest, EveryStageItemHoldsItsMarks) {
    engine::RefPtr<ZQLayerJsonEx> map(ZQLayerJsonEx::create("game/json/NailChapter.json"));
    ASSERT_NE(map.get(), nullptr);
    // The layout numbers its items from 1, so the names asked for run from "chapter1" to
    // "chapter10".
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        engine::Node* item = map->getSubSprite(("chapter" + std::to_string(i)).c_str());
        ASSERT_NE(item, nullptr);
        for (const char* star : {"star1", "star2", "star3"}) EXPECT_NE(path(item, {"chapter_bg", star, "yes"}), nullptr);
        for (const char* mark : {"graphic", "style", "story"}) EXPECT_NE(path(item, {"chapter_bg", "bg_num", mark}), nullptr);
        // The cast gives null both for a missing child and for one of another type, so this one
        // check covers presence and type.
        EXPECT_NE(dynamic_cast<engine::Label*>(path(item, {"chapter_bg", "num"})), nullptr);
        EXPECT_NE(path(item, {"new"}), nullptr);
        EXPECT_NE(path(item, {"no_open"}), nullptr);
        EXPECT_NE(dynamic_cast<ZQLayer*>(path(item, {"flash_layer"})), nullptr);
        EXPECT_NE(dynamic_cast<engine::Sprite*>(path(item, {"flash_layer", "flash"})), nullptr);
    }
}

TEST_F(ChapterPackTest, EverySpeakerPlaceHoldsItsFigureAndBubble) {
    engine::RefPtr<ZQLayerJsonEx> speak(ZQLayerJsonEx::create("game/json/Nailspeak.json"));
    ASSERT_NE(speak.get(), nullptr);
    for (const char* place : {"person1", "person2", "person3"}) {
        SCOPED_TRACE(place);
        engine::Node* speaker = speak->getSubLayer(place);
        ASSERT_NE(speaker, nullptr);
        for (const char* figure : {"person", "phiz", "hair", "earring"}) EXPECT_NE(path(speaker, {figure}), nullptr);
        EXPECT_NE(path(speaker, {"bg_new", "name_bg"}), nullptr);
        // The texts must be labels, not just nodes of the right name, hence the casts here and on
        // "content".
        EXPECT_NE(dynamic_cast<engine::Label*>(path(speaker, {"bg_new", "name"})), nullptr);
        EXPECT_NE(dynamic_cast<engine::Label*>(path(speaker, {"bg_new", "content"})), nullptr);
        EXPECT_NE(path(speaker, {"bg_new", "continue"}), nullptr);
    }
    engine::RefPtr<ZQLayerJsonEx> unlock(ZQLayerJsonEx::create("game/json/Nailunlock.json"));
    ZQScrollLayer* list = unlock->getSubScrollLayer("item_layer");
    ASSERT_NE(list, nullptr);
    // Stops the test unless there is exactly one entry, which also keeps getItem(0) below within
    // range.
    ASSERT_EQ(list->getItemCount(), 1) << "the entry template";
    for (const char* part : {"icon", "unlock", "unlock_add", "have"}) {
        EXPECT_NE(list->getItem(0)->getContentNode()->getChildByName(part), nullptr) << part;
    }
}

TEST_F(ChapterPackTest, EveryPictureOfTheDialoguesIsInThePack) {
    Dialogue::InitData();
    // Without this an empty table would let the loop run zero times and the test would pass having
    // checked nothing.
    ASSERT_FALSE(ConfigDataTemplateXml<Dialogue>::all().empty());
    for (const auto& entry : ConfigDataTemplateXml<Dialogue>::all()) {
        const Dialogue& line = *entry.second;
        for (const std::string* file :
             {&line.npcId, &line.npcEmoji, &line.npcEmoji2, &line.npcEmoji3, &line.nailPictrue, &line.bg}) {
            // An empty column means that the line names no picture there, so only filled columns
            // are looked up.
            if (!file->empty()) {
                EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(*file)) << line.Key << ": " << *file;
            }
        }
    }
}

}  // namespace
