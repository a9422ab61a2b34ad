#pragma once
// The achievement and daily-task scene (game number 12, "game/json/Nailachievement.json"): two
// tabs of rows made from one template row of the layout, the daily tasks of TaskModel (tab 2,
// the one it opens on) and the achievements of AchievementModel (tab 1). A row shows the
// description, "progress/target", a bar drawn by its X scale (0 to 1) and the reward's icon
// and amount; a finished row offers its claim button, an unfinished task its go button to the
// scene where that kind of task is done (gotoFunction, behind the feature gates), a claimed
// task its done mark. The scene holds no progress: it reads the models, claims through them and
// redraws its rows in place when their reply events arrive ("EVENT_TASKMODEL_GETAWARD",
// "EVENT_GETACHIEVEMENTAWARD": the reward pop-up, then refresh()).
//
//   engine::Scene* scene = scene_entry::make(GameNumber::Achievements, nullptr);
//   morvaxen::Singleton<SceneManager>::getInstance()->pushScene(scene);
//
// Rows are made once per scene object, in the models' order at that moment, and never re-sorted;
// a row's record id rides on its claim button's user string. An achievement whose chain is over
// (no current step) has no row, and its row goes at once when the reply of its last step
// arrives. A target of 0 or less counts as reached (ratio 1, never NaN). Buttons act only on a
// touch inside their list's visible area and are not debounced; a failed claim changes no row.
//
// Registered with the tutorial as "AchievementScene" from the frame after entering until it
// leaves; getScrollerItemClaimBtn and getTaskClaimBtn are its targets. Main thread only.
#include "PBase.h"
#include "game/achievement/AchievementModel.h"
#include "game/achievement/TaskModel.h"
#include "game/common/ListRows.h"

#include <unordered_map>

namespace engine {
class EventListenerCustom;
class Label;
}  // namespace engine
class ZQBase;
class ZQScrollLayer;
class ZQSprite;

class AchievementScene : public PBase {
public:
    static constexpr const char* kLayout = "game/json/Nailachievement.json";
    static constexpr const char* kGuideName = "AchievementScene";
    static constexpr int kAchievementTab = 1;
    static constexpr int kTaskTab = 2;
    static constexpr int kTheme = 5;  // the bar's tasks title

    static engine::Node* createSceneNode(void* data);
    // Preloads the layout (no completion).
    static void asyncLoadSceneResource();

    AchievementScene() = default;
    ~AchievementScene() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    GameNumber getGameNumber() const override { return GameNumber::Achievements; }

    // Loads the layout and binds the lists, the tabs and "button_all"; item 0 of
    // "mission_layer" becomes the row template, taken out of the list and kept.
    void initSceneJson(const char* file) override;
    void initView();

    // A tab button's click: the tab (1 or 2) becomes current and is shown, unless it already is.
    void showTab(int tab);
    // Show a tab; its list is built on the first showing (the achievement list is redrawn on
    // the later ones, the task list is not).
    void showTask();
    void showAchievement();
    // Draw one row in place. A task without a row draws nothing.
    void refreshTaskItem(TaskData* task, ZQBase* row);
    void refreshItem(AchievementData* data, const AchievementCondition* condition, ZQBase* row);
    // The tabs' claim marks and every row of the current tab from the models; an achievement
    // row whose chain is over goes.
    void refresh();
    // The go action of a task type: pushes the scene where it is done, behind its feature
    // gate (a closed gate shows its message and pushes nothing). True when a scene was pushed.
    bool gotoFunction(TaskType type);

    // Tutorial targets: the claim button of achievement row n (1 = the first) or null outside
    // 1..rows; the first task row's claim button or null without rows.
    ZQBase* getScrollerItemClaimBtn(int n) const;
    ZQBase* getTaskClaimBtn() const;

    int getCurrentTab() const { return _tab; }
    ZQScrollLayer* getMissionLayer() const { return _missionLayer; }
    ZQScrollLayer* getTaskLayer() const { return _taskLayer; }
    ZQSprite* getAchievementTab() const { return _achivBtn; }
    ZQSprite* getTaskTab() const { return _dailyBtn; }
    // The content node of row i (0 first) of a list; null outside the list.
    static ZQBase* rowAt(ZQScrollLayer* list, int index);

private:
    // The parts of a row that drawing it touches, found once per row.
    struct RowParts {
        ZQBase* claim = nullptr;
        ZQBase* go = nullptr;
        engine::Node* claimNode = nullptr;
        engine::Node* goNode = nullptr;
        engine::Node* done = nullptr;
        engine::Label* text = nullptr;
        engine::Label* count = nullptr;
        engine::Label* reward = nullptr;
        ZQSprite* icon = nullptr;
        engine::Node* bar = nullptr;
        // What the achievement row's description and reward were last drawn from: the record's
        // step (a row's record never changes) and the generation of the tables they are read from.
        std::string drawnStep;
        unsigned drawnTables = 0;
        bool claimBound = false;  // the achievement claim's click is set (the row's id never changes)
        // The achievement row's record as last looked up, while the model's records version holds.
        AchievementData* record = nullptr;
        unsigned recordsVersion = 0;
    };
    static RowParts partsOf(engine::Node* row);
    RowParts& parts(ZQBase* row);
    static void showReward(const RowParts& row, const std::string& goodsId, const std::string& amount);
    // What a pass over the achievement rows reads once: the player state, and the generation
    // of the tables a row's description and reward come from (each made current first).
    struct Pass {
        explicit Pass(const AchievementModel& model);
        AchievementModel::Reading now;
        unsigned tables;
    };
    // refreshItem within a pass, on the row's parts.
    void drawItem(AchievementData& data, const AchievementCondition& condition, RowParts& p, const Pass& pass);

    // A copy of the template row with its three labels made again, appended to the list.
    ZQBase* appendRow(ZQScrollLayer* list);
    void onTaskClaim(const std::string& id, ZQTouchEvent* event);
    void onAchievementClaim(const std::string& id, ZQTouchEvent* event);
    void onGo(const std::string& id, ZQTouchEvent* event);
    void onReward(engine::EventCustom* event);
    void markTabs();

    ZQScrollLayer* _missionLayer = nullptr;
    ZQScrollLayer* _taskLayer = nullptr;
    ZQSprite* _achivBtn = nullptr;
    ZQSprite* _dailyBtn = nullptr;
    ZQBase* _allBtn = nullptr;
    list_rows::Template _row;
    std::unordered_map<const ZQBase*, RowParts> _parts;  // by row content
    int _tab = kTaskTab;
    engine::EventListenerCustom* _achievementListener = nullptr;
    engine::EventListenerCustom* _taskListener = nullptr;
};
