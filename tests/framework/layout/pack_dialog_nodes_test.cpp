// The sample pack's layouts of the common dialogs hold every node their code binds, of the
// kind it binds it as (a node of another kind is as good as missing), and every goods row
// has its icon.
#include "config/GoodsTables.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSpriteImageView.h"
#include "framework/widgets/ZQScrollLayer.h"

#include "support/ConfigTestScope.h"
#include "support/GLTest.h"

#include "engine/base/RefPtr.h"
#include "engine/nodes/Label.h"
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

enum class Kind { Label, Sprite, ImageView, Layer, Scroll };

struct NodeRow {
    const char* file;
    const char* node;
    Kind kind;
    const char* parent;  // the node's parent by name, or null when any parent will do
};

const NodeRow kNodes[] = {
    {"Nailpopup", "text", Kind::Label, nullptr},
    {"Nailpopup", "Text_5", Kind::Label, nullptr},
    {"Nailpopup", "Text_2", Kind::Label, "button_cancel"},
    {"Nailpopup", "Text_3", Kind::Label, "button_confirm"},
    {"Nailpopup", "button_cancel", Kind::Sprite, nullptr},
    {"Nailpopup", "button_confirm", Kind::Sprite, nullptr},
    {"Nailpopup", "button_confirm2", Kind::Sprite, nullptr},
    {"NailReconnect", "theme", Kind::Label, nullptr},
    {"NailReconnect", "text", Kind::Label, nullptr},
    {"NailReconnect", "Text_3", Kind::Label, "button_confirm2"},
    {"NailReconnect", "button_confirm2", Kind::Sprite, nullptr},
    {"Nailrateus", "button_no", Kind::Sprite, nullptr},
    {"Nailrateus", "button_yes", Kind::Sprite, nullptr},
    {"Nailaward", "bg_night", Kind::Sprite, nullptr},
    {"Nailaward", "bg_icon", Kind::Sprite, nullptr},
    {"Nailaward", "icon", Kind::Sprite, "bg_icon"},
    {"Nailaward", "num", Kind::Label, "bg_icon"},
    {"Nail_levelup", "bg", Kind::ImageView, nullptr},
    {"Nail_levelup", "level_old", Kind::Label, nullptr},
    {"Nail_levelup", "level_new", Kind::Label, nullptr},
    {"Nail_levelup", "num1", Kind::Label, nullptr},
    {"Nail_levelup", "num2", Kind::Label, nullptr},
    {"Nail_levelup", "reward_num", Kind::Label, nullptr},
    {"Nail_levelup", "flash_layer", Kind::Layer, nullptr},
    {"Nail_levelup", "close", Kind::Sprite, nullptr},
    {"Nail_levelup", "up_bg", Kind::ImageView, nullptr},
    {"GMuse", "center_layer", Kind::Scroll, nullptr},
    {"GMuse", "icon_bg_1", Kind::Sprite, nullptr},
    {"GMuse", "icon_bg_2", Kind::Sprite, nullptr},
    {"GMuse", "icon_bg_3", Kind::Sprite, nullptr},
    {"GMuse", "icon_bg_4", Kind::Sprite, nullptr},
    {"GMuse", "icon", Kind::Sprite, "icon_bg_1"},
    {"GMuse", "num", Kind::Label, "icon_bg_1"},
};

engine::Node* ofKind(ZQLayerJson& layout, const char* name, Kind kind) {
    switch (kind) {
        case Kind::Label: return layout.getSubLabel(name);
        case Kind::Sprite: return layout.getSubSprite(name);
        case Kind::ImageView: return layout.getSubImageView(name);
        case Kind::Layer: return layout.getSubLayer(name);
        case Kind::Scroll: return layout.getSubScrollLayer(name);
    }
    return nullptr;
}

class PackDialogNodesTest : public salon_test::GLNodeTest {
protected:
    salon_test::ConfigTestScope scope;
};

TEST_F(PackDialogNodesTest, EachDialogLayoutHasTheNodesItsCodeBinds) {
    for (const NodeRow& row : kNodes) {
        const std::string file = std::string("game/json/") + row.file + ".json";
        engine::RefPtr<ZQLayerJsonEx> layout(ZQLayerJsonEx::create(file.c_str()));
        ASSERT_NE(layout.get(), nullptr) << file;
        engine::Node* node = ofKind(*layout, row.node, row.kind);
        EXPECT_NE(node, nullptr) << file << ": " << row.node;
        if (node && row.parent) {
            ASSERT_NE(node->getParent(), nullptr) << row.node;
            EXPECT_EQ(node->getParent()->getName(), row.parent) << file << ": " << row.node;
        }
    }
}

TEST_F(PackDialogNodesTest, TheDeveloperPanelsListHasItsRowTemplateAsFirstItem) {
    engine::RefPtr<ZQLayerJsonEx> layout(ZQLayerJsonEx::create("game/json/GMuse.json"));
    ASSERT_NE(layout.get(), nullptr);
    ZQScrollLayer* list = layout->getSubScrollLayer("center_layer");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getItemCount(), 1);
}

TEST_F(PackDialogNodesTest, EveryGoodsRowHasItsIcon) {
    ASSERT_FALSE(ConfigDataTemplateXml<Item>::all().empty());
    for (const auto& entry : ConfigDataTemplateXml<Item>::all()) {
        EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(entry.second->icon)) << entry.first;
    }
}

}  // namespace
