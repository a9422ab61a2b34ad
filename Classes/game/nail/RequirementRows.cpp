/*
 * Writes condition texts, a style picture and a tag into nodes of a loaded layout, which it finds
 * by name. measure reads the place and height of the first row, fill goes through the numbered
 * rows, and showStyle and showTag each set one node. Nothing is remembered between calls, and the
 * file argument serves only the log messages.
 */
#include "game/nail/RequirementRows.h"

#include "config/ConfigDataTemplateXml.h"
#include "config/NailDesignTables.h"
#include "framework/layout/ZQLayerJson.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "utils/Utils4Me.h"

#include "engine/nodes/Label.h"

namespace requirement_rows {

namespace {

// Rows are numbered from 1, so rowName(1) is "special_req1", the row that measure reads.
std::string rowName(int i) { return "special_req" + std::to_string(i); }

engine::Node* childOf(engine::Node* parent, const char* name) {
    return parent ? Utils4Me::getChildByName(parent, name) : nullptr;
}

}  // namespace

// Without a layout or a first row the caller gets a default FirstRow and a log line, not a failure
// value.
FirstRow measure(ZQLayerJson* layout, const char* file) {
    FirstRow first;
    engine::Node* row = layout ? layout->getSubNode("special_req1") : nullptr;
    if (!row) {
        game_log::error("requirement_rows::measure", std::string(file) + " has no special_req1");
        return first;
    }
    first.place = row->getPosition();
    first.height = row->getContentSize().height;
    return first;
}

void fill(ZQLayerJson* layout, const std::vector<std::string>& keys, const RowText& text, const char* file) {
    if (!layout) return;
    for (int i = 1; i <= kRows; ++i) {
        engine::Node* row = layout->getSubNode(rowName(i).c_str());
        if (!row) {
            game_log::error("requirement_rows::fill", std::string(file) + " has no " + rowName(i));
            continue;
        }
        // Rows count from 1 and keys from 0: with two keys, rows 1 and 2 take keys[0] and keys[1]
        // and the rows after them are hidden. Keys beyond kRows are not shown.
        if (static_cast<size_t>(i) > keys.size()) {
            row->setVisible(false);
            continue;
        }
        const std::string& key = keys[static_cast<size_t>(i) - 1];
        const Condition* condition = ConfigDataTemplateXml<Condition>::find(key);
        auto* label = dynamic_cast<engine::Label*>(childOf(row, "specialLab"));
        // Such a row stays as visible as it was, with the text it already had, and the loop goes
        // on to the next key. If both are missing, the log names the Condition row.
        if (!condition || !label) {
            game_log::warn("requirement_rows::fill", std::string(file) + ": the row of condition \"" + key + "\" keeps its text" +
                                                         (condition ? " (no specialLab)" : " (no Condition row)"));
            continue;
        }
        label->setString(text(*condition, key));
    }
}

void showStyle(engine::Node* styleRow, const std::string& style, const char* file) {
    // A null row, a missing child and a child of another class all end as null here, so one check
    // covers them.
    auto* picture = dynamic_cast<ZQSprite*>(childOf(styleRow, "styleBg"));
    if (!picture) {
        game_log::error("requirement_rows::showStyle", std::string(file) + ": style_req has no styleBg");
        return;
    }
    // The style is used as part of the file name: "abc" loads game/ui/UI_filter/bg_abc.png.
    picture->loadSpriteTexture(("game/ui/UI_filter/bg_" + style + ".png").c_str(), false, true);
}

void showTag(engine::Node* tagRow, const std::string& tag, const char* file) {
    // childOf passes a null on, so a missing tagBg ends in the same log line as a missing tagLab.
    auto* label = dynamic_cast<engine::Label*>(childOf(childOf(tagRow, "tagBg"), "tagLab"));
    if (!label) {
        game_log::error("requirement_rows::showTag", std::string(file) + ": tag_req has no tagBg > tagLab");
        return;
    }
    label->setString(tag);
}

}  // namespace requirement_rows
