/*
 * Writes story progress as save text and feeds it through the model's own login reader, so tests
 * start from a state that the game itself builds.
 */
#include "ChapterSave.h"

#include "data/Singleton.h"
#include "game/chapter/ChapterModel.h"

#include "engine/data/JsonTree.h"

#include <gtest/gtest.h>

#include <memory>

namespace chapter_save {

void load(const std::string& saveJson) {
    std::unique_ptr<engine::JsonTree> tree = engine::JsonTree::parse(saveJson, "test save");
    // A failed assertion leaves only this function; the caller runs on with the old progress.
    ASSERT_NE(tree, nullptr) << saveJson;
    morvaxen::Singleton<ChapterModel>::getInstance()->initChapterInfo(tree->root());
}

void stars(std::initializer_list<std::pair<const char*, int>> stageStars, const std::string& chaptersJson) {
    std::string stages;
    for (const auto& [stage, star] : stageStars) {
        if (!stages.empty()) stages += ",";
        // For example, 10102 with 3 stars becomes "10102":{"star":3}.
        stages += "\"" + std::string(stage) + "\":{\"star\":" + std::to_string(star) + "}";
    }
    load("{\"chapter\":" + chaptersJson + ",\"stage\":{" + stages + "}}");
}

void chapterTwoOpen() {
    stars({{"10101", 3}, {"10102", 3}, {"10103", 3}, {"10104", 3}, {"10105", 3}},
          R"({"2": {"con_status": {"1": 300, "2": 1000}}})");
}

}  // namespace chapter_save
