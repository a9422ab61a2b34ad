// The timed pieces of the stage result: stars, tap hint or failure buttons, attribute rows,
// score reels, goods row, reward box, experience bar and the final buttons.
#include "game/nail/NailResultView.h"

#include "config/ChapterTables.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/skeleton/ZQSkeletonAnimation.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/sprite/ZQSpriteImageView.h"
#include "framework/utils/GameLog.h"
#include "game/chapter/ChapterModel.h"
#include "game/common/LeveUpView.h"
#include "game/common/VoiceController.h"
#include "game/guide/GuideModel.h"
#include "game/mall/PackagePopView.h"
#include "game/nail/ResultPieces.h"
#include "utils/StringUtils4Me.h"
#include "utils/Utils4Me.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionProgress.h"
#include "engine/base/WeakRef.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/ProgressTimer.h"

#include <cstdlib>

namespace {

// The "fightType" for which the rows show plain points measured against a maximum of their own;
// other types show percentages.
constexpr int kThemeFight = 2;
// The kind score shown as a deduction on the wrong layer, and not as an attribute row.
constexpr const char* kPenaltyKey = "5";
constexpr const char* kCountKey = "ADDNUM";
// How far above and below its resting height of 0 a score digit travels.
constexpr float kReelTravel = 146.0f;
constexpr float kRowFill = 1.0f;
// Twenty runs 0.05 s apart take about as long as kRowFill, so the number and its bar end together;
// change these values as a set.
constexpr int kCountRuns = 20;

VoiceController& voice() { return *morvaxen::Singleton<VoiceController>::getInstance(); }

engine::Node* childOf(engine::Node* parent, const char* name) {
    return parent ? Utils4Me::getChildByName(parent, name) : nullptr;
}

engine::Label* labelOf(engine::Node* parent, const char* name) { return dynamic_cast<engine::Label*>(childOf(parent, name)); }

// The node is shown first and then made transparent, since fading in a hidden node would leave it
// unseen.
void fadeInShown(engine::Node* node, float seconds) {
    if (!node) return;
    node->setVisible(true);
    node->setOpacity(0);
    node->runAction(engine::FadeIn::create(seconds));
}

// Null for any other key; the row then keeps the picture its icon already has.
const char* kindIcon(const std::string& key) {
    if (key == "1") return "game/ui/UI_fight/button_nail2.png";
    if (key == "2") return "game/ui/UI_fight/button_pattern2.png";
    if (key == "3") return "game/ui/UI_fight/button_sticker2.png";
    if (key == "4") return "game/ui/UI_fight/button_jewelry2.png";
    return nullptr;
}

void setPicture(engine::Node* node, const std::string& file) {
    if (auto* sprite = dynamic_cast<ZQSprite*>(node)) sprite->loadSpriteTexture(file.c_str(), false, true);
}

// Valid for 0 to 9 only: 7 gives '0' + 7, the text "7".
std::string digitText(int digit) { return std::string(1, static_cast<char>('0' + digit)); }

}  // namespace

