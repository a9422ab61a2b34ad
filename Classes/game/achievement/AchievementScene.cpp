/*
 * Draws two lists of rows cloned from one template and turns touches on them into model calls.
 * initSceneJson has to bind the layout before initView, which shows the starting tab and so builds
 * its list; the other list is built when its tab is first shown. Drawing goes from a model record
 * through the row's cached parts, and refresh finds the record again from the id kept on the row's
 * claim button. A claim only sends a request: the rows change when the reply event reaches
 * onReward, which runs refresh. Achievement rows drawn in one go share a Pass, so the player state
 * and table generations are not read again for each row.
 */
#include "game/achievement/AchievementScene.h"

#include "SceneManager.h"
#include "config/ChapterTables.h"
#include "config/GoodsTables.h"
#include "config/ProgressTables.h"
#include "data/ItemModel.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/layout/ZQLayerJsonPreload.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/touch/ZQBase.h"
#include "framework/utils/GameLog.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/achievement/AchievementModel.h"
#include "game/chapter/ChapterModel.h"
#include "game/chapter/FunctionOpen.h"
#include "game/common/AwardLayer.h"
#include "game/common/SceneEntry.h"
#include "game/common/TopAndBottomLayer.h"
#include "game/common/VoiceController.h"
#include "game/guide/GuideModel.h"
#include "utils/AnyValue.h"

#include "engine/data/JsonTree.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

const PLoader s_loader(GameNumber::Achievements, &AchievementScene::createSceneNode,
                       &AchievementScene::asyncLoadSceneResource);

// The labels a row copy makes again from the template's.
const std::vector<std::string> kRowLabels = {"text_bg/text", "loading_num", "icon_bg/num"};

TaskModel& tasks() { return *morvaxen::Singleton<TaskModel>::getInstance(); }
AchievementModel& achievements() { return *morvaxen::Singleton<AchievementModel>::getInstance(); }
engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

// "%d/%d".
std::string fraction(int shown, int target) {
    // Each number gets room for the longest 32-bit int, 11 characters, so the conversions cannot
    // run out of space. No terminating null is written, because the string is built from the range
    // up to end: 3 and 10 give the four characters "3/10".
    constexpr int kIntChars = 11;  // "-2147483648"
    char text[2 * kIntChars + 1];
    char* end = std::to_chars(text, text + kIntChars, shown).ptr;
    *end = '/';
    end = std::to_chars(end + 1, end + 1 + kIntChars, target).ptr;
    return std::string(text, end);
}

// The part of the target reached, held to 0..1; a target of 0 or less counts as reached.
float ratioOf(int progress, int target) {
    // Tested before the division, since 0/0 would give NaN and clamp passes NaN through. For a
    // target of 4, a progress of 3 gives 0.75 and a progress of 7 gives 1.
    if (target <= 0) return 1.0f;
    return std::clamp(static_cast<float>(progress) / static_cast<float>(target), 0.0f, 1.0f);
}

void show(engine::Node* node, bool shown) {
    if (node) node->setVisible(shown);
}

void setText(engine::Label* label, const std::string& text) {
    if (label) label->setString(text);
}

void showNode(engine::Node* parent, const char* name, bool shown) { list_rows::setShown(parent, name, shown); }

// Changes whenever a table that an achievement row's description or reward is read from is
// loaded again (a language change, an update). Each table is made current first, so a language
// chosen since the last load counts as a change now rather than at the next lookup.
unsigned descriptionTables() {
    Achievement::InitData();
    AchievementCondition::InitData();
    Chapter::InitData();
    ChapterNode::InitData();
    Item::InitData();
    unsigned mix = 0;
    for (unsigned g : {ConfigDataTemplateXml<Achievement>::generation(), ConfigDataTemplateXml<AchievementCondition>::generation(),
                       ConfigDataTemplateXml<Chapter>::generation(), ConfigDataTemplateXml<ChapterNode>::generation(),
                       ConfigDataTemplateXml<Item>::generation()}) {
        // Multiplying before adding makes the result depend on which table changed: generations 1
        // then 2 give 1000005, while 2 then 1 give 2000007. Unsigned overflow just wraps, so the
        // value is good for an equality test but not for ordering.
        mix = mix * 1000003u + g;
    }
    return mix;
}

}  // namespace

