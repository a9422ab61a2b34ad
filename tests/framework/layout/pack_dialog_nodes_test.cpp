// The sample pack's layouts of the common dialogs, the bar and the scenes hold every node their
// code binds, of the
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
#include "engine/nodes/ParticleSystem.h"
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Selects the typed getter that ofKind calls for a row. Sprite and ImageView are kept apart
// because the layout has a getter for each: in NailFixed, theme is listed as a Sprite and
// button_set as an ImageView. A new value here needs its own case in ofKind, or its rows come back
// null and fail.
enum class Kind { Label, Sprite, ImageView, Layer, Scroll, Particle };

// One expectation about one layout: the named node can be had through the getter for its kind and,
// if a parent is given, hangs directly under it.
struct NodeRow {
    // Bare file name. The test puts "game/json/" before it and ".json" after it, so "Nailpopup"
    // opens game/json/Nailpopup.json. The capitals differ from layout to layout (Nailpopup,
    // NailFixed), and on a case-sensitive file system they have to match the file on disk.
    const char* file;
    // Spelled as the layout spells it, odd forms such as dowm_bg included. Changing the spelling
    // here alone would make the lookup miss the node.
    const char* node;
    // The kind belongs to the pair of file and node, not to the name: item_layer is an ImageView
    // in Nailshoppingmall, a Layer in Nailsevenday and a Scroll in Nailunlock.
    Kind kind;
    const char* parent;  // the node's parent by name, or null when any parent will do
};

