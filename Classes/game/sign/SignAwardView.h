#pragma once
// The sign-in reward pop-up ("game/json/Nailsignover.json"): the goods of a reward over a
// turning additive light ("flash_bg", 90 degrees a second; "flash_layer" fades in over 0.3 s).
// One reward: the layout's "gold_icon" shows the goods' icon and "reward_num" the amount.
// Several: copies of "gold_icon" (their child "gold_icon" showing the icon, a copy of
// "reward_num" the amount) stand 150 apart centred on the template, in ascending text order of
// the goods ids (a goods id given twice keeps its first amount). The panel "up_bg" fades in
// after 0.3 s over 0.3 s; from then a tap on "bg" removes the pop-up 0.01 s later, earlier taps
// do nothing. The whole window's touches are swallowed while it is shown. No listeners, no
// schedules. Nothing in the game opens it (the boards show AwardLayer). Main thread only.
#include "framework/widgets/ZQLayer.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
class JsonNode;
}  // namespace engine
class ZQLayerJsonEx;

class SignAwardView : public ZQLayer {
public:
    static constexpr const char* kLayout = "game/json/Nailsignover.json";
    static constexpr float kIconSpacing = 150.0f;

    // Made and added to the current scene at z 1; null when there is no scene or no layout.
    static SignAwardView* showView(const engine::JsonNode& rewards);
    // rewards: an object of goods id to integer amount (members that are not integers are
    // left out; null: no rewards). Autoreleased; null when the layout does not load.
    static SignAwardView* create(const engine::JsonNode& rewards);

    bool initWithRewards(const engine::JsonNode& rewards);

    const std::map<std::string, int>& getRewards() const { return _rewards; }
    // The copies placed for several rewards, in key order (none for one reward).
    const std::vector<engine::Node*>& getCopies() const { return _copies; }
    ZQLayerJsonEx* getLayout() const { return _layout; }
    // The tap on "bg" is armed (the panel has faded in).
    bool isClosable() const { return _closable; }

private:
    void initSceneJson(const char* file);
    void initView();

    ZQLayerJsonEx* _layout = nullptr;
    std::map<std::string, int> _rewards;
    std::vector<engine::Node*> _copies;
    bool _closable = false;
};