// The animation name comes from the star count: 2 plays "2Star" once and then loops "2Staridle",
// while 0 plays "fail" with nothing after it.
void NailResultView::showStar() {
    if (_starLayer) {
        const bool passed = _star > 0;
        const std::string first = passed ? std::to_string(_star) + "Star" : std::string("fail");
        if (ZQSkeletonAnimation* star = result_pieces::playCached(kStarSkeleton, first.c_str(), false)) {
            if (passed) {
                const std::string idle = std::to_string(_star) + "Staridle";
                // The listener is kept by the animation it acts on, so it holds only a weak
                // handle; a strong one would keep the animation alive through itself.
                engine::WeakRef<ZQSkeletonAnimation> self(star);
                star->setCompleteListener([self, idle](engine::TrackEntry*, int) {
                    ZQSkeletonAnimation* alive = self.get();
                    if (alive && alive->getAnimation(idle.c_str())) alive->playAnimation(idle.c_str(), true, 0);
                });
            }
            star->setPosition(0, 0);
            _starLayer->addChild(star, 100);
        }
    }
    struct Cue {
        float delay;
        const char* sound;
    };
    // One sound per star: 2 stars take the first two cues, at 0.3 s and 0.5 s. A count above 3
    // gets no cue, which also keeps the range passed to assign inside the array.
    std::vector<Cue> cues;
    if (_star <= 0) {
        cues = {{0.5f, "Common:30"}};
    } else if (_star <= 3) {
        const Cue all[] = {{0.3f, "Common:25"}, {0.5f, "Common:26"}, {0.7f, "Common:27"}};
        cues.assign(all, all + _star);
    }
    for (const Cue& cue : cues) {
        const std::string sound = cue.sound;
        runActionDelay(cue.delay, [sound] { voice().playSound(sound); });
    }
    // showSkin follows when the fade ends, 1.2 s on and so after the last star sound at 0.7 s.
    // Without the layer, a plain delay of the same length keeps the timing.
    if (_rewardLayer) {
        _rewardLayer->setOpacity(0);
        _rewardLayer->runAction(engine::Sequence::create(engine::FadeIn::create(1.2f),
                                                         engine::CallFunc::create([this] { showSkin(); })));
    } else {
        runActionDelay(1.2f, [this] { showSkin(); });
    }
}

// The sequence parts here: a failed stage gets its buttons and ends, a passed one waits for a tap.
void NailResultView::showSkin() {
    if (_star < 1) {
        fadeInShown(_failBtnLayer, 0.2f);
        return;
    }
    if (_bg) {
        // The handler is set only now, so taps during the stars cannot skip ahead. _awardShown
        // lets the first tap through and drops the rest, which would otherwise add the goods and
        // the box again.
        _bg->setOnClick([this](engine::Node*, ZQTouchEvent*) {
            if (_awardShown) return;
            _awardShown = true;
            if (_rewardLayer) _rewardLayer->setVisible(false);
            showAward();
        });
    }
    if (_tap) _tap->runAction(engine::FadeIn::create(0.2f));
}

// Relies on initEvent having resolved _stageRow and on initView having hidden the wrong layer,
// which is shown again here only for a deduction above 0: a value of 15 reads "-15%".
void NailResultView::showAttributesScore() {
    const bool theme = _stageRow && _stageRow->fightType == kThemeFight;
    if (!theme && _wrongLayer) {
        for (const auto& [key, value] : _kindScores) {
            if (key != kPenaltyKey || value <= 0) continue;
            if (engine::Label* text = labelOf(_wrongLayer, "text_num")) text->setString("-" + std::to_string(value) + "%");
            _wrongLayer->setVisible(true);
            _wrongLayer->setOpacity(0);
            // The layer is already visible but transparent, so the first half second shows
            // nothing.
            _wrongLayer->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::FadeIn::create(0.5f)));
        }
    }
    // Shared by the rows, so that the count sound starts once and not once per row.
    bool soundPlayed = false;
    int shown = 0;
    for (int i = 1; i <= kRows; ++i) {
        _rowCounters[i - 1] = 0;
        // The size test has to come first, as it guards the index. With keys "1", "3" and "5",
        // rows 1 and 2 are filled, row 3 is hidden as the deduction, and row 4 is hidden for want
        // of an entry.
        const bool filled = static_cast<size_t>(i) <= _kindScores.size() && _kindScores[i - 1].first != kPenaltyKey;
        if (!filled) {
            if (engine::Node* layer = part(("tip_layer_" + std::to_string(i)).c_str())) layer->setVisible(false);
            continue;
        }
        // The delay follows the number of rows shown so far and not the row number, so the filled
        // rows start 0.1 s apart without a pause for a hidden one.
        showRow(i, _kindScores[i - 1].first, _kindScores[i - 1].second, 0.1f * static_cast<float>(shown), theme, &soundPlayed);
        ++shown;
    }
}