// Looks every part up by its layout name. The buttons are kept both as ZQBase, for clicks, gray
// state and the user string, and as nodes, for visibility. The drawing code tests each part for
// null before using it.
AchievementScene::RowParts AchievementScene::partsOf(engine::Node* row) {
    RowParts parts;
    parts.claim = list_rows::base(row, "button_claim");
    parts.go = list_rows::base(row, "button_go");
    parts.claimNode = parts.claim ? parts.claim->nodeInstance() : nullptr;
    parts.goNode = parts.go ? parts.go->nodeInstance() : nullptr;
    parts.done = list_rows::child(row, "text_yes");
    parts.text = list_rows::label(row, "text_bg/text");
    parts.count = list_rows::label(row, "loading_num");
    parts.reward = list_rows::label(row, "icon_bg/num");
    parts.icon = list_rows::sprite(row, "icon_bg/icon");
    parts.bar = list_rows::child(row, "loading_bg/loading");
    return parts;
}

// Finds a row's parts on first use and keeps them by the row's address. An entry has to be erased
// when its row is removed, or a new row at the same address would be drawn through the old
// pointers. The returned reference survives later insertions, because an unordered_map does not
// move its elements when it grows.
AchievementScene::RowParts& AchievementScene::parts(ZQBase* row) {
    auto found = _parts.find(row);
    if (found == _parts.end()) found = _parts.emplace(row, partsOf(row ? row->nodeInstance() : nullptr)).first;
    return found->second;
}

// The reward: its amount, and the goods' icon when the goods has an Item row (otherwise the
// icon stays as it was). A picture the icon already shows is not loaded again.
void AchievementScene::showReward(const RowParts& row, const std::string& goodsId, const std::string& amount) {
    setText(row.reward, amount);
    const Item* item = morvaxen::Singleton<ItemModel>::getInstance()->getItemConfById(goodsId);
    if (!item || !row.icon) return;
    // Both tests count: a matching name without a loaded picture still goes on to load it.
    if (row.icon->isSpriteLoaded() && row.icon->getSpriteFileName() == item->icon) return;
    list_rows::loadPicture(row.icon, item->icon);
}

engine::Node* AchievementScene::createSceneNode(void* data) { return createSceneObject<AchievementScene>(data); }

void AchievementScene::asyncLoadSceneResource() {
    ZQLayerJsonPreload::getInstance()->asyncPreload(kLayout, nullptr, nullptr);
}

AchievementScene::~AchievementScene() = default;

bool AchievementScene::init() {
    if (!PBase::init()) return false;
    initSceneJson(kLayout);
    initView();
    return true;
}

void AchievementScene::initSceneJson(const char* file) {
    PBase::initSceneJson(file);
    ZQLayerJsonEx* layout = getSceneLayout();
    // Without a layout the members stay null, and the code that uses them tests for that, so the
    // scene comes up without rows.
    if (!layout) return;
    _missionLayer = layout->getSubScrollLayer("mission_layer");
    _allBtn = layout->getSubBase("button_all");
    // The template has to leave the list before any row is built, because showAchievement takes an
    // item count above 0 to mean that its rows already exist. The task list clones its rows from
    // this same template.
    _row = list_rows::takeTemplate(_missionLayer, 0);
    if (!_row) game_log::error("AchievementScene", std::string("no row template in ") + file);
    _taskLayer = layout->getSubScrollLayer("task_layer");
    _achivBtn = layout->getSubSprite("button_achiv");
    _dailyBtn = layout->getSubSprite("button_daily");
}

