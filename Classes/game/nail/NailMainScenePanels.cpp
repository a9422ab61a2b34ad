// The theme and contest panels of the painting scene: built once during init (initProperty
// for a theme chapter, initCompetitionLayer for a contest), refreshed by the design model
// whenever the used goods change (refreshCompetitionLayer).
#include "game/nail/NailMainScene.h"

#include "config/ChapterTables.h"
#include "config/ConfigDataTemplateXml.h"
#include "config/ContestTables.h"
#include "config/NailDesignTables.h"
#include "config/TextTables.h"
#include "data/Singleton.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ZQUtils.h"
#include "game/chapter/ChapterModel.h"
#include "game/common/MsgBox.h"
#include "game/competition/CompetitionModel.h"
#include "game/nail/NaiChapterlDetails.h"
#include "game/nail/NailSceneModel.h"
#include "game/nail/NailSceneNodes.h"
#include "utils/AnyValue.h"
#include "utils/RedPointAni.h"
#include "utils/StringUtils4Me.h"
#include "utils/Utils4Me.h"

#include "engine/nodes/Label.h"
#include "engine/nodes/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr const char* kWho = "NailMainScene panels";

// Joins the condition's text with its count: limitInfo "Red", done 2 and num 5 give "Red(2/5)".
// snprintf keeps at most 511 bytes, so an overlong limitInfo loses the count at its end rather
// than overrunning the buffer.
std::string rowText(const Condition& row, int done) {
    char text[512];
    std::snprintf(text, sizeof text, "%s(%d/%d)", row.limitInfo.c_str(), done, row.num);
    return text;
}

// The ids of a ";"-joined text, empty pieces left out.
std::vector<std::string> splitIds(const std::string& text) {
    std::vector<std::string> ids;
    // Stray separators yield no id: "12;;15;" gives 12 and 15. An empty text gives an empty list,
    // which initRequirementRows takes as no requirements.
    for (const std::string& id : StringUtils4Me::split(text, ";")) {
        if (!id.empty()) ids.push_back(id);
    }
    return ids;
}

engine::Label* findLabel(engine::Node* root, const std::string& name) {
    return dynamic_cast<engine::Label*>(nail_nodes::find(root, name, kWho));
}

