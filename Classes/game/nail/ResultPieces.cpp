/*
 * Turns a result reply into plain values and builds the animated pieces that show them on the
 * result screens. The two readers work purely on the JSON tree, while the display helpers look up
 * config rows and cached skeletons and give back null, or skip the piece, when one is missing.
 * LevelBar::run ties most helpers together: it drops the frame in, swaps a sprite for a progress
 * timer, takes the state before the gain from the player data and starts matching action chains on
 * the bar and on a particle. The gain must already be booked on the player before it is called,
 * and the skeletons must be in the cache by the time they are shown.
 */
#include "game/nail/ResultPieces.h"

#include "PBase.h"

#include "config/ConfigDataTemplateXml.h"
#include "config/GoodsTables.h"
#include "config/ProgressTables.h"
#include "data/GameData.h"
#include "data/ItemModel.h"
#include "data/Singleton.h"
#include "framework/skeleton/ZQSkeletonAnimation.h"
#include "framework/skeleton/ZQSkeletonDataCache.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/sprite/ZQSpriteImageView.h"
#include "framework/utils/GameLog.h"
#include "game/common/VoiceController.h"
#include "utils/Utils4Me.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionProgress.h"
#include "engine/base/WeakRef.h"
#include "engine/data/JsonTree.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace result_pieces {

PBase* sceneToShowOn(const char* caller) {
    PBase* scene = morvaxen::Singleton<GameData>::getInstance()->getPBase();
    if (!scene) game_log::warn(caller, "no current scene: the result is not shown");
    return scene;
}

namespace {

// Both the bar's steps and the particle's steps are built from this length, which keeps the
// particle at the tip of the fill.
constexpr float kBarStep = 0.5f;     // one fill of the level bar
constexpr float kNumFade = 0.1f;
const engine::Vec2 kBoxPlace(250, 450);

VoiceController& voice() { return *morvaxen::Singleton<VoiceController>::getInstance(); }

engine::ActionInterval* eased(engine::ActionInterval* action) { return engine::EaseSineOut::create(action); }

// A null parent gives null, so lookups can be chained and the result tested once at the end.
engine::Node* findIn(engine::Node* parent, const char* name) {
    return parent ? Utils4Me::getChildByName(parent, name) : nullptr;
}

void setText(engine::Label* label, const std::string& text) {
    if (label) label->setString(text);
}

std::string levelText(int level) { return "Lv." + std::to_string(level); }

// The box and the light play their entry once and loop their idle after every completion.
void addLooping(engine::Node* layer, const char* file, const char* appear, const char* idle, int z) {
    ZQSkeletonAnimation* node = playCached(file, appear, false);
    if (!node) return;
    const std::string idleName = idle;
    // The listener is stored on the very node it refers to, so it holds that node weakly; a strong
    // reference would be a cycle that keeps the node alive.
    engine::WeakRef<ZQSkeletonAnimation> self(node);
    node->setCompleteListener([self, idleName](engine::TrackEntry*, int) {
        if (ZQSkeletonAnimation* alive = self.get()) alive->playAnimation(idleName.c_str(), true, 0);
    });
    node->setPosition(kBoxPlace);
    layer->addChild(node, z);
}

}  // namespace

// The experience is reset here but the goods map is not cleared: an id already in it keeps its old
// count, because emplace does not overwrite. Both pointers must be valid.
void readRewards(const engine::JsonNode& data, std::map<std::string, int32_t>* goods, int32_t* experience) {
    *experience = 0;
    for (const engine::JsonNode reward : data.item("rewards")) {
        const std::string id = reward.name();
        if (id == kExperienceId) {
            *experience = reward.asInt();
        } else {
            goods->emplace(id, reward.asInt());
        }
    }
}

namespace {

// A number of the answer held to 0 .. 2^31 - 1 and truncated toward zero; 0 when missing or
// not finite.
int clampedCount(const engine::JsonNode& data, const char* name) {
    const double value = data.getDouble(name, 0.0);
    // This test comes before the cast because converting NaN or an infinity to int is undefined.
    if (!std::isfinite(value) || value <= 0) return 0;
    constexpr double kMax = static_cast<double>(std::numeric_limits<int32_t>::max());
    // Limiting before the cast keeps the value in int range: 3000000000 becomes 2147483647, and
    // 12.9 becomes 12.
    return static_cast<int>(std::trunc(std::min(value, kMax)));
}

}  // namespace