void AchievementScene::initView() {
    ZQLayerJsonEx* layout = getSceneLayout();
    if (TopAndBottomLayer* bar = showTopAndBottomLayer(false)) {
        if (ZQScrollLayer* content = layout ? layout->getSubScrollLayer("content_layer") : nullptr) {
            bar->autoAdaptation(content, true, nullptr, 0);
        }
        bar->showBackBtn(nullptr);
        bar->showTheme(TopAndBottomLayer::Theme(kTheme));
    }
    for (ZQScrollLayer* list : {_missionLayer, _taskLayer}) {
        if (list) list->resetScrollRectWithBoundingBox();
    }
    const struct {
        ZQSprite* button;
        int tab;
    } tabs[] = {{_achivBtn, kAchievementTab}, {_dailyBtn, kTaskTab}};
    for (const auto& t : tabs) {
        if (!t.button) continue;
        // Copied to a local so that the handler captures a plain int; the tabs array is gone by
        // the time a click arrives.
        const int tab = t.tab;
        t.button->noClickMoveEffect();
        t.button->setOnClick([this, tab](engine::Node*, ZQTouchEvent*) { showTab(tab); });
    }
    // showTab would return early here, as _tab already names the tab to be shown, so the list is
    // built by a direct call.
    if (_tab == kAchievementTab) {
        showAchievement();
    } else {
        showTask();
    }
}

void AchievementScene::showTab(int tab) {
    if (_tab == tab || (tab != kAchievementTab && tab != kTaskTab)) return;
    // Set before the show call, because markTabs and refresh read _tab to decide what is visible
    // and which list to redraw.
    _tab = tab;
    if (tab == kAchievementTab) {
        showAchievement();
    } else {
        showTask();
    }
}

ZQBase* AchievementScene::appendRow(ZQScrollLayer* list) {
    if (!list || !_row) return nullptr;
    ZQBase* copy = list_rows::cloneRow(_row.content.get(), kRowLabels);
    if (!copy) return nullptr;
    RowParts& p = parts(copy);
    // Clears the template's own texts, so a row whose drawing stops early does not show them.
    setText(p.text, "");
    setText(p.count, "");
    list->addItem(ZQScrollItem::create(copy, _row.item->getWidth(), _row.item->getHeight()), 0, nullptr, 0);
    return copy;
}

void AchievementScene::markTabs() {
    showNode(_achivBtn, "yes", _tab == kAchievementTab);
    showNode(_dailyBtn, "yes", _tab == kTaskTab);
    if (_missionLayer) _missionLayer->setVisible(_tab == kAchievementTab);
    if (_taskLayer) _taskLayer->setVisible(_tab == kTaskTab);
}

void AchievementScene::showTask() {
    markTabs();
    // A count above 0 marks the list as built. When the model had no tasks the count stays 0, and
    // the next showing asks the model again.
    if (!_taskLayer || _taskLayer->getItemCount() > 0) return;
    const std::vector<TaskData*> list = tasks().getTaskList();
    for (TaskData* task : list) {
        if (ZQBase* row = appendRow(_taskLayer)) refreshTaskItem(task, row);
    }
}

void AchievementScene::showAchievement() {
    markTabs();
    if (!_missionLayer) return;
    if (_missionLayer->getItemCount() > 0) {
        refresh();
        return;
    }
    // A copy of the pointers, as getAchievementList returns a reference to a vector that it sorts
    // on each call.
    const std::vector<AchievementData*> list = achievements().getAchievementList();
    // Made before step() is asked for rows, so the condition table is already current when
    // pointers into it are handed out.
    const Pass pass(achievements());
    for (AchievementData* record : list) {
        const AchievementCondition* condition = pass.now.step(*record);
        // Skipped records shift the rows against the list, so a row's index says nothing about its
        // record; the id on the claim button does.
        if (!condition) continue;
        if (ZQBase* row = appendRow(_missionLayer)) drawItem(*record, *condition, parts(row), pass);
    }
}

