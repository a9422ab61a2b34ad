#pragma once
// What the two sign-in boards and the sign-in reward pop-up share: the clock of the sign-in
// deadlines, the count-down text, the reward shown in a cell, the mark copies and the pulse.
// Main thread only.
#include <functional>
#include <string>
#include <vector>

namespace engine {
class EventCustom;
class EventListenerCustom;
class JsonNode;
class Node;
}  // namespace engine
class ZQSprite;

namespace sign_board {

// ScheduleManager::distanceTime(), 0 before the clock started.
int distanceTime();
// "%02d:%02d:%02d" of hours, minutes and seconds (negative counts as 0).
std::string clockText(int seconds);

// The sprite (a ZQSprite) loads the Item "icon" of the goods at once; no Item row or no sprite:
// left as it is, with a warning for the missing row.
void loadGoodsIcon(engine::Node* sprite, const std::string& goodsId);
// The cell's "award_icon" loads the Item "icon" of the goods (no Item row: the icon stays as
// the layout has it, with a warning) and its "text_num" shows the amount as written; both
// shown.
void showReward(engine::Node* cell, const std::string& goodsId, const std::string& amount);
// The cell's "award_icon" loads the picture; "text_num" shows the text, or is hidden for null.
void showPicture(engine::Node* cell, const char* picture, const char* amount);
// The cell's "award_icon" and "text_num" hidden (a missing table row).
void hideReward(engine::Node* cell);
// A copy of the mark (no callbacks, plain children kept) at the cell's centre with the mark's
// z order, named, shown and added to the cell; null when there is no mark.
engine::Node* stampCopy(ZQSprite* mark, engine::Node* cell, const char* name);
// The pulse: the cell's child of that name copied as "ani" one z order below it, opacity
// 150, scaling to 1.3 while fading out over 0.8 s, then back, forever (an old "ani" goes).
void pulse(engine::Node* cell, const char* childName);

// Custom-event listeners at fixed priority -1, held from add() until clear() or the end of the
// holder (the boards: from onEnter to onExit).
class Listeners {
public:
    Listeners() = default;
    Listeners(const Listeners&) = delete;
    Listeners& operator=(const Listeners&) = delete;
    ~Listeners() { clear(); }
    void add(const char* event, const std::function<void(engine::EventCustom*)>& handler);
    void clear();

private:
    std::vector<engine::EventListenerCustom*> _held;
};

// A sign-in reply event's reward object (empty when it carried none).
engine::JsonNode rewardsOf(engine::EventCustom* event);
// An event's int user data (0 when none).
int intOf(engine::EventCustom* event);

}  // namespace sign_board