StageAnswer readStageAnswer(const engine::JsonNode& data) {
    StageAnswer answer;
    readRewards(data, &answer.goods, &answer.experience);
    for (const engine::JsonNode kind : data.item("kind_score")) {
        answer.kindScores.emplace_back(kind.name(), kind.asInt());
    }
    // Keys are compared as text, not as numbers, so "10" comes before "9".
    std::stable_sort(answer.kindScores.begin(), answer.kindScores.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    answer.star = data.getInt("star", 0);
    answer.score = clampedCount(data, "score");
    answer.totalScore = clampedCount(data, "total_score");
    return answer;
}

// The node's current position is taken as its resting place, so call this on a node that is not
// moving. A second call during a drop would take the halfway point as the new home.
void dropIn(engine::Node* node, float rise, float seconds) {
    if (!node) return;
    const engine::Vec2 place = node->getPosition();
    node->setPosition(place + engine::Vec2(0, rise));
    node->setScale(1.1f);
    node->setOpacity(0);
    node->runAction(eased(engine::Spawn::create(engine::ScaleTo::create(seconds, 1.0f), engine::FadeIn::create(seconds),
                                                engine::MoveTo::create(seconds, place))));
}

ZQSpriteImageView* addRewardIcon(ZQSpriteImageView* icon, const std::string& goodsId, int32_t count, int place, float step) {
    engine::Node* parent = icon ? icon->getParent() : nullptr;
    const Item* row = morvaxen::Singleton<ItemModel>::getInstance()->getItemConfById(goodsId);
    if (!parent || !row) return nullptr;
    auto* copy = dynamic_cast<ZQSpriteImageView*>(icon->clone(false, true));
    if (!copy) return nullptr;
    if (auto* picture = dynamic_cast<ZQSprite*>(copy->getChildByName("gold_icon"))) {
        picture->loadSpriteTexture(row->icon.c_str(), false, true);
    }
    // The count is a fresh copy of the template's label; the plain copy of the label goes.
    if (engine::Node* plain = copy->getChildByName("gold_num_text")) plain->removeFromParent();
    // The label is looked up on the template, since the copy has just lost its own.
    if (auto* countTemplate = dynamic_cast<engine::Label*>(icon->getChildByName("gold_num_text"))) {
        Utils4Me::cloneLabel(countTemplate, std::to_string(count), copy);
    }
    // Places count from 0 at the template's own position: with a step of 120, place 2 lies 240 to
    // the right. The template itself is neither hidden nor removed here.
    copy->setPosition(icon->getPosition() + engine::Vec2(step * static_cast<float>(place), 0));
    parent->addChild(copy, icon->getLocalZOrder());
    return copy;
}

// The sound plays even when there is no layer to show the box on.
void addRewardBox(engine::Node* layer) {
    voice().playSound(kBoxSound);
    if (!layer) return;
    addLooping(layer, kBoxSkeleton, "appearBox", "idleBox", 100);
    addLooping(layer, kLightSkeleton, "appearLight", "idleLight", -1);
}

// The node is returned without a parent, so the caller has to add it to the scene.
ZQSkeletonAnimation* playCached(const char* skeletonFile, const char* animation, bool loop) {
    ZQSkeletonData* data = ZQSkeletonDataCache::getInstance()->getSkeletonData(skeletonFile);
    if (!data) {
        game_log::warn("result_pieces::playCached", std::string(skeletonFile) + " is not loaded: left out");
        return nullptr;
    }
    ZQSkeletonAnimation* node = ZQSkeletonAnimation::createWithData(data);
    if (!node) return nullptr;
    // Checked before playing, so an unknown name gives the caller null instead of a skeleton that
    // stands still.
    if (!node->getAnimation(animation)) {
        game_log::warn("result_pieces::playCached", std::string(skeletonFile) + " has no animation " + animation);
        return nullptr;
    }
    node->playAnimation(animation, loop, 0);
    return node;
}

engine::ProgressTimer* makeBar(engine::Sprite* sprite) {
    if (!sprite || !sprite->getParent()) return nullptr;
    return Utils4Me::createProgressBySp(sprite);
}

// Rows are keyed by the level as decimal text. The 0 for a missing row is what both percent
// functions turn into a full bar.
int levelNeed(int level) {
    const Experience* row = ConfigDataTemplateXml<Experience>::find(std::to_string(level));
    return row ? row->exp : 0;
}

// 30 points of a need of 120 give 25. The result is not held to 100: 150 points of the same need
// give 125.
float levelPercent(int points, int level) {
    const int need = levelNeed(level);
    if (need <= 0) return 100.0f;
    return static_cast<float>(points) * 100.0f / static_cast<float>(need);
}

int levelPercentInt(int points, int level) {
    const int need = levelNeed(level);
    if (need <= 0) return 100;
    // The product is taken in 64 bits because 30000000 points times 100 would already overflow an
    // int. 1 point of 3 gives 33.
    return static_cast<int>(static_cast<int64_t>(points) * 100 / need);
}

// The null test also serves the callback in run, which passes on a weak reference that may have
// expired.
void LevelBar::flash(engine::Node* bar) {
    if (!bar) return;
    const engine::Size size = bar->getContentSize();
    if (ZQSkeletonAnimation* light = playCached(kFlashSkeleton, "animation", false)) {
        light->setPosition(size.width / 2, 0);
        bar->addChild(light);
    }
    if (engine::ParticleSystem* burst = engine::ParticleSystem::create(kBurstParticle)) {
        burst->setPosition(size.width / 2, size.height / 2);
        bar->addChild(burst);
    }
}

bool LevelBar::run(engine::Node* expLayer, int32_t gained, const Options& options) {
    engine::Node* frame = findIn(expLayer, "exp_bg");
    engine::Node* holder = findIn(frame, "load_bg");
    auto* load = dynamic_cast<engine::Sprite*>(findIn(holder, "load"));
    // Testing the end of the chain covers exp_bg and load_bg too, as a null passes through findIn.
    if (!expLayer || !load) {
        game_log::error("result_pieces::LevelBar::run", "the experience part has no exp_bg > load_bg > load");
        return false;
    }
    expLayer->setVisible(true);
    dropIn(frame, options.rise, 0.25f);
    // From here the timer stands where the load sprite was. The sprite has left its parent, so a
    // layer can go through run once.
    engine::ProgressTimer* bar = makeBar(load);
    if (!bar) return false;
    bar->setOpacity(0);
    bar->runAction(engine::FadeIn::create(0.2f));

    auto* level = dynamic_cast<engine::Label*>(findIn(frame, "level"));
    auto* points = dynamic_cast<engine::Label*>(findIn(frame, "num"));
    GameData& player = *morvaxen::Singleton<GameData>::getInstance();
    const int exp = player.getExp();
    const int lv = player.getLevel();
    // The label gets the final points at once but stays hidden. Opacity 0 is set as well, so that
    // the fade in finish has something to fade from.
    if (points) {
        points->setVisible(false);
        points->setOpacity(0);
        points->setString(std::to_string(exp));
    }
    const bool sound = gained > 0 || options.soundWithoutGain;
    if (sound) voice().playSound(kCountSound);
    // The player's level and points already include the gain, so the starting state has to be
    // worked out backwards from it.
    const auto [oldLevel, oldExp] = player.getOldLevelAndExp(gained, -1);

    const engine::Size size = bar->getContentSize();
    // Maps a percentage to a point at half the bar's height, shifted 20 to the left: on a bar 300
    // wide, 50 percent gives x = 130.
    auto along = [size](float percent) { return engine::Vec2(percent * size.width / 100 - 20, size.height / 2); };
    engine::ParticleSystem* particle = engine::ParticleSystem::create(kRunParticle);
    if (particle) bar->addChild(particle);
    // The particle may be gone when finish runs, since its chain in the level-change case ends by
    // removing itself.
    engine::WeakRef<engine::ParticleSystem> runner(particle);
    engine::WeakRef<engine::Label> shown(points);
    // The end of the bar: no more counting, the points fade in.
    auto finish = [runner, shown, sound] {
        // Stopped under the same condition it was started, so a run without sound does not cut off
        // a count started elsewhere.
        if (sound) voice().stopSound(kCountSound);
        if (engine::ParticleSystem* p = runner.get()) p->removeFromParent();
        if (engine::Label* label = shown.get()) {
            label->setVisible(true);
            label->runAction(engine::FadeIn::create(kNumFade));
        }
    };

    // With 80 points, a gain of 30 and a need of 200, the bar moves from 25 to 40 percent.
    if (lv == oldLevel) {
        const float start = levelPercent(exp - gained, lv);
        const float end = levelPercent(exp, lv);
        if (particle) {
            particle->setPosition(along(start));
            particle->runAction(eased(engine::MoveTo::create(kBarStep, along(end))));
        }
        setText(level, levelText(lv));
        bar->setPercentage(start);
        // The callback is copied because options is the caller's reference and may no longer exist
        // when the action ends.
        auto done = options.onSameLevel;
        bar->runAction(engine::Sequence::create(eased(engine::ProgressTo::create(kBarStep, end)),
                                                engine::CallFunc::create([finish, done] {
                                                    finish();
                                                    if (done) done();
                                                })));
        return true;
    }

    setText(level, levelText(oldLevel));
    const float start = levelPercent(oldExp, oldLevel);
    const float end = levelPercent(exp, lv);
    if (particle) particle->setPosition(along(start));
    bar->setPercentage(start);
    std::vector<engine::FiniteTimeAction*> runSteps;
    std::vector<engine::FiniteTimeAction*> barSteps;
    engine::WeakRef<engine::Node> barRef(bar);
    engine::WeakRef<engine::Label> levelRef(level);
    // Every pass adds one second to both chains, so a change to one needs the same change in the
    // other. Going from level 4 to 6 takes two passes, with the label turning to 5 and then 6.
    for (int i = oldLevel; i < lv; ++i) {
        runSteps.push_back(eased(engine::MoveTo::create(kBarStep, engine::Vec2(size.width - 20, size.height / 2))));
        runSteps.push_back(engine::CallFunc::create([barRef] { flash(barRef.get()); }));
        runSteps.push_back(engine::DelayTime::create(kBarStep));
        // Back to the spot for 0 percent, at the same moment the bar's chain sets its percentage
        // to 0.
        runSteps.push_back(engine::Place::create(engine::Vec2(-20, size.height / 2)));
        barSteps.push_back(eased(engine::ProgressTo::create(kBarStep, 100)));
        barSteps.push_back(engine::DelayTime::create(kBarStep));
        const int next = i + 1;
        barSteps.push_back(engine::CallFunc::create([barRef, levelRef, next] {
            if (engine::Label* label = levelRef.get()) label->setString(levelText(next));
            if (auto* timer = dynamic_cast<engine::ProgressTimer*>(barRef.get())) timer->setPercentage(0);
        }));
    }
    // Both chains get the last half second or neither does. Reaching a level without an Experience
    // row gives an end of 100, so the bar fills once more and stays full.
    if (end > 0) {
        runSteps.push_back(eased(engine::MoveTo::create(kBarStep, along(end))));
        barSteps.push_back(eased(engine::ProgressTo::create(kBarStep, end)));
    }
    runSteps.push_back(engine::RemoveSelf::create());
    auto done = options.onLevelChanged;
    // A plain copy, because C++17 does not let a lambda capture a structured binding.
    const int before = oldLevel;
    barSteps.push_back(engine::CallFunc::create([finish, done, before] {
        finish();
        if (done) done(before);
    }));
    if (particle) particle->runAction(engine::Sequence::createWithVector(runSteps));
    // The sequence has at least the final callback, so it is not empty even if the loop added
    // nothing.
    bar->runAction(engine::Sequence::createWithVector(barSteps));
    return true;
}

}  // namespace result_pieces