// Rows that name a parent do so mostly for names that could occur in several places: GMuse has
// icon_bg_1 to icon_bg_4, and its "icon" row demands that the node found by that name is the one
// under icon_bg_1. Similar names can be different nodes, as with content_layer (Scroll) and
// contentLayer (Layer) in Nailshoppingmall, so neither row replaces the other. The array has no
// written size and the test walks all of it, so adding a row is enough to have it checked.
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
    {"NailFixed", "energy_layer", Kind::Layer, "bg_up_layer"},
    {"NailFixed", "num_energy", Kind::Label, "energy_layer"},
    {"NailFixed", "energy_Particle", Kind::Particle, "energy_layer"},
    {"NailFixed", "gold_layer", Kind::Layer, "bg_up_layer"},
    {"NailFixed", "num_gold", Kind::Label, "gold_layer"},
    {"NailFixed", "gold_Particle", Kind::Particle, "gold_layer"},
    {"NailFixed", "gem_layer", Kind::Layer, "bg_up_layer"},
    {"NailFixed", "num_gem", Kind::Label, "gem_layer"},
    {"NailFixed", "gem_Particle", Kind::Particle, "gem_layer"},
    {"NailFixed", "ticket_layer", Kind::Layer, "bg_up_layer"},
    {"NailFixed", "ticket_num", Kind::Label, "ticket_layer"},
    {"NailFixed", "ticket_Particle", Kind::Particle, "ticket_layer"},
    {"NailFixed", "moneyA_layer", Kind::Layer, "bg_up_layer"},
    {"NailFixed", "moneyA_num", Kind::Label, "moneyA_layer"},
    {"NailFixed", "moneyA_Particle", Kind::Particle, "moneyA_layer"},
    {"NailFixed", "bg_up_layer", Kind::Layer, nullptr},
    {"NailFixed", "bg_down_layer", Kind::Layer, nullptr},
    {"NailFixed", "theme", Kind::Sprite, nullptr},
    {"NailFixed", "button_set", Kind::ImageView, nullptr},
    {"NailFixed", "button_back", Kind::ImageView, nullptr},
    {"NailFixed", "level", Kind::Label, "button_set"},
    {"NailFixed", "name", Kind::Label, "button_set"},
    {"NailFixed", "icon_home", Kind::ImageView, "bg_down_layer"},
    {"NailFixed", "icon_com", Kind::ImageView, "bg_down_layer"},
    {"NailFixed", "icon_story", Kind::ImageView, "bg_down_layer"},
    {"NailFixed", "icon_bou", Kind::ImageView, "bg_down_layer"},
    {"NailFixed", "icon_studio", Kind::ImageView, "bg_down_layer"},
    {"NailFilter", "style_layer", Kind::Scroll, nullptr},
    {"NailFilter", "tag_layer", Kind::Scroll, nullptr},
    {"NailFilter", "button_style", Kind::Sprite, nullptr},
    {"NailFilter", "button_tag", Kind::Sprite, nullptr},
    {"NailFilter", "button_submit", Kind::Sprite, nullptr},
    {"NailFilter", "style_bg1", Kind::Sprite, nullptr},
    {"NailFilter", "style_bg2", Kind::Sprite, nullptr},
    {"NailFilter", "style_bg3", Kind::Sprite, nullptr},
    {"NailFilter", "tag_1", Kind::Sprite, nullptr},
    {"NailFilter", "tag_2", Kind::Sprite, nullptr},
    {"NailFilter", "tag_3", Kind::Sprite, nullptr},
    {"NailFilter", "tag_4", Kind::Sprite, nullptr},
    {"NailFilter", "tag_5", Kind::Sprite, nullptr},
    {"NailFilter", "tag_6", Kind::Sprite, nullptr},
    {"NailFilter", "tag_7", Kind::Sprite, nullptr},
    {"NailFilter", "tag_8", Kind::Sprite, nullptr},
    {"NailFilter", "tag_9", Kind::Sprite, nullptr},
    {"NailFilter", "tag_10", Kind::Sprite, nullptr},
    {"NailFilter", "tag_11", Kind::Sprite, nullptr},
    {"NailFilter", "tag_12", Kind::Sprite, nullptr},
    {"NailFilter", "tag_13", Kind::Sprite, nullptr},
    {"NailFilter", "tag_14", Kind::Sprite, nullptr},
    {"NailFilter", "tag_15", Kind::Sprite, nullptr},
    {"NailFilter", "tag_16", Kind::Sprite, nullptr},
    {"NailFilter", "tag_17", Kind::Sprite, nullptr},
    {"NailFilter", "tag_18", Kind::Sprite, nullptr},
    {"NailFilter", "tag_19", Kind::Sprite, nullptr},
    {"NailFilter", "tag_20", Kind::Sprite, nullptr},
    {"NailFilter", "tag_21", Kind::Sprite, nullptr},
    {"Nailjump", "icon", Kind::Sprite, nullptr},
    {"Nailjump", "num", Kind::Label, nullptr},
    {"Nailjump", "button_layer", Kind::Scroll, nullptr},
    {"Nailjump", "unavailable_text", Kind::Label, nullptr},
    {"Nailjump", "star01", Kind::Sprite, nullptr},
    {"Nailjump", "star02", Kind::Sprite, nullptr},
    {"Nailjump", "star03", Kind::Sprite, nullptr},
    {"Nailjump", "star04", Kind::Sprite, nullptr},
    {"Nailjump", "star05", Kind::Sprite, nullptr},
    {"Nailhome", "button_chapter", Kind::Sprite, nullptr},
    {"Nailhome", "chapter_hint", Kind::Sprite, nullptr},
    {"NailChapter", "name", Kind::Label, nullptr},
    {"NailChapter", "name2", Kind::Label, nullptr},
    {"NailChapter", "chaptername_bg", Kind::Sprite, nullptr},
    {"NailChapter", "left", Kind::Sprite, nullptr},
    {"NailChapter", "right", Kind::Sprite, nullptr},
    {"NailChapter", "people", Kind::Sprite, nullptr},
    {"NailChapter", "content_layer", Kind::Scroll, nullptr},
    {"NailSetting", "button_close", Kind::Sprite, nullptr},
    {"NailSetting", "GMuse", Kind::Sprite, nullptr},
    {"Nailshoppingmall", "button_package", Kind::Sprite, nullptr},
    {"Nailshoppingmall", "button_gems", Kind::Sprite, nullptr},
    {"Nailshoppingmall", "button_others", Kind::Sprite, nullptr},
    {"Nailshoppingmall", "content_layer", Kind::Scroll, nullptr},
    {"Nailshoppingmall", "contentLayer", Kind::Layer, nullptr},
    {"Nailshoppingmall", "contentLayer_2", Kind::Layer, nullptr},
    {"Nailshoppingmall", "item_layer", Kind::ImageView, nullptr},
    {"Nailshoppingmall", "money_bg", Kind::ImageView, nullptr},
    {"Nailshoppingmall", "gems_bg_time", Kind::ImageView, nullptr},
    {"Nailshoppingmall", "gems_bg", Kind::ImageView, nullptr},
    {"Nailshoppingmall", "free_bg", Kind::ImageView, nullptr},
    {"Nailmallbuy", "icon_buy", Kind::Sprite, nullptr},
    {"Nailmallbuy", "num_buy", Kind::Label, nullptr},
    {"Nailmallbuy", "icon_need", Kind::Sprite, nullptr},
    {"Nailmallbuy", "num_need", Kind::Label, nullptr},
    {"Nailmallbuy", "button_yes", Kind::Sprite, nullptr},
    {"Nailmallbuy", "button_no", Kind::Sprite, nullptr},
    {"Nailpackage", "pack_bg", Kind::Sprite, nullptr},
    {"Nailpackage", "theme", Kind::Label, nullptr},
    {"Nailpackage", "button_buy", Kind::Sprite, nullptr},
    {"Nailpackage", "num2", Kind::Label, "button_buy"},
    {"Nailpackage", "num_old", Kind::Label, nullptr},
    {"Nailpackage", "num_old_up", Kind::Sprite, nullptr},
    {"Nailpackage", "last", Kind::Sprite, nullptr},
    {"Nailpackage", "last_num", Kind::Label, nullptr},
    {"Nailpackage", "avi", Kind::Label, nullptr},
    {"Nailpackage", "avi_num", Kind::Label, nullptr},
    {"Nailpackage", "claimed", Kind::Sprite, nullptr},
    {"Nailpackage", "dowm_bg", Kind::Sprite, nullptr},
    {"Nailpackage", "time", Kind::Label, nullptr},
    {"Nailpackage", "item_bg", Kind::Sprite, nullptr},
    {"NailPromotion", "promotion_layer", Kind::Scroll, nullptr},
    {"NailPromotion", "adver", Kind::Sprite, nullptr},
    {"NailPromotion", "item_bg", Kind::Sprite, nullptr},
    {"NailPromotion", "button_confirm", Kind::Sprite, "item_bg"},
    {"Nailsevenday", "day1", Kind::Sprite, nullptr},
    {"Nailsevenday", "day6", Kind::Sprite, nullptr},
    {"Nailsevenday", "reward3", Kind::Sprite, nullptr},
    {"Nailsevenday", "award_icon", Kind::Sprite, "day1"},
    {"Nailsevenday", "text_num", Kind::Label, "day1"},
    {"Nailsevenday", "light", Kind::ImageView, "day1"},
    {"Nailsevenday", "next", Kind::Sprite, "light"},
    {"Nailsevenday", "claimed", Kind::Sprite, nullptr},
    {"Nailsevenday", "supply", Kind::Sprite, nullptr},
    {"Nailsevenday", "item_layer", Kind::Layer, nullptr},
    {"Nailsevenday", "awardBg", Kind::Sprite, "item_layer"},
    {"Nailsevenday", "Text_1", Kind::Label, nullptr},
    {"Nailsevenday", "Text_2", Kind::Label, nullptr},
    {"Nailsign", "day1", Kind::Sprite, nullptr},
    {"Nailsign", "day15", Kind::Sprite, nullptr},
    {"Nailsign", "new", Kind::ImageView, "day1"},
    {"Nailsign", "old", Kind::Sprite, "day1"},
    {"Nailsign", "claimed", Kind::Sprite, nullptr},
    {"Nailsign", "timeHeadLab", Kind::Label, nullptr},
    {"Nailsign", "timeLab", Kind::Label, nullptr},
    {"Nailsign", "text_login", Kind::Label, nullptr},
    {"Nailsignover", "bg", Kind::ImageView, nullptr},
    {"Nailsignover", "gold_icon", Kind::Sprite, nullptr},
    {"Nailsignover", "reward_num", Kind::Label, "gold_icon"},
    {"Nailsignover", "up_bg", Kind::Sprite, nullptr},
    {"Nailsignover", "flash_layer", Kind::Layer, nullptr},
    {"Nailsignover", "flash_bg", Kind::Sprite, "flash_layer"},
    {"Nailshop", "content_layer", Kind::Scroll, nullptr},
    {"Nailshop", "center_layer", Kind::Scroll, nullptr},
    {"Nailshop", "filter", Kind::ImageView, nullptr},
    {"Nailshop", "button_nail", Kind::ImageView, nullptr},
    {"Nailshop", "button_pattern", Kind::ImageView, nullptr},
    {"Nailshop", "button_chartlet", Kind::ImageView, nullptr},
    {"Nailshop", "button_jewelry", Kind::ImageView, nullptr},
    {"Nailshop", "button_nail01", Kind::Sprite, nullptr},
    {"Nailshop", "button_nail02", Kind::Sprite, nullptr},
    {"Nailshop", "button_nail03", Kind::Sprite, nullptr},
    {"Nailshop", "num_money", Kind::Label, "money_bg"},
    {"NailBuynum", "bg", Kind::ImageView, nullptr},
    {"NailBuynum", "num", Kind::Label, nullptr},
    {"NailBuynum", "num1", Kind::Label, nullptr},
    {"NailBuynum", "num2", Kind::Label, nullptr},
    {"NailBuynum", "button_minus", Kind::ImageView, nullptr},
    {"NailBuynum", "button_add", Kind::ImageView, nullptr},
    {"NailBuynum", "button_pay", Kind::Sprite, nullptr},
    {"NailBuynum", "icon", Kind::Sprite, nullptr},
    {"NailBuynum", "pay_icon", Kind::Sprite, nullptr},
    {"NailBuynum", "tag", Kind::Label, "tag_bg"},
    {"NailBuynum", "theme_style_4", Kind::Sprite, nullptr},
    {"Nailnote", "bg", Kind::ImageView, nullptr},
    {"Nailnote", "text", Kind::Label, nullptr},
    {"Nailnote", "num1", Kind::Label, nullptr},
    {"Nailnote", "icon", Kind::Sprite, nullptr},
    {"NailStudio", "content_layer", Kind::Scroll, nullptr},
    {"NailStudio", "design_layer", Kind::Layer, nullptr},
    {"NailStudio", "evolution_layer", Kind::Layer, nullptr},
    {"NailStudio", "synthesis_layer", Kind::Layer, nullptr},
    {"NailStudio", "dyeing_layer", Kind::Layer, nullptr},
    {"NailDesign", "bg", Kind::ImageView, nullptr},
    {"NailDesign", "content_layer", Kind::Scroll, nullptr},
    {"NailDesign", "center_layer", Kind::Scroll, nullptr},
    {"NailDesign", "filter", Kind::Sprite, nullptr},
    {"NailDesign", "button_pattern", Kind::ImageView, nullptr},
    {"NailDesign", "button_chartlet", Kind::ImageView, nullptr},
    {"NailDesign", "button_jewelry", Kind::ImageView, nullptr},
    {"NailDesignready", "bg", Kind::ImageView, nullptr},
    {"NailDesignready", "content_layer", Kind::Scroll, nullptr},
    {"NailDesignready", "item_icon", Kind::Sprite, nullptr},
    {"NailDesignready", "owned_num", Kind::Label, nullptr},
    {"NailDesignready", "cost_num", Kind::Label, nullptr},
    {"NailDesignready", "num", Kind::Label, nullptr},
    {"NailDesignready", "add", Kind::Sprite, nullptr},
    {"NailDesignready", "red_on", Kind::Sprite, nullptr},
    {"NailDesignready", "button_design", Kind::Sprite, nullptr},
    {"NailDesignready", "design_layer", Kind::Layer, nullptr},
    {"NailDesignready", "need_layer", Kind::Layer, "design_layer"},
    {"NailDesignready", "res_num", Kind::Label, "num_leyer"},
    {"NailSuccessfull", "bg", Kind::ImageView, nullptr},
    {"NailSuccessfull", "icon", Kind::Sprite, nullptr},
    {"NailSuccessfull", "light", Kind::Sprite, nullptr},
    {"NailSuccessfull", "num1", Kind::Label, nullptr},
    {"NailSuccessfull", "button_close", Kind::Sprite, nullptr},
    {"NailChapteropen", "bg_up_layer", Kind::ImageView, nullptr},
    {"NailChapteropen", "Text_chapter", Kind::Label, nullptr},
    {"NailChapteropen", "cast_num", Kind::Label, nullptr},
    {"NailChapteropen", "reward_layer", Kind::ImageView, nullptr},
    {"NailChapteropen", "reward_icon", Kind::ImageView, "reward_layer"},
    {"NailChapteropen", "reward_icon_3star", Kind::ImageView, nullptr},
    {"NailChapteropen", "button_star", Kind::ImageView, nullptr},
    {"NailChapteropen", "button_Mop", Kind::ImageView, nullptr},
    {"NailChapteropen", "button_times", Kind::ImageView, nullptr},
    {"NailChapteropen", "tips_layer", Kind::Layer, nullptr},
    {"NailChapteropen", "Sprite_1", Kind::Sprite, nullptr},
    {"NailChapteropen", "photo_frame", Kind::ImageView, nullptr},
    {"NailChapteropen", "style_bg", Kind::ImageView, nullptr},
    {"NailChapteropen", "star1", Kind::Sprite, nullptr},
    {"NailChapteropen", "star2", Kind::Sprite, nullptr},
    {"NailChapteropen", "star3", Kind::Sprite, nullptr},
    {"Nailunlock", "item_layer", Kind::Scroll, nullptr},
    {"Nailunlock", "text", Kind::Label, nullptr},
    {"Nailunlock", "hand_text", Kind::Label, nullptr},
    {"Nailunlock", "load", Kind::Sprite, nullptr},
    {"Nailunlock", "num", Kind::Label, nullptr},
    {"Nailunlock", "need_num", Kind::Label, nullptr},
    {"Nailunlock", "hand001", Kind::Sprite, nullptr},
    {"Nailunlock", "hand002", Kind::Sprite, nullptr},
    {"Nailunlock", "hand003", Kind::Sprite, nullptr},
    {"Nailunlock", "hand004", Kind::Sprite, nullptr},
    {"Nailunlock", "hand005", Kind::Sprite, nullptr},
    {"Nailspeak", "bg", Kind::Sprite, nullptr},
    {"Nailspeak", "bg_nail", Kind::Sprite, nullptr},
    {"Nailspeak", "person1", Kind::Layer, nullptr},
    {"Nailspeak", "person2", Kind::Layer, nullptr},
    {"Nailspeak", "person3", Kind::Layer, nullptr},
    {"Nailspeak", "skipPanel", Kind::Layer, nullptr},
    {"Nailstoryaward", "award_layer", Kind::Layer, nullptr},
    {"Nailstoryaward", "reward_bg", Kind::Sprite, "award_layer"},
    {"Nailstoryaward", "reward_icon", Kind::ImageView, nullptr},
    {"Nailstoryaward", "gold_icon", Kind::Sprite, "reward_icon"},
    {"Nailstoryaward", "gold_num_text", Kind::Label, "reward_icon"},
    {"Nailstoryaward", "exp_layer", Kind::Layer, nullptr},
    {"Nailstoryaward", "exp_bg", Kind::Sprite, "exp_layer"},
    {"Nailstoryaward", "load_bg", Kind::Sprite, "exp_bg"},
    {"Nailstoryaward", "load", Kind::Sprite, "load_bg"},
    {"Nailstoryaward", "level", Kind::Label, "exp_bg"},
    {"Nailstoryaward", "num", Kind::Label, "exp_bg"},
    {"Nailstoryaward", "button_continue", Kind::Sprite, nullptr},
    {"Nailstoryaward", "bg_01", Kind::ImageView, nullptr},
    {"Nailtips", "tips_bg1", Kind::ImageView, nullptr},
    {"Nailtips", "tips_layer", Kind::Scroll, nullptr},
    {"Nailtips", "button_get", Kind::Sprite, "tips_bg1"},
    {"Nailtips", "get", Kind::Label, "button_get"},
    {"Nailtips", "owned", Kind::Sprite, "tips_bg1"},
    {"Nailtips", "theme_icon", Kind::Sprite, "tips_bg1"},
    {"Nailtips", "tips_icon", Kind::Sprite, "tips_bg1"},
    {"Nailfindstory", "theme_find", Kind::Label, nullptr},
    {"Nailfindstory", "story_scroll", Kind::Scroll, nullptr},
    {"Nailfindstory", "close", Kind::Sprite, nullptr},
    {"Nailfindstory", "special_req1", Kind::Sprite, "bg"},
    {"Nailfindstory", "special_req2", Kind::Sprite, "bg"},
    {"Nailfindstory", "special_req3", Kind::Sprite, "bg"},
    {"Nailfindstory", "tag_req", Kind::Sprite, "bg"},
    {"Nailfindstory", "tagBg", Kind::Sprite, "tag_req"},
    {"Nailfindstory", "tagLab", Kind::Label, "tagBg"},
    {"Nailfindstory", "style_req", Kind::Sprite, "bg"},
    {"Nailfindstory", "styleBg", Kind::Sprite, "style_req"},
    {"Nailcomhint", "theme", Kind::Label, nullptr},
    {"Nailcomhint", "challeng_bg", Kind::Sprite, nullptr},
    {"Nailcomhint", "situation", Kind::Label, nullptr},
    {"Nailcomhint", "special_req1", Kind::Sprite, "bg"},
    {"Nailcomhint", "special_req2", Kind::Sprite, "bg"},
    {"Nailcomhint", "special_req3", Kind::Sprite, "bg"},
    {"Nailcomhint", "tag_req", Kind::Sprite, "bg"},
    {"Nailcomhint", "tagBg", Kind::Sprite, "tag_req"},
    {"Nailcomhint", "tagLab", Kind::Label, "tagBg"},
    {"Nailcomhint", "style_req", Kind::Sprite, "bg"},
    {"Nailcomhint", "styleBg", Kind::Sprite, "style_req"},
    {"Nailcompfail", "button_ok", Kind::Sprite, nullptr},
    {"Nailcompfail", "special_req1", Kind::Sprite, "bg"},
    {"Nailcompfail", "special_req2", Kind::Sprite, "bg"},
    {"Nailcompfail", "special_req3", Kind::Sprite, "bg"},
};

