/*
 * Loads the layout, hands it to the modal dialog base as content and then fills it from the
 * stage's table row. create() does all of this before the dialog is on a scene, and onEnter later
 * arms closing by tap and registers the view with the tutorial. The requirement rows are filled
 * first, since the tag and style are placed by the number of keys, and the story comes last with
 * its own layout and roll.
 */
#include "game/nail/NaiChapterlDetails.h"

#include "PBase.h"
#include "config/ChapterTables.h"
#include "config/NailDesignTables.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/utils/GameLog.h"
#include "framework/widgets/ZQLayer.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/chapter/ChapterModel.h"
#include "game/common/DialogLayout.h"
#include "game/guide/GuideModel.h"
#include "game/nail/RequirementRows.h"
#include "utils/MyRichText.h"
#include "utils/StringUtils4Me.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/nodes/Label.h"

namespace {
constexpr int kCloseType = 2;
constexpr float kStoryMargin = 20.0f;
constexpr float kParagraphGap = 10.0f;
}  // namespace

// Null when init fails, the half-built object being deleted. Otherwise the dialog is autoreleased,
// so the caller must add it to a parent or retain it to keep it.
NaiChapterlDetails* NaiChapterlDetails::create(int stageId) {
    auto* dialog = new NaiChapterlDetails(stageId);
    if (!dialog->init()) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

NaiChapterlDetails* NaiChapterlDetails::showView(int stageId) {
    // Checked before anything is created, because the dialog would have no scene to be added to.
    if (!morvaxen::Singleton<GameData>::getInstance()->getPBase()) {
        game_log::warn("NaiChapterlDetails::showView", "no current scene: the requirements are not shown");
        return nullptr;
    }
    return dialog_layout::showOnScene<NaiChapterlDetails>(LOCAL_ZORDER_POPUP, stageId);
}

// The layout has to exist before the base init, which takes it as its content. An unknown stage
// does not make this fail: initView logs it and the dialog still opens.
bool NaiChapterlDetails::init() {
    initSceneJson(kLayout);
    if (!_layout) return false;
    if (!KXModalDialogEx::init(_layout, true)) return false;
    initView();
    return true;
}

void NaiChapterlDetails::initSceneJson(const char* file) {
    // A layout that is already loaded is kept, so a repeated call does not replace the nodes in
    // use.
    if (_layout) return;
    _layout = dialog_layout::loadCentred(file);
}

void NaiChapterlDetails::onEnter() {
    KXModalDialogEx::onEnter();
    dialog_layout::closeOnTapOnceShown(this, kCloseType);
    // Paired with the removal in onExit, so the tutorial does not keep a pointer to a dialog that
    // has left the screen.
    morvaxen::Singleton<GuideModel>::getInstance()->insertView(kGuideName, this);
}

void NaiChapterlDetails::onExit() {
    KXModalDialogEx::onExit();
    morvaxen::Singleton<GuideModel>::getInstance()->removeView(kGuideName);
}

ZQBase* NaiChapterlDetails::getStyleLayer() const { return _layout ? _layout->getSubBase("style_req") : nullptr; }
ZQBase* NaiChapterlDetails::getCloseBtn() const { return _layout ? _layout->getSubBase("close") : nullptr; }
void NaiChapterlDetails::closeView() { close(kCloseType); }

void NaiChapterlDetails::initView() {
    // The chapter tables are keyed by text, so the number is converted once and used for both
    // lookups: first the chapter that holds the stage, then the stage in it.
    const std::string stageId = std::to_string(_stageId);
    ChapterModel& chapters = *morvaxen::Singleton<ChapterModel>::getInstance();
    const ChapterNodeData* stage = chapters.getChapterNodeData(chapters.getChapterIdByNodeId(stageId), stageId);
    // A known stage without a table row is treated like an unknown one.
    const ChapterNode* row = stage ? stage->config : nullptr;
    if (!row) {
        game_log::warn("NaiChapterlDetails::initView", "the stage " + stageId + " is unknown: the layout stays as it is");
        return;
    }
    if (engine::Label* title = _layout->getSubLabel("theme_find")) title->setString(row->name);

    // The first row's place is taken before the rows are filled, and it serves below as the
    // reference for the tag and the style.
    const requirement_rows::FirstRow first = requirement_rows::measure(_layout, kLayout);
    const std::vector<std::string> keys = StringUtils4Me::split(row->conditionId, ';');
    requirement_rows::fill(
        _layout, keys, [](const Condition& condition, const std::string&) { return condition.limitInfo; }, kLayout);

    const float below = first.below(keys.size());
    engine::Node* tag = _layout->getSubNode("tag_req");
    // Remembered beyond the tag itself, because the style's x depends on it too.
    const bool tagShown = tag && !row->tags.empty();
    if (tag) {
        tag->setVisible(tagShown);
        if (tagShown) {
            requirement_rows::showTag(tag, row->tags, kLayout);
            tag->setPosition(first.place.x, below);
        }
    }
    const std::vector<std::string> styles = StringUtils4Me::split(row->attrs, ';');
    if (engine::Node* style = _layout->getSubNode("style_req")) {
        style->setVisible(!styles.empty());
        if (!styles.empty()) {
            requirement_rows::showStyle(style, styles.front(), kLayout);
            // Beside a shown tag the style keeps the x from the layout; otherwise it takes the
            // first row's x. Both share the height below the requirement rows.
            style->setPosition(tagShown ? style->getPositionX() : first.place.x, below);
        }
    }
    fillStory(row->dialogueId);
}

// The paragraphs one under the other in one scroll item; a story taller than the list rolls
// up to its last line.
void NaiChapterlDetails::fillStory(const std::string& firstId) {
    ZQScrollLayer* list = _layout->getSubScrollLayer("story_scroll");
    if (!list) {
        game_log::error("NaiChapterlDetails::fillStory", std::string(kLayout) + " has no story_scroll");
        return;
    }
    const float width = list->getContentSize().width;
    ZQLayer* container = ZQLayer::create();
    if (!container) return;
    float total = 0;
    // An id of "0" means no story, just as an empty one does. The list then gets an item of height
    // 0 and nothing rolls.
    const std::vector<const FindDialogue*> paragraphs =
        firstId.empty() || firstId == "0" ? std::vector<const FindDialogue*>() : FindDialogue::paragraphs(firstId);
    for (const FindDialogue* paragraph : paragraphs) {
        MyRichText* text = MyRichText::create(StringUtils4Me::csv2html(paragraph->content));
        // A paragraph that cannot be built is skipped and takes up no height.
        if (!text) continue;
        // Stops the text from sizing itself to its content, so it wraps at the width set next. The
        // height of 0 is a placeholder.
        text->ignoreContentAdaptWithSize(false);
        text->setContentSize(engine::Size(width - 2 * kStoryMargin, 0));
        text->setAnchorPoint(engine::Vec2(0, 0.5f));
        text->refreshContent();
        container->addChild(text);
        // The real height is known only after this layout pass, and both the position and the
        // running total depend on it.
        text->formatText();
        const float height = text->getContentSize().height;
        // Each paragraph's top at the running height, from the container's top centre.
        text->setPosition(kStoryMargin - (width - 2 * kStoryMargin) * 0.5f, -total - height * 0.5f);
        // The gap is also added after the last paragraph. Heights of 40 and 60 put the centres at
        // -20 and -80 and give a total of 120.
        total += height + kParagraphGap;
    }
    _storyHeight = total;
    // The list places an item by its anchor: at the top centre, the paragraphs hang from the
    // list's top edge and start kStoryMargin from its left.
    container->setContentSize(engine::Size(width, 0));
    container->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    container->setPositionX(width * 0.5f);
    if (ZQScrollItem* item = ZQScrollItem::create(container, width, total)) list->addItem(item, 0, nullptr, 0);
    list->refreshScrollContent();

    const float shown = list->getContentSize().height;
    // With 300 shown of 420, the rise is 120 and takes 0.72 s, so a longer story rolls for longer
    // at the same average speed. The list node itself is moved, starting from its present
    // position, and EaseBackOut carries it slightly past the end before it settles.
    if (shown < total) {
        const engine::Vec2 from = list->getPosition();
        const float rise = total - shown;
        list->runAction(engine::Sequence::create(
            engine::DelayTime::create(kRollDelay),
            engine::EaseBackOut::create(engine::MoveTo::create(rise * kRollSecondsPerPoint, from + engine::Vec2(0, rise)))));
    }
}
