#pragma once
// The stage pop-up of the chapter map: one ChapterNode row.
//
// Small form: the layout "game/json/NailChapteropen.json" with the stage's name in "text_name";
// its button "button_close" closes it (animation 2). Made only for a key with a row.
// Main thread only.
#include "kit/KXModalDialogEx.h"

#include <string>

class ChapterNodeOpen : public KXModalDialogEx {
public:
    static constexpr const char* kLayout = "game/json/NailChapteropen.json";

    // Made, added to the current scene at z 1 and shown (animation 2, mask); null when there
    // is no current scene, no ChapterNode row of the key or the layout does not load.
    static ChapterNodeOpen* showView(const std::string& stageId);
    static ChapterNodeOpen* create(const std::string& stageId);

    ChapterNodeOpen() = default;
    using KXModalDialogEx::init;
    bool init(const std::string& stageId);
    const std::string& getKey() const { return _key; }

private:
    std::string _key;
};