// Looks a node up through the getter for its kind, so the result is null both when the name is
// absent and when the node is of another kind. The results are returned as engine::Node*, a
// conversion that needs the full definition of each returned class; that is why headers such as
// the particle system's are included although their classes are not named here. The pointer
// belongs to the layout's tree, and the caller has to keep the layout alive while using it.
engine::Node* ofKind(ZQLayerJson& layout, const char* name, Kind kind) {
    // There is no default case, which lets a compiler that warns about unhandled enumerators point
    // out a Kind added without a getter.
    switch (kind) {
        case Kind::Label: return layout.getSubLabel(name);
        case Kind::Sprite: return layout.getSubSprite(name);
        case Kind::ImageView: return layout.getSubImageView(name);
        case Kind::Layer: return layout.getSubLayer(name);
        case Kind::Scroll: return layout.getSubScrollLayer(name);
        case Kind::Particle: return layout.getSubParticle(name);
    }
    // Reached only by a value that has no case above. Without this return, running off the end of
    // the function would be undefined behaviour; with it, the row fails in the test as a missing
    // node.
    return nullptr;
}

// Shared fixture of the tests below. GoogleTest builds a new fixture object for each test, so no
// test sees the scope or the nodes of another one. The tests create real layout nodes, which is
// why they stand on the GL node fixture and not on a plain testing::Test.
class PackDialogNodesTest : public salon_test::GLNodeTest {
protected:
    // Built after the GLNodeTest constructor has run and before SetUp and the test body, and
    // destroyed before the base part. It therefore lives through the whole body. The test bodies
    // load no configuration themselves, and EveryGoodsRowHasItsIcon reads the goods table straight
    // away.
    salon_test::ConfigTestScope scope;
};