void AchievementScene::refreshTaskItem(TaskData* task, ZQBase* row) {
    const Task* config = task ? task->row.get() : nullptr;
    if (!row || !config) {
        if (row) game_log::warn("AchievementScene", task ? "task " + task->id + " has no Task row" : "a row's task is gone");
        return;
    }
    const RowParts& p = parts(row);
    const int num = config->num;
    // Capped so that the count never passes the target: a progress of 7 for 5 shows "5/5".
    const int shown = std::min(task->progress, num);
    if (p.claim) p.claim->setUserString(task->id);
    setText(p.text, config->desc);
    setText(p.count, fraction(shown, num));
    showReward(p, config->rewardId, config->rewardNum);
    // The handlers keep the id rather than the TaskData pointer, and onGo looks the task up again
    // at the click, so a click does not depend on the record drawn here still existing.
    const std::string id = task->id;
    const float ratio = ratioOf(shown, num);
    const bool claimed = task->status == 1;
    // Just one of the done mark, the claim button and the go button is shown. With a target of 5
    // and status 0, a progress of 5 shows claim and 3 shows go; status 1 shows done whatever the
    // progress.
    const bool claimable = !claimed && ratio >= 1.0f;
    show(p.done, claimed);
    show(p.claimNode, claimable);
    show(p.goNode, !claimed && !claimable);
    if (claimable && p.claim) {
        p.claim->noClickMoveEffect();
        p.claim->setOnClick([this, id](engine::Node*, ZQTouchEvent* event) { onTaskClaim(id, event); });
    } else if (!claimed && p.go) {
        p.go->setOnClick([this, id](engine::Node*, ZQTouchEvent* event) { onGo(id, event); });
    }
    if (p.bar) p.bar->setScaleX(claimed ? 1.0f : ratio);
}

// Builds a Pass for this one row. A loop over rows should make one Pass and call drawItem, as
// refresh does.
void AchievementScene::refreshItem(AchievementData* data, const AchievementCondition* condition, ZQBase* row) {
    if (row && data && condition) drawItem(*data, *condition, parts(row), Pass(achievements()));
}

AchievementScene::Pass::Pass(const AchievementModel& model) : now(model), tables(descriptionTables()) {}

void AchievementScene::drawItem(AchievementData& data, const AchievementCondition& condition, RowParts& p,
                                const Pass& pass) {
    const int progress = pass.now.progress(data);
    const int target = pass.now.target(data, condition);
    if (p.claim && p.claim->getUserString() != data.id) p.claim->setUserString(data.id);
    // Achievement rows have no go or done state: the claim button stays visible and is grayed
    // while the step is unreached.
    show(p.goNode, false);
    show(p.done, false);
    show(p.claimNode, true);
    // The description and the reward follow the record's step and the tables, not the progress.
    if (p.drawnStep != data.conditionId || p.drawnTables != pass.tables) {
        const Achievement* config = ConfigDataTemplateXml<Achievement>::find(data.id);
        setText(p.text, config ? config->describe(condition) : std::string());
        showReward(p, condition.rewardId, condition.rewardNum);
        p.drawnStep = data.conditionId;
        p.drawnTables = pass.tables;
    }
    // Unlike a task's, this progress is not capped here: 12 against 10 prints "12/10" while the
    // bar stops at 1.
    setText(p.count, fraction(progress, target));
    const float ratio = ratioOf(progress, target);
    if (p.claim) {
        const bool reached = ratio >= 1.0f;
        // Gray should be the opposite of reached, so equal values mean that the button is in the
        // wrong state and has to be switched.
        if (p.claim->isGrayEnabled() == reached) p.claim->setGrayEnabled(!reached, true);
        // The click is bound once on becoming reached and holds only the achievement id, so it
        // still fits if the next step is reached too. An unreached step turns clicking off and
        // clears claimBound, which makes the next reached draw bind it again.
        if (reached && !p.claimBound) {
            p.claim->noClickMoveEffect();
            const std::string id = data.id;
            p.claim->setOnClick([this, id](engine::Node*, ZQTouchEvent* event) { onAchievementClaim(id, event); });
        } else if (!reached) {
            p.claim->setClickAble(false);
        }
        p.claimBound = reached;
    }
    if (p.bar) p.bar->setScaleX(ratio);
}