// Sets the row's resting look first and then, for a value above 0, starts three things with the
// same delay: the counting number, the filling bar and the particle running along it.
void NailResultView::showRow(int row, const std::string& key, int32_t value, float delay, bool theme, bool* soundPlayed) {
    engine::Node* layer = part(("tip_layer_" + std::to_string(row)).c_str());
    if (!layer) return;
    layer->setVisible(true);
    auto* load = dynamic_cast<engine::Sprite*>(childOf(childOf(layer, "tip_1"), "tip_load"));
    engine::ProgressTimer* bar = result_pieces::makeBar(load);

    // The row's maximum: its theme attribute's "ProgressScore" (20000 when the attribute is not
    // listed, or its value is missing, 0 or below), 100 percent otherwise.
    float maximum = 100.0f;
    if (theme) {
        maximum = kDefaultProgressScore;
        // The two lists are matched by position: with attributes "12;15" and limits "3000;5000",
        // key "15" gets 5000, and a value of 1250 then fills 25 percent. Text that is not a number
        // reads as 0 and leaves the default.
        const std::vector<std::string> attrs = StringUtils4Me::split(_stageRow->attrs, ';');
        const std::vector<std::string> limits = StringUtils4Me::split(_stageRow->ProgressScore, ';');
        for (size_t i = 0; i < attrs.size(); ++i) {
            if (attrs[i] != key) continue;
            const int limit = i < limits.size() ? std::atoi(limits[i].c_str()) : 0;
            if (limit > 0) maximum = static_cast<float>(limit);
            break;
        }
    }
    // Capped because a theme value can pass its maximum: 26000 of 20000 gives 130, drawn as 100
    // and treated as a full row below.
    float fill = static_cast<float>(value) * 100.0f / maximum;
    if (fill > 100.0f) fill = 100.0f;
    if (value > 0 && !*soundPlayed) {
        voice().playSound(result_pieces::kCountSound);
        *soundPlayed = true;
    }

    engine::Label* num = labelOf(layer, "num");
    engine::Node* icon = childOf(layer, "icon");
    engine::Node* textBg = childOf(layer, "text_bg");
    const std::string unit = theme ? "" : "%";
    if (num) num->setString("0" + unit);
    if (theme) {
        if (icon) icon->setVisible(false);
        if (textBg) {
            textBg->setVisible(true);
            setPicture(textBg, "game/ui/UI_filter/bg_" + key + ".png");
        }
    } else {
        if (textBg) textBg->setVisible(false);
        if (icon) {
            icon->setVisible(true);
            if (const char* picture = kindIcon(key)) setPicture(icon, picture);
        }
    }
    // Such a row keeps its "0" and gets no count, no fill and no particle.
    if (value <= 0) return;

    if (num) {
        // Points into the view and not at a local, because the scheduled runs come long after this
        // method has returned. The label lives in the view's layout and is held weakly.
        int* counter = &_rowCounters[row - 1];
        engine::WeakRef<engine::Label> label(num);
        num->schedule([counter, label, value, unit](float) {
            ++*counter;
            if (engine::Label* alive = label.get()) {
                // Whole-number steps that end exactly on the value: 85 shows 4 on the first run,
                // 42 on the tenth and 85 on the twentieth. The product is made in 64 bits, since a
                // large value times 20 would not fit in 32.
                alive->setString(std::to_string(static_cast<int64_t>(*counter) * value / kCountRuns) + unit);
            }
        }, 0.05f, kCountRuns - 1, delay, kCountKey);
    }
    if (!bar) return;
    const engine::Size size = bar->getContentSize();
    // The particle uses the bar's delay, duration and easing, so it stays 20 behind the filling
    // edge: on a bar 200 wide filled to 50 percent it moves from -20 to 80.
    engine::ParticleSystem* particle = engine::ParticleSystem::create(result_pieces::kRunParticle);
    if (particle) {
        particle->setPosition(-20, size.height / 2);
        bar->addChild(particle);
        particle->runAction(engine::Sequence::create(
            engine::DelayTime::create(delay),
            engine::EaseSineOut::create(engine::MoveTo::create(kRowFill, engine::Vec2(fill * size.width / 100 - 20, size.height / 2)))));
    }
    engine::WeakRef<engine::ParticleSystem> runner(particle);
    engine::WeakRef<engine::ProgressTimer> barRef(bar);
    const bool full = fill >= 100.0f;
    // Runs as the last step of the bar's own action, hence the weak handle to the bar. The sound
    // and the particle are ended for a row of any fill; the flash and the burst are for full rows
    // only.
    auto rowEnd = [runner, barRef, full, size] {
        voice().stopSound(result_pieces::kCountSound);
        if (engine::ParticleSystem* p = runner.get()) p->removeFromParent();
        engine::ProgressTimer* timer = barRef.get();
        if (!full || !timer) return;
        if (ZQSkeletonAnimation* flash = result_pieces::playCached(result_pieces::kFlashSkeleton, "animation", false)) {
            flash->setPosition(size.width / 2, 0);
            timer->addChild(flash);
        }
        if (engine::ParticleSystem* burst = engine::ParticleSystem::create(result_pieces::kBurstParticle)) {
            burst->setPosition(size.width / 2, size.height / 2);
            timer->addChild(burst);
        }
    };
    bar->runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                            engine::EaseSineOut::create(engine::ProgressTo::create(kRowFill, fill)),
                                            engine::CallFunc::create(rowEnd)));
}