// Runs kNodes row by row. A layout that can't be created ends the whole test, since nothing can be
// looked up in it, while a missing node is only recorded, so one run can list several missing
// nodes.
TEST_F(PackDialogNodesTest, EachDialogLayoutHasTheNodesItsCodeBinds) {
    for (const NodeRow& row : kNodes) {
        const std::string file = std::string("game/json/") + row.file + ".json";
        // The layout is created anew for each row, even when neighbouring rows name the same file,
        // so the outcome of a row doesn't depend on lookups made for earlier ones. The RefPtr
        // holds it until the end of the iteration, which keeps the raw node pointer below usable.
        engine::RefPtr<ZQLayerJsonEx> layout(ZQLayerJsonEx::create(file.c_str()));
        ASSERT_NE(layout.get(), nullptr) << file;
        engine::Node* node = ofKind(*layout, row.node, row.kind);
        // The message gives the file and the node but not the kind. When it appears for a node
        // that is in the layout, compare the kind in the row with the type of the node.
        EXPECT_NE(node, nullptr) << file << ": " << row.node;
        // The expectation above doesn't stop the test, so node may still be null here. A null
        // row.parent means that the row makes no demand on the parent.
        if (node && row.parent) {
            // An assertion, because the next line goes through the parent pointer.
            ASSERT_NE(node->getParent(), nullptr) << row.node;
            // Looks one level up only, so deeper nesting is pinned by one row for each level. In
            // Nailstoryaward, exp_bg has to be under exp_layer, load_bg under exp_bg, and load
            // under load_bg.
            EXPECT_EQ(node->getParent()->getName(), row.parent) << file << ": " << row.node;
        }
    }
}

