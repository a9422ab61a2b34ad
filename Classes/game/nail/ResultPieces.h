#pragma once
// The pieces the result screens share (the stage result, the story-stage result, the sweep
// result): reading a reply's "rewards", the drop-in of a panel, the row of goods icons, the
// reward box with its light, the bar made from a sprite and the animated level bar.
//
//   result_pieces::readRewards(data, &goods, &experience);
//   result_pieces::LevelBar::Options options;
//   options.rise = 30; options.onSameLevel = [this] { showBtn(); };
//   result_pieces::LevelBar::run(expLayer, experience, options);
//
// Skeletons are taken from the skeleton data cache as they are shown: an animation whose data
// is not cached is left out and the rest goes on. A level without an Experience row, or with
// an "exp" of 0 or less, counts as a full bar (100 percent) instead of dividing by it.
// Everything runs on engine actions of the nodes given, so it ends with them. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class JsonNode;
class Node;
class ParticleSystem;
class ProgressTimer;
class Sprite;
}  // namespace engine
class PBase;
class ZQSkeletonAnimation;
class ZQSpriteImageView;

namespace result_pieces {

// The scene a result view is shown on (the player's current scene); null, with a warning
// naming the caller, when there is none, so the caller makes no view.
PBase* sceneToShowOn(const char* caller);

constexpr const char* kExperienceId = "1003";
constexpr const char* kBoxSkeleton = "game/skeleton/UI_Reward_Box/box/UI_Reward_Box.json";
constexpr const char* kBoxAtlas = "game/skeleton/UI_Reward_Box/box/UI_Reward_Box.atlas";
constexpr const char* kLightSkeleton = "game/skeleton/UI_Reward_Box/light/UI_Reward_Box.json";
constexpr const char* kLightAtlas = "game/skeleton/UI_Reward_Box/light/UI_Reward_Box.atlas";
constexpr const char* kFlashSkeleton = "game/skeleton/UI_LoadingBar/skeleton.json";
constexpr const char* kFlashAtlas = "game/skeleton/UI_LoadingBar/skeleton.atlas";
constexpr const char* kRunParticle = "particles/update.plist";
constexpr const char* kBurstParticle = "particles/update2.plist";
constexpr const char* kCountSound = "Common:22";
constexpr const char* kBoxSound = "Common:28";

// "rewards" of a reply: each member "1003" sets the experience (the last one counts); every
// other member goes into the goods as (id, integer count), the first count of an id staying.
// The experience is 0 when there is none.
void readRewards(const engine::JsonNode& data, std::map<std::string, int32_t>* goods, int32_t* experience);

// What the stage result takes of the "data" of a stage answer ("stagepicclear",
// "stageproclear"): "rewards" as readRewards; "kind_score" as (key, integer value) pairs
// sorted by key text (the answer's order among equal keys); "star" as an integer (a count
// outside 1..3 plays no star animation or sound); "score" and "total_score" held to
// 0 .. 2^31 - 1 and truncated toward zero (0 when missing, negative or not a number). Every
// other field is ignored; any tree gives an answer. Pure: no state is read or written.
struct StageAnswer {
    std::map<std::string, int32_t> goods;
    int32_t experience = 0;
    std::vector<std::pair<std::string, int32_t>> kindScores;
    int star = 0;
    int score = 0;
    int totalScore = 0;
};
StageAnswer readStageAnswer(const engine::JsonNode& data);

// From its position P the node moves to P + (0, rise), scale 1.1, opacity 0, then runs
// together, eased sine-out, a scale to 1, a fade-in and a move back to P over the seconds.
void dropIn(engine::Node* node, float rise, float seconds);

// A copy of the goods icon template (plain children, no callbacks) showing the Item row's
// picture in its "gold_icon" and the count in a copy of its "gold_num_text", added to the
// template's parent at the template's position + (step x place, 0) and z-order; null when the
// goods has no Item row or the template has no parent.
ZQSpriteImageView* addRewardIcon(ZQSpriteImageView* icon, const std::string& goodsId, int32_t count, int place, float step);

// "Common:28", then the reward box at (250, 450) of the layer at z 100 playing "appearBox"
// and after every completion "idleBox" looping, and its light at the same place at z -1
// ("appearLight", then "idleLight").
void addRewardBox(engine::Node* layer);

// A skeleton animation from cached data, played once or looping on track 0; null (nothing
// added) when the file is not cached or has no such animation.
ZQSkeletonAnimation* playCached(const char* skeletonFile, const char* animation, bool loop);

// The sprite replaced by a left-to-right bar at 0 percent (Utils4Me::createProgressBySp:
// anchor, position, scale and z-order of the sprite, which leaves its parent); null without a
// sprite or a parent.
engine::ProgressTimer* makeBar(engine::Sprite* sprite);

// The points needed to go from the level to the next: the Experience row's "exp"; 0 when the
// row is missing.
int levelNeed(int level);
// points x 100 / need in floating point; 100 when the need is 0 or less.
float levelPercent(int points, int level);
// The same in integer arithmetic (truncated toward zero).
int levelPercentInt(int points, int level);

// The animated level bar of the stage and story-stage results (layout: "exp_layer" > "exp_bg"
// with "load_bg" > "load", labels "level" and "num"). The player's level L and in-level points
// E already hold the gain G; (L0, E0) is the state before it.
// Same level: the bar moves from E - G to E of the level in 0.5 s, a particle along it, then
// onSameLevel. Level changed: from E0 of L0 a 1 s cycle per level (fill to 100 in 0.5 s, the
// flash, 0.5 s wait, "Lv." of the next level and the bar at 0), then, when the final share is
// above 0, a 0.5 s move to it, then onLevelChanged(L0). Each finish stops "Common:22", removes
// the particle and fades "num" (E) in over 0.1 s before its callback.
class LevelBar {
public:
    struct Options {
        float rise = 15.0f;                          // the drop-in of "exp_bg"
        bool soundWithoutGain = true;                // "Common:22" also when G is 0
        std::function<void()> onSameLevel;
        std::function<void(int oldLevel)> onLevelChanged;
    };
    // Starts the bar; true when it runs (one of the callbacks follows). Nothing happens
    // (false, logged) when the layer is null or has no "exp_bg" > "load_bg" > "load".
    static bool run(engine::Node* expLayer, int32_t gained, const Options& options);
    // The flash of a level reached: the cached "animation" of the bar skeleton at (W / 2, 0)
    // and the burst particle at (W / 2, H / 2), both added to the bar and left there.
    static void flash(engine::Node* bar);
};

}  // namespace result_pieces