void AchievementScene::refresh() {
    // Both marks are updated whichever tab is open, while only the open tab's rows are redrawn
    // below.
    showNode(_dailyBtn, "new", tasks().isExistCompleteTask());
    showNode(_achivBtn, "new", achievements().isExistCompleteAchievement());
    ZQScrollLayer* list = _tab == kAchievementTab ? _missionLayer : _taskLayer;
    if (!list) return;
    const Pass pass(achievements());
    // Runs from the end because removeItem shifts the rows after i: removing row 2 of 5 leaves
    // rows 1 and 0, still to be visited, in place.
    for (int i = list->getItemCount() - 1; i >= 0; --i) {
        ZQBase* row = rowAt(list, i);
        RowParts* p = row ? &parts(row) : nullptr;
        if (!p || !p->claim) continue;
        const std::string& id = p->claim->getUserString();
        if (_tab == kTaskTab) {
            refreshTaskItem(tasks().getTaskById(id), row);
            continue;
        }
        AchievementModel& model = achievements();
        // A new version means that the records were deleted, so the cached pointer must not be
        // used and the id is looked up again. A row starts at version 0 and the model at 1, so the
        // first refresh does the lookup.
        if (p->recordsVersion != model.getRecordsVersion()) {
            p->record = model.getDataById(id);
            p->recordsVersion = model.getRecordsVersion();
        }
        AchievementData* record = p->record;
        if (!record) continue;
        const AchievementCondition* condition = pass.now.step(*record);
        if (!condition) {
            // Dropped before the row goes, while its address is still its own. This ends the life
            // of what p points to, so p must not be used after it.
            _parts.erase(row);
            list->removeItem(i, 0, true, nullptr);
        } else {
            drawItem(*record, *condition, *p, pass);
        }
    }
}

void AchievementScene::onTaskClaim(const std::string& id, ZQTouchEvent* event) {
    // Only a real touch is tested against the list's area; a call with a null event goes straight
    // through.
    if (event && !list_rows::inList(_taskLayer, event)) return;
    morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound();
    // Tasks are claimed by number, so the string id is converted here; achievements are claimed by
    // the string itself.
    tasks().sendGetTaskReward(AnyValue(id).asInt());
}

void AchievementScene::onAchievementClaim(const std::string& id, ZQTouchEvent* event) {
    if (event && !list_rows::inList(_missionLayer, event)) return;
    morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound();
    achievements().sendgetAward(id);
}

void AchievementScene::onGo(const std::string& id, ZQTouchEvent* event) {
    if (event && !list_rows::inList(_taskLayer, event)) return;
    morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound();
    const TaskData* task = tasks().getTaskById(id);
    const Task* config = task ? task->row.get() : nullptr;
    if (config) gotoFunction(static_cast<TaskType>(config->taskType));
}