// Children that the code finds under a parent by name (the names repeat across parents).
struct ChildRow {
    // Bare name, completed to a path in the same way as in NodeRow.
    const char* file;
    // Found by name in the whole layout and of whatever kind, so this name has to lead to the
    // intended node by itself.
    const char* parent;
    // Asked for through the parent found above, which is what tells equal names apart.
    const char* child;
};

// These names can't be checked by a lookup over the whole layout: NailChapteropen has a "yes"
// under each of star1, star2 and star3, and finding one of them would say nothing about the
// others. There is no kind column, so a row proves that the child is present but not what type it
// is. Some numbered series are represented by a few members: graySp is checked under hand001 and
// hand005, and button_nail01 and button_nail03 stand for the nail buttons.
const ChildRow kChildren[] = {
    {"NailFixed", "icon_home", "icon_yes"},   {"NailFixed", "icon_com", "icon_yes"},
    {"NailFixed", "icon_story", "icon_yes"},  {"NailFixed", "icon_bou", "icon_yes"},
    {"NailFixed", "icon_studio", "icon_yes"}, {"NailFixed", "icon_bou", "unlock"},
    {"NailFixed", "icon_studio", "unlock"},   {"NailFilter", "button_style", "yes"},
    {"NailFilter", "button_tag", "yes"},      {"Nailshoppingmall", "button_package", "select"},
    {"NailChapteropen", "star1", "yes"},      {"NailChapteropen", "star2", "yes"},
    {"NailChapteropen", "star3", "yes"},      {"NailChapteropen", "reward_icon", "have_num"},
    {"NailChapteropen", "reward_icon", "num"}, {"NailChapteropen", "reward_icon", "icon"},
    {"NailChapteropen", "reward_icon_3star", "num"}, {"NailChapteropen", "reward_icon_3star", "icon"},
    {"Nailunlock", "hand001", "graySp"},      {"Nailunlock", "hand005", "graySp"},
    {"Nailshoppingmall", "button_gems", "select"}, {"Nailshoppingmall", "button_others", "select"},
    {"Nailshoppingmall", "item_layer", "claimed"}, {"Nailshoppingmall", "free_bg", "time"},
    {"NailPromotion", "adver", "yes"},         {"Nailpackage", "button_buy", "icon"},
    {"Nailpackage", "button_buy", "num"},     {"Nailpackage", "item_bg", "icon"},         {"NailPromotion", "item_bg", "bg_need"},
    {"Nailfindstory", "special_req1", "specialLab"}, {"Nailfindstory", "special_req2", "specialLab"},
    {"Nailfindstory", "special_req3", "specialLab"}, {"Nailcomhint", "special_req1", "specialLab"},
    {"Nailcomhint", "special_req2", "specialLab"},   {"Nailcomhint", "special_req3", "specialLab"},
    {"Nailcompfail", "special_req1", "specialLab"},  {"Nailcompfail", "special_req2", "specialLab"},
    {"Nailcompfail", "special_req3", "specialLab"},
    {"Nailshop", "button_nail", "yes"},       {"Nailshop", "filter", "yes"},
    {"Nailshop", "button_nail01", "yes"},     {"Nailshop", "button_nail01", "no"},
    {"Nailshop", "button_nail03", "yes"},     {"Nailshop", "button_nail03", "no"},
    {"Nailshop", "icon_bg_1", "owned"},       {"Nailshop", "icon_bg_4", "button_unlock"},
    {"NailBuynum", "star05", "yes"},          {"NailBuynum", "theme_style_1", "lvl4"},
    {"NailStudio", "design_layer", "bg_unlock"}, {"NailStudio", "dyeing_layer", "bg_unlock"},
    {"NailDesign", "button_pattern", "yes"},  {"NailDesign", "filter", "yes"},
    {"NailDesign", "icon_bg_1", "button_buy"}, {"NailDesign", "icon_bg_4", "new"},
    {"NailDesignready", "icon_bg", "lose"},   {"NailDesignready", "num_leyer", "res_add"},
    {"NailSuccessfull", "star01", "yes"},
};

