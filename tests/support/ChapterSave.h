#pragma once
// Builds the story progress of the singleton ChapterModel the way a login does
// (initChapterInfo with its silent unlock walk), from a save text or from stage stars.
//
//   chapter_save::load(R"({"stage": {"10101": {"star": 3}}})");
//   chapter_save::stars({{"10102", 3}});
#include <initializer_list>
#include <string>
#include <utility>

namespace chapter_save {

// The login's "save" object as JSON text; a text that does not parse fails the test.
void load(const std::string& saveJson);
// A save whose "stage" gives these stars (score 0); chaptersJson, when given, is the save's
// "chapter" object text.
void stars(std::initializer_list<std::pair<const char*, int>> stageStars, const std::string& chaptersJson = "{}");
// The sample pack's chapter 1 passed (10101..10105 with 3 stars) and chapter 2's conditions
// met through its "con_status", so chapters 1 and 2 are open.
void chapterTwoOpen();

}  // namespace chapter_save