// Spins six digit reels, each made of two sprites that follow one another, and lets the first of
// the pair stop on the score's digit.
void NailResultView::showTotalScore() {
    voice().playSound("Common:29");
    const std::string digits = std::to_string(_score);
    for (int p = 1; p <= kReels; ++p) {
        // The digit's place counted from the right. For a score of 4070, reel 3 has place 4 and
        // stops on 4, reel 6 has place 1 and stops on 0, and reels 1 and 2 show leading zeros. Of
        // a longer score the lowest six digits are shown.
        const int b = 7 - p;
        const int digit = static_cast<int>(digits.size()) >= b ? digits[digits.size() - static_cast<size_t>(b)] - '0' : 0;
        // The units reel starts first, after 1/30 s, and the highest place last, after 0.2 s, so
        // the reels also come to rest from right to left.
        const float wait = static_cast<float>(b) / 30.0f;
        auto* reel = part(("score1_" + std::to_string(p)).c_str());
        auto* companion = part(("score2_" + std::to_string(p)).c_str());
        for (engine::Node* sprite : {reel, companion}) {
            engine::Label* num = labelOf(sprite, "num");
            if (!sprite) continue;
            if (num) num->setString(digitText(std::rand() % 10));
            const float x = sprite->getPositionX();
            const bool settles = sprite == reel;
            engine::WeakRef<engine::Label> label(num);
            std::vector<engine::FiniteTimeAction*> steps;
            // The companion starts half a turn later. A full turn covers 292 in 0.2 s, so 0.1 s
            // keeps the two sprites 146 apart.
            steps.push_back(engine::DelayTime::create(settles ? wait : wait + 0.1f));
            for (int turn = 1; turn <= 5; ++turn) {
                steps.push_back(engine::MoveTo::create(0.2f, engine::Vec2(x, -kReelTravel)));
                // The jump back to the top comes before the text change, so the digit changes away
                // from the resting height. Only the fifth change of the settling sprite writes the
                // real digit.
                steps.push_back(engine::Place::create(engine::Vec2(x, kReelTravel)));
                const bool last = settles && turn == 5;
                steps.push_back(engine::CallFunc::create([label, last, digit] {
                    if (engine::Label* alive = label.get()) alive->setString(digitText(last ? digit : std::rand() % 10));
                }));
            }
            // The settling sprite drops from the top to height 0, while its companion is left at
            // the top.
            if (settles) steps.push_back(engine::EaseBackOut::create(engine::MoveTo::create(0.1f, engine::Vec2(x, 0))));
            sprite->runAction(engine::Sequence::createWithVector(steps));
        }
    }
}

