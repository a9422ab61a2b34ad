/*
 * Loads the layout, makes it the dialog's content and fills it from the contest's row. Texts and
 * banner come first, then one line for each requirement, then the optional style and tag bonuses
 * beneath them. The place of the first line is measured before the lines are filled, and a running
 * count of lines tells where each bonus goes.
 */
#include "game/nail/NailCompetitionDetailsView.h"

#include "PBase.h"
#include "config/ConfigDataTemplateXml.h"
#include "config/ContestTables.h"
#include "config/NailDesignTables.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "game/common/DialogLayout.h"
#include "game/competition/CompetitionModel.h"
#include "game/nail/RequirementRows.h"
#include "utils/StringUtils4Me.h"

#include "engine/nodes/Label.h"

namespace {
constexpr int kCloseType = 2;
}  // namespace

NailCompetitionDetailsView* NailCompetitionDetailsView::create(const std::string& contestId) {
    auto* view = new NailCompetitionDetailsView(contestId);
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

NailCompetitionDetailsView* NailCompetitionDetailsView::showView(const std::string& contestId) {
    // Checked before the view is made, so no layout is loaded when there is nowhere to show it.
    if (!morvaxen::Singleton<GameData>::getInstance()->getPBase()) {
        game_log::warn("NailCompetitionDetailsView::showView", "no current scene: the contest's requirements are not shown");
        return nullptr;
    }
    return dialog_layout::showOnScene<NailCompetitionDetailsView>(LOCAL_ZORDER_POPUP, contestId);
}

// The layout has to exist before the base class takes it as content, and initView needs both. A
// layout that does not load makes create return null.
bool NailCompetitionDetailsView::init() {
    initJson(kLayout);
    if (!_layout) return false;
    if (!KXModalDialogEx::init(_layout, true)) return false;
    initView();
    return true;
}

void NailCompetitionDetailsView::initJson(const char* file) {
    if (_layout) return;
    _layout = dialog_layout::loadCentred(file);
}

void NailCompetitionDetailsView::initView() {
    // Comes before the contest is looked up, so the dialog can be closed even when the contest is
    // unknown.
    dialog_layout::closeOnTapOnceShown(this, kCloseType);
    const CompetitionData* contest = morvaxen::Singleton<CompetitionModel>::getInstance()->getCompetitionById(_contestId);
    const Competition* row = contest ? contest->competition.get() : nullptr;
    if (!row) {
        game_log::warn("NailCompetitionDetailsView::initView", "the contest " + _contestId + " is unknown: the layout stays as it is");
        return;
    }
    if (engine::Label* title = _layout->getSubLabel("theme")) title->setString(row->name);
    if (ZQSprite* banner = _layout->getSubSprite("challeng_bg")) banner->loadSpriteTexture(row->banner.c_str(), false, true);
    if (engine::Label* situation = _layout->getSubLabel("situation")) {
        situation->setString(row->situation);
        situation->setHorizontalAlignment(engine::TextHAlignment::LEFT);
        situation->setVerticalAlignment(engine::TextVAlignment::TOP);
    }

    const requirement_rows::FirstRow first = requirement_rows::measure(_layout, kLayout);
    // A value such as "3;7" gives two keys and so two lines.
    const std::vector<std::string> keys = StringUtils4Me::split(row->limitId, ';');
    requirement_rows::fill(
        _layout, keys, [](const Condition& condition, const std::string&) { return condition.limitInfo; }, kLayout);

    // Index of the next free line. With two keys the style bonus goes to below(2) and the tag
    // bonus to below(3); without a style bonus the count stays at 2 and the tag moves up, leaving
    // no gap.
    size_t rows = keys.size();
    if (engine::Node* style = _layout->getSubNode("style_req")) {
        style->setVisible(!row->styleBonus.empty());
        if (!row->styleBonus.empty()) {
            requirement_rows::showStyle(style, row->styleBonus, kLayout);
            style->setPosition(first.place.x, first.below(rows));
            ++rows;
        }
    }
    if (engine::Node* tag = _layout->getSubNode("tag_req")) {
        // An empty bonus hides its node, which would otherwise show the layout's own content.
        tag->setVisible(!row->tagBonus.empty());
        if (!row->tagBonus.empty()) {
            requirement_rows::showTag(tag, row->tagBonus, kLayout);
            tag->setPosition(first.place.x, first.below(rows));
        }
    }
}
