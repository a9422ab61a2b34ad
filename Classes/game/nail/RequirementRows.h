#pragma once
// The parts the requirement dialogs of the painting scene share (the stage and contest
// requirement dialogs, the submit-failed notice): the rows "special_req1" to "special_req3",
// each with its label "specialLab", the tag row "tag_req" > "tagBg" > "tagLab" and the style
// row "style_req" > "styleBg", all children of one parent in the layout.
//
//   requirement_rows::FirstRow first = requirement_rows::measure(layout, kLayout);
//   requirement_rows::fill(layout, keys, [](const Condition& row, const std::string&) { return row.limitInfo; }, kLayout);
//   tag->setPosition(first.place.x, first.below(keys.size()));
//
// Only the first three keys get a row; the rest still count where a caller places what comes
// below. A key without a Condition row leaves its row's text as the layout has it (logged).
// Main thread only.
#include "engine/math/Vec.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Node;
}  // namespace engine
class Condition;
class ZQLayerJson;

namespace requirement_rows {

constexpr int kRows = 3;

// The place and content height of the first row; zero (logged) without one.
struct FirstRow {
    engine::Vec2 place;
    float height = 0;
    // The height n row heights below the first row.
    float below(size_t rows) const { return place.y - height * static_cast<float>(rows); }
};
FirstRow measure(ZQLayerJson* layout, const char* file);

using RowText = std::function<std::string(const Condition& row, const std::string& key)>;
// Row i (1..3) shows text(row, key) of keys[i - 1] when there is such a key, and is hidden
// otherwise.
void fill(ZQLayerJson* layout, const std::vector<std::string>& keys, const RowText& text, const char* file);

// The style picture "game/ui/UI_filter/bg_<style>.png" loaded (synchronously) into the row's
// "styleBg".
void showStyle(engine::Node* styleRow, const std::string& style, const char* file);
// The tag text into the row's "tagBg" > "tagLab".
void showTag(engine::Node* tagRow, const std::string& tag, const char* file);

}  // namespace requirement_rows