// Works in two parts: first the rows of kChildren, then regular groups in NailFilter and Nailjump,
// whose names can be built from a counter. A failed assertion in the first part returns from the
// test, so the second part then doesn't run at all.
TEST_F(PackDialogNodesTest, ChildrenFoundByNameUnderTheirParentsArePresent) {
    for (const ChildRow& row : kChildren) {
        const std::string file = std::string("game/json/") + row.file + ".json";
        engine::RefPtr<ZQLayerJsonEx> layout(ZQLayerJsonEx::create(file.c_str()));
        ASSERT_NE(layout.get(), nullptr) << file;
        // getSubNode is used in place of a typed getter because the parents are of several kinds:
        // in Nailshoppingmall button_gems is a sprite and item_layer is an image view.
        engine::Node* parent = layout->getSubNode(row.parent);
        // Has to stop the test, because the parent is dereferenced on the next line.
        ASSERT_NE(parent, nullptr) << file << ": " << row.parent;
        EXPECT_NE(parent->getChildByName(row.child), nullptr) << file << ": " << row.parent << "/" << row.child;
    }
    // Every style option has its value and mark, every tag its text and mark, every star its
    // lit star.
    engine::RefPtr<ZQLayerJsonEx> filter(ZQLayerJsonEx::create("game/json/NailFilter.json"));
    // This one layout serves both the style loop and the tag loop, so without it neither can run.
    ASSERT_NE(filter.get(), nullptr);
    // Three rows of two options with two children each, which makes twelve presence checks. The
    // rows are style_bg1 to style_bg3.
    for (int r = 1; r <= 3; ++r) {
        // The temporary string lives until the end of the full expression, so the pointer from
        // c_str() stays valid during the call. Don't store that pointer in a variable of its own.
        engine::Node* row = filter->getSubNode(("style_bg" + std::to_string(r)).c_str());
        ASSERT_NE(row, nullptr) << r;
        for (const char* tip : {"tip1", "tip2"}) {
            // tip1 and tip2 are looked for in each of the three rows, so they are fetched through
            // their row and not from the layout.
            engine::Node* option = row->getChildByName(tip);
            // The message joins the row number and the option name: "2tip1" is the first option of
            // style_bg2.
            ASSERT_NE(option, nullptr) << r << tip;
            EXPECT_NE(option->getChildByName("bg"), nullptr) << r << tip;
            EXPECT_NE(option->getChildByName("yes"), nullptr) << r << tip;
        }
    }
    // Tag numbers have no leading zero: the names run tag_1, tag_2 and so on to tag_21. The bound
    // has to follow the layout if tags are added, and kNodes lists the same tags one by one.
    for (int t = 1; t <= 21; ++t) {
        engine::Node* tag = filter->getSubNode(("tag_" + std::to_string(t)).c_str());
        ASSERT_NE(tag, nullptr) << t;
        // dynamic_cast gives null for a null pointer as well as for an object of another class, so
        // this single check covers both a missing text_tag and one that isn't a label.
        EXPECT_NE(dynamic_cast<engine::Label*>(tag->getChildByName("text_tag")), nullptr) << t;
        EXPECT_NE(tag->getChildByName("yes"), nullptr) << t;
    }
    engine::RefPtr<ZQLayerJsonEx> jump(ZQLayerJsonEx::create("game/json/Nailjump.json"));
    ASSERT_NE(jump.get(), nullptr);
    // The fixed "0" in the name suits one-digit numbers only: 5 gives "star05", but 10 would give
    // "star010".
    for (int s = 1; s <= 5; ++s) {
        engine::Node* star = jump->getSubNode(("star0" + std::to_string(s)).c_str());
        ASSERT_NE(star, nullptr) << s;
        EXPECT_NE(star->getChildByName("yes"), nullptr) << s;
    }
    // The typed getter already requires button_layer to be a scroll layer, and the item calls
    // below need that type.
    ZQScrollLayer* sources = jump->getSubScrollLayer("button_layer");
    ASSERT_NE(sources, nullptr);
    // An assertion and not an expectation, because getItem(0) below relies on there being an item.
    // The count must be exactly one: an empty list has no template, and a second item fails as
    // well.
    ASSERT_EQ(sources->getItemCount(), 1) << "the row template";
    // The row's nodes are reached through the content node of the list item, so "text" is asked
    // for there and not on the item itself. As with the tags, the cast also rejects a child that
    // isn't a label.
    EXPECT_NE(dynamic_cast<engine::Label*>(sources->getItem(0)->getContentNode()->getChildByName("text")), nullptr);
}

