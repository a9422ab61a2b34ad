#pragma once
// The tutorial's picture help: the pages of the Help table from a first page along "nextId"
// (Help::pages, which stops at a page already visited), each its picture ("bg") on the card
// with its text ("content"). A tap shows the next page; a tap on the last page (or on a
// help without pages) closes the dialog, and its close dispatches "EVENT_SHOWHELPBTN" with
// the help id (user data: a std::string*, valid during the dispatch), on which the painting
// scene shows its help button.
#include "game/nail/NailCardDialog.h"

#include <string>
#include <vector>

namespace engine {
class Label;
class Sprite;
}  // namespace engine
class Help;

class GuideGraphicHelpView : public NailCardDialog {
public:
    // A new dialog of the help id on the current base scene (depth 1, animation 2); null
    // (logged) without a current scene.
    static GuideGraphicHelpView* showView(const std::string& helpId);

    const std::string& getHelpId() const { return _helpId; }
    // The page shown (0 first); the page count.
    int getPageIndex() const { return _page; }
    int getPageCount() const { return static_cast<int>(_pages.size()); }
    const std::string& getPageText() const;
    // The next page, or the close after the last.
    void nextPage();

private:
    void showPage();

    std::string _helpId;
    std::vector<std::string> _pages;  // page ids: records are found again, as tables may reload
    int _page = 0;
    bool _closing = false;
    engine::Sprite* _picture = nullptr;
    engine::Label* _text = nullptr;
};