// One null covers both a missing contest and a contest without its table row. The pointer is
// borrowed from the contest and must not outlive it.
const Competition* contestRow(const CompetitionData* contest) {
    return contest && contest->competition ? contest->competition.get() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- requirement rows

int NailMainScene::initRequirementRows(const std::vector<std::string>& ids, const std::array<RowPanel, 2>& panels) {
    // Without conditions the whole block is hidden on both sides, and the returned 0 makes
    // resizePanelBackground apply the full kNoRowsShrink.
    if (ids.empty()) {
        for (const RowPanel& side : panels) {
            if (engine::Node* rows = nail_nodes::find(side.panel, "theme2_bg", kWho)) rows->setVisible(false);
        }
        return 0;
    }
    // Each panel is filled from its own templates. The result is the row count of the last panel
    // whose templates were both found; a skipped panel leaves the earlier value, and 0 remains if
    // both are skipped.
    int count = 0;
    for (const RowPanel& side : panels) {
        engine::Node* rows = nail_nodes::find(side.panel, "theme2_bg", kWho);
        engine::Label* labelTemplate = findLabel(rows, "Special1");
        ZQSprite* buttonTemplate = nail_nodes::findSprite(rows, "btn1", kWho);
        if (!labelTemplate || !buttonTemplate) continue;
        // The start positions are copied before anything moves, because the first row reuses the
        // templates themselves. Later rows step down from these copies.
        engine::Vec2 labelAt = labelTemplate->getPosition();
        engine::Vec2 buttonAt = buttonTemplate->getPosition();
        int row = 0;
        for (const std::string& id : ids) {
            const Condition* condition = ConfigDataTemplateXml<Condition>::find(id);
            // An unknown id is reported and skipped without advancing the row or the positions, so
            // the next known condition closes up and leaves no gap.
            if (!condition) {
                nail_nodes::reportMissing("Condition row " + id, kWho);
                continue;
            }
            const std::string text = rowText(*condition, 0);
            engine::Label* label = labelTemplate;
            ZQSprite* button = buttonTemplate;
            // The first known condition takes over the two template nodes; each later one gets
            // clones under the same parents.
            if (row == 0) {
                label->setString(text);
            } else {
                label = Utils4Me::cloneLabel(labelTemplate, text, labelTemplate->getParent());
                button = dynamic_cast<ZQSprite*>(buttonTemplate->clone(false, true));
                if (button) buttonTemplate->getParent()->addChild(button);
            }
            if (!label || !button) continue;
            label->setPosition(labelAt);
            // refreshRequirementCounters finds the label again by this name, so the two must keep
            // using the same key.
            label->setName(condition->Key);
            // The button's x depends on the width of the finished text, so the string and position
            // must be set first. A label at x 100 that is 80 wide puts the button at 140 plus
            // kRowButtonGap.
            button->setPosition(engine::Vec2(label->getPositionX() + label->getContentSize().width * 0.5f + kRowButtonGap,
                                             buttonAt.y));
            // The tap handler runs long after this loop, so it captures its own copy of the key.
            const std::string key = condition->Key;
            if (side.wholeHand) {
                // Grey, but a tap still tells why: the filter works in the single-finger view.
                button->setGrayEnabled(true, true);
                button->setOnClick([](engine::Node*, ZQTouchEvent*) {
                    MsgBox::showView(FontsTemplate::text("fid_tips_48"), nullptr, 1);
                });
            } else {
                button->setOnClick([this, key](engine::Node*, ZQTouchEvent*) {
                    if (!ZQUtils::canClick("LIMIT_BTN", 500)) return;
                    filterSingleListByLimit(key);
                });
            }
            labelAt.y -= kRowStep;
            buttonAt.y -= kRowStep;
            ++row;
        }
        count = row;
    }
    return count;
}

// Adds kRowStep for each row to the current height, takes off kNoRowsShrink and stops at 0. The
// change is relative to the size the node has now, so it must run once per panel; a second call
// would add up.
void NailMainScene::resizePanelBackground(ZQLayer* panel, int rows) {
    engine::Node* background = nail_nodes::find(panel, "com_bg", kWho);
    if (!background) return;
    engine::Size size = background->getContentSize();
    size.height = std::max(0.0f, size.height + kRowStep * static_cast<float>(rows) - kNoRowsShrink);
    background->setContentSize(size);
}

void NailMainScene::refreshRequirementCounters(const std::vector<std::string>& ids, ZQLayer* panel) {
    // Only the texts change here; the rows and their buttons stay as initRequirementRows built
    // them. Ids without a condition or without a label are passed over.
    engine::Node* rows = panel ? Utils4Me::getChildByName(panel, "theme2_bg") : nullptr;
    if (!rows) return;
    for (const std::string& id : ids) {
        const Condition* condition = ConfigDataTemplateXml<Condition>::find(id);
        if (!condition) continue;
        if (auto* label = dynamic_cast<engine::Label*>(Utils4Me::getChildByName(rows, condition->Key))) {
            label->setString(rowText(*condition, _model->getLimitNum(condition->Key)));
        }
    }
}

// ---------------------------------------------------------------- theme chapter

void NailMainScene::initProperty() {
    // An id without a chapter row leaves stage null. The model's style and tags are then not set
    // and the requirement rows are hidden, but the panels still get their tap handlers.
    const std::string stageId = _model->getEnterData().idAt(NailEnterData::kStageKey);
    const ChapterNode* stage = morvaxen::Singleton<ChapterModel>::getInstance()->getChapterNodeConf(stageId);
    std::array<RowPanel, 2> panels{RowPanel{getPropertyLayer(), true}, RowPanel{getPropertyLayerInNail(), false}};
    if (stage) _model->setStyleAndTag(stage->styles(), stage->tags);
    for (const RowPanel& side : panels) {
        if (!side.panel) continue;
        RedPointAni::playRedPointAni(nail_nodes::find(side.panel, "new", kWho));
        if (stage) {
            if (engine::Label* tag = findLabel(nail_nodes::find(side.panel, "tag_bg", kWho), "text")) {
                tag->setString(stage->tags);
            }
        }
        side.panel->noClickMoveEffect();
        const int stageNumber = AnyValue(stageId).asInt();
        side.panel->setOnClick([this, stageNumber](engine::Node*, ZQTouchEvent*) {
            NaiChapterlDetails::showView(stageNumber);
            _model->setHintRedPointVisible(false);
        });
    }
    // The backgrounds are resized last because they need the number of rows really placed, not the
    // number of ids listed.
    const int rows = initRequirementRows(stage ? splitIds(stage->conditionId) : std::vector<std::string>(), panels);
    for (const RowPanel& side : panels) resizePanelBackground(side.panel, rows);
}

void NailMainScene::refreshPropertyLayer() {
    // refreshCompetitionLayer sends every visit that is not a contest here, so visits without
    // theme requirements have to be turned away first.
    if (_model->getEnterData().kind != NailEnterData::kChapterStage ||
        _model->getGameKind() != morvaxen_Nail::kGameThemeChapter) {
        return;
    }
    const ChapterNode* stage = morvaxen::Singleton<ChapterModel>::getInstance()->getChapterNodeConf(
        _model->getEnterData().idAt(NailEnterData::kStageKey));
    if (!stage) return;
    const std::vector<std::string> ids = splitIds(stage->conditionId);
    refreshRequirementCounters(ids, getPropertyLayer());
    refreshRequirementCounters(ids, getPropertyLayerInNail());
}

// ---------------------------------------------------------------- contest

void NailMainScene::initCompetitionLayer() {
    // Entry 0 is the whole-hand panel and entry 1 the single-finger one; the bar numbering below
    // relies on this order. Without a contest row the pictures and texts stay as laid out, but the
    // backgrounds are still resized for 0 rows and the bars are still made.
    std::array<RowPanel, 2> panels{RowPanel{getCompetitionLayer(), true}, RowPanel{getCompetitionLayerInNail(), false}};
    const Competition* row = contestRow(findContest());
    int rows = 0;
    if (row) {
        for (const RowPanel& side : panels) {
            engine::Node* tagStyle = nail_nodes::find(side.panel, "tag_style", kWho);
            if (ZQSprite* style = nail_nodes::findSprite(tagStyle, "style_bg", kWho)) {
                // Each bonus hides only its own part when empty. A styleBonus of "x" loads
                // "game/ui/UI_filter/bg_x.png".
                if (row->styleBonus.empty()) {
                    style->setVisible(false);
                } else {
                    char picture[256];
                    std::snprintf(picture, sizeof picture, "game/ui/UI_filter/bg_%s.png", row->styleBonus.c_str());
                    style->loadSpriteTexture(picture, false, true);
                }
            }
            if (engine::Node* tagBg = nail_nodes::find(tagStyle, "tag_bg", kWho)) {
                if (row->tagBonus.empty()) {
                    tagBg->setVisible(false);
                } else if (engine::Label* text = findLabel(tagBg, "text")) {
                    text->setString(row->tagBonus);
                }
            }
        }
        rows = initRequirementRows(splitIds(row->limitId), panels);
    }
    for (const RowPanel& side : panels) resizePanelBackground(side.panel, rows);
    // The bars: style and tag of each panel, then the unworn bar of each.
    for (int i = 0; i < 4; ++i) {
        // The remainder picks the panel and the half picks the holder: i = 1 is the style and tag
        // bar of the single-finger panel, i = 3 its unworn bar. The setBars calls in
        // refreshCompetitionLayer depend on this layout.
        ZQLayer* panel = panels[i % 2].panel;
        engine::Node* holder = nail_nodes::find(panel, i < 2 ? "tag_style" : "unworn_layer", kWho);
        engine::Node* loadBg = nail_nodes::find(holder, "load_bg", kWho);
        auto* load = dynamic_cast<engine::Sprite*>(nail_nodes::find(loadBg, "load", kWho));
        // A missing sprite leaves null in its slot, which setBars skips.
        _competitionBars[i] = load ? Utils4Me::createProgressBySp(load) : nullptr;
    }
}

// Null comes back for an index outside 0 to 3 and also for a bar that could not be made.
engine::ProgressTimer* NailMainScene::getCompetitionBar(int i) const {
    return i >= 0 && i < 4 ? _competitionBars[i] : nullptr;
}

float NailMainScene::styleTagPercent(int score, int bonusPara) {
    // This also keeps a zero bonusPara out of the division below.
    if (bonusPara <= 0) return 0.0f;
    // In 64 bits: a large score times 100 would overflow 32; the quotient is the same.
    const long long percent = static_cast<long long>(score) * 100 / bonusPara;
    // The integer division drops the fraction: score 150 against bonusPara 400 gives 37, not 37.5.
    // Score 500 gives 125, which is cut to 100, and a negative score gives 0.
    return static_cast<float>(std::clamp<long long>(percent, 0, 100));
}

float NailMainScene::unwornPercent(int unwornStar, float unworeScore) {
    // Written as a negated comparison so that NaN is caught along with zero and negative values.
    // With no usable target, a single unworn star fills the bar.
    if (!(unworeScore > 0.0f) || !std::isfinite(unworeScore)) return unwornStar > 0 ? 100.0f : 0.0f;
    // Every star counts 0.02 towards unworeScore: 10 stars against 0.5 give 0.2 * 100 / 0.5 = 40
    // percent.
    const float percent = static_cast<float>(unwornStar) * 0.02f * 100.0f / unworeScore;
    return std::clamp(percent, 0.0f, 100.0f);
}

void NailMainScene::refreshCompetitionLayer() {
    if (_model->getEnterData().kind != NailEnterData::kContest) {
        refreshPropertyLayer();
        return;
    }
    const Competition* row = contestRow(findContest());
    if (!row) return;
    // Sets the same bar on both panels, so first must be 0 for style and tag or 2 for unworn;
    // other values would mix the kinds or leave the array.
    auto setBars = [this](int first, float percent) {
        for (int i = first; i < first + 2; ++i) {
            if (_competitionBars[i]) _competitionBars[i]->setPercentage(percent);
        }
    };
    if (!row->styleBonus.empty()) setBars(0, styleTagPercent(_model->getStyleScore(row->styleBonus), row->bonusPara));
    // Style and tag share bars 0 and 1, so in a row with both bonuses the tag percentage, written
    // last, is the one that stays.
    if (!row->tagBonus.empty()) setBars(0, styleTagPercent(_model->getTagScore(row->tagBonus), row->bonusPara));
    setBars(2, unwornPercent(_model->getUnwornStar(), row->unworeScore));
    const std::vector<std::string> ids = splitIds(row->limitId);
    refreshRequirementCounters(ids, getCompetitionLayer());
    refreshRequirementCounters(ids, getCompetitionLayerInNail());
}