void NailResultView::showAward() {
    auto* icon = dynamic_cast<ZQSpriteImageView*>(part("reward_icon"));
    if (icon) {
        const std::string bonusId = _stageRow ? _stageRow->ranPfRewardId1 : std::string();
        auto* badgeText = labelOf(childOf(icon, "node_3star"), "reward_text");
        int placed = 0;
        // The order comes from the stage's award list and the amounts from the answer, so a good
        // gets an icon only when it is in both.
        const ChapterModel::AwardList awards = morvaxen::Singleton<ChapterModel>::getInstance()->getNodeAwardList(_stageId, true);
        for (const auto& award : awards) {
            const auto received = _goods.find(award.first);
            if (received == _goods.end()) continue;
            ZQSpriteImageView* copy = result_pieces::addRewardIcon(icon, award.first, received->second, placed, kIconSpacing);
            if (!copy) continue;
            if (engine::Node* badge = copy->getChildByName("node_3star")) {
                const bool bonus = award.first == bonusId;
                badge->setVisible(bonus);
                // The copy's own label is dropped in either case. A bonus good gets a new one
                // cloned from the template's label, which is why the template is only hidden, and
                // only after the loop.
                if (engine::Node* plain = badge->getChildByName("reward_text")) plain->removeFromParent();
                if (bonus && badgeText) Utils4Me::cloneLabel(badgeText, badgeText->getString(), badge);
            }
            ++placed;
        }
        icon->setVisible(false);
    }
    result_pieces::dropIn(childOf(_awardLayer, "reward_bg"), 30.0f, 0.25f);
    if (_awardLayer) _awardLayer->setVisible(true);
    addBoxAni();
    showExp();
}

void NailResultView::addBoxAni() { result_pieces::addRewardBox(_awardLayer); }

void NailResultView::showExp() {
    GameData& player = *morvaxen::Singleton<GameData>::getInstance();
    // Compares the level before this experience with the present one. It has to be known before
    // the bar runs, since showBtn reads it from the bar's callbacks.
    _leveledUp = player.getOldLevelAndExp(_experience, -1).first != player.getLevel();
    result_pieces::LevelBar::Options options;
    options.rise = 30.0f;
    // Unlike the story result, this screen turns the bar's sound off when no experience was
    // gained.
    options.soundWithoutGain = false;
    options.onSameLevel = [this] {
        showBtn();
        PackagePopView::showNewPackage();
    };
    options.onLevelChanged = [this](int oldLevel) {
        LeveUpView::showView(oldLevel);
        showBtn();
    };
    // Without the bar's parts the buttons still come.
    if (!result_pieces::LevelBar::run(_expLayer, _experience, options)) showBtn();
}

void NailResultView::showBtn() {
    fadeInShown(_btnLayer, 0.2f);
    // After a level gain the guide is not searched for from here.
    if (!_leveledUp) morvaxen::Singleton<GuideModel>::getInstance()->find();
}

// With thresholds at 20000, 35000 and 45000, a score of 27500 lies halfway through the second
// band: a sixth of the bar plus the third already passed gives 50.
float NailResultView::transformScoreToProgress(float score) const {
    if (!_stageRow) return 0.0f;
    int64_t thresholds[3] = {_stageRow->starScore1, _stageRow->starScore2, _stageRow->starScore3};
    if (_totalScore > 0) {
        // The thresholds are percentages of the total here: 40 of a total of 50000 becomes 20000.
        // Multiplying first keeps the precision, and 64 bits hold the product.
        for (int64_t& t : thresholds) t = t * _totalScore / 100;
    }
    int64_t low = 0;
    for (int band = 0; band < 3; ++band) {
        const int64_t high = thresholds[band];
        // A band of zero (or negative) width is passed at once: nothing to divide by.
        if (score < static_cast<float>(high) && high > low) {
            const float share = (score - static_cast<float>(low)) / static_cast<float>(high - low) / 3.0f;
            return (share + static_cast<float>(band) / 3.0f) * 100.0f;
        }
        // Moves on even past a band of zero width, so the next band is measured from the right
        // lower end.
        low = high;
    }
    // Reached when the score lies in none of the bands, such as one at or above the last
    // threshold.
    return 100.0f;
}