// Checks files and not layout nodes: the names are put together at run time, so a missing picture
// wouldn't show up in the tables above.
TEST_F(PackDialogNodesTest, TheSixTitlePicturesArePresent) {
    for (const char* name : {"boutique", "shop", "story", "studio", "task", "competition"}) {
        // "boutique" becomes game/ui/text/text_theme/text_boutique.png. The first part is made a
        // std::string because two plain character pointers can't be added. Only the existence of
        // the file is tested; the picture isn't decoded.
        EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(std::string("game/ui/text/text_theme/text_") + name +
                                                                  ".png"))
            << name;
    }
}

// kNodes already requires center_layer in GMuse to be a scroll layer, and this test adds what the
// list must contain.
TEST_F(PackDialogNodesTest, TheDeveloperPanelsListHasItsRowTemplateAsFirstItem) {
    engine::RefPtr<ZQLayerJsonEx> layout(ZQLayerJsonEx::create("game/json/GMuse.json"));
    ASSERT_NE(layout.get(), nullptr);
    ZQScrollLayer* list = layout->getSubScrollLayer("center_layer");
    // Guards the item count below, which is read through this pointer.
    ASSERT_NE(list, nullptr);
    // Exactly one item is accepted, so both a list without a template and one with extra rows left
    // in the layout fail.
    EXPECT_EQ(list->getItemCount(), 1);
}

// Ties the goods configuration to the files on disk: a row added to the table without its picture
// fails here.
TEST_F(PackDialogNodesTest, EveryGoodsRowHasItsIcon) {
    // With an empty table the loop below would run zero times and the test would pass without
    // having checked anything.
    ASSERT_FALSE(ConfigDataTemplateXml<Item>::all().empty());
    for (const auto& entry : ConfigDataTemplateXml<Item>::all()) {
        // The icon field is used as the path just as it stands; no folder or extension is added,
        // unlike for the title pictures. On failure the key of the row is printed, and the loop
        // goes on to the remaining rows.
        EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(entry.second->icon)) << entry.first;
    }
}

}  // namespace