bool AchievementScene::gotoFunction(TaskType type) {
    engine::Scene* scene = nullptr;
    switch (type) {
        case TASK_ITEM_BOUGHT:
            if (!FunctionOpen::tryOpen(FunctionOpen::kShop)) return false;
            scene = scene_entry::make(GameNumber::Shop, nullptr);
            break;
        case TASK_STAGE_PLAYED: {
            // Without an opened chapter the map shows the first one.
            const ChapterData* chapter = morvaxen::Singleton<ChapterModel>::getInstance()->getMaxOpenChapter();
            // A local of this block, so its address is good only during the call to make. The
            // studio case hands over a unique_ptr instead.
            ChapterSceneEntry entry{chapter ? chapter->id : std::string("1"), ""};
            scene = scene_entry::make(GameNumber::Chapters, &entry);
            break;
        }
        case TASK_CONTEST_ENTERED:
        case TASK_VOTE_CAST:
            scene = scene_entry::make(GameNumber::Competition, nullptr);
            break;
        case TASK_MALL_BOUGHT:
            scene = scene_entry::make(GameNumber::Mall, nullptr);
            break;
        case TASK_ITEM_MADE: {
            if (!FunctionOpen::tryOpen(FunctionOpen::kStudio)) return false;
            // The hub owns its entry record from here on.
            scene = scene_entry::make(GameNumber::Studio,
                                      std::make_unique<StudioEnterData>(StudioEnterData{StudioEnterData::kOpen, ""}));
            break;
        }
        default:
            return false;
    }
    // Nothing is pushed when no scene could be made, and the caller gets false.
    if (!scene) return false;
    morvaxen::Singleton<SceneManager>::getInstance()->pushScene(scene);
    return true;
}

ZQBase* AchievementScene::rowAt(ZQScrollLayer* list, int index) {
    ZQScrollItem* item = list && index >= 0 && index < list->getItemCount() ? list->getItem(index) : nullptr;
    return item ? item->getContentBase() : nullptr;
}

ZQBase* AchievementScene::getScrollerItemClaimBtn(int n) const {
    ZQBase* row = rowAt(_missionLayer, n - 1);
    // Looks the button up directly, because parts() may insert into the map and so cannot be
    // called from a const method.
    return row ? list_rows::base(row->nodeInstance(), "button_claim") : nullptr;
}

ZQBase* AchievementScene::getTaskClaimBtn() const {
    ZQBase* row = rowAt(_taskLayer, 0);
    return row ? list_rows::base(row->nodeInstance(), "button_claim") : nullptr;
}

void AchievementScene::onReward(engine::EventCustom* event) {
    // Both events must carry a JsonNode or null, as a cast from a void pointer cannot be checked.
    // Without rewards the pop-up is skipped, but the rows are still redrawn.
    if (const auto* rewards = event ? static_cast<const engine::JsonNode*>(event->getUserData()) : nullptr) {
        AwardLayer::showView(*rewards);
    }
    refresh();
}

void AchievementScene::onEnter() {
    PBase::onEnter();
    _achievementListener = engine::EventListenerCustom::create(
        "EVENT_GETACHIEVEMENTAWARD", [this](engine::EventCustom* event) { onReward(event); });
    _taskListener = engine::EventListenerCustom::create(
        "EVENT_TASKMODEL_GETAWARD", [this](engine::EventCustom* event) { onReward(event); });
    // Listeners with a fixed priority are not tied to a node, and their handlers capture this, so
    // onExit has to remove them.
    dispatcher()->addEventListenerWithFixedPriority(_achievementListener, -1);
    dispatcher()->addEventListenerWithFixedPriority(_taskListener, -1);
    // Replies that arrived while the scene was off stage were not heard, so the rows are brought
    // up to date on each entry.
    refresh();
    scheduleOnce(
        [this](float) {
            GuideModel& guide = *morvaxen::Singleton<GuideModel>::getInstance();
            guide.insertView(kGuideName, this);
            guide.find();
        },
        0, "GUIDE");
}

void AchievementScene::onExit() {
    PBase::onExit();
    // Uses the key given to scheduleOnce: leaving before that callback has run must not let it
    // register a scene that is no longer shown.
    unschedule("GUIDE");
    // Goes through the addresses of the members so that each can be set to null; onEnter creates
    // new listeners on the next entry.
    for (engine::EventListenerCustom** listener : {&_achievementListener, &_taskListener}) {
        if (*listener) dispatcher()->removeEventListener(*listener);
        *listener = nullptr;
    }
    morvaxen::Singleton<GuideModel>::getInstance()->removeView(kGuideName);
}
