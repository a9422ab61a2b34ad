#pragma once
// The result screen of a designed chapter stage, opened by the nail scene on
// "EVENT_SHOWNAILRESULT" with the stage answer's "data":
//
//   NailResultView::showView(data);   // into the current scene at z 1
//
// It copies what it needs of the answer (result_pieces::readStageAnswer: "rewards" without and
// with experience "1003", "kind_score" sorted by key text, "star", "score" and "total_score"
// held to 0 .. 2^31 - 1) and loads its skeletons in the background behind the busy layer
// (four for a passed stage, two for a failed one) before it builds "game/json/Nail_award.json". The
// sequence: attribute rows and score reels at once, the stars 0.2 s later; a failed stage
// then offers "again" and "continue"; a passed stage waits for a tap on the background
// (handled once), shows the goods, the reward box and the experience bar, then the buttons.
//
// Loads reach the view through a weak handle, so a view gone before they end is never
// touched; a view that leaves while its loads are pending hides the busy layer it showed.
// The loaded skeleton data is held by the view until it goes, so that a purge of unused
// skeleton data in between cannot take it away.
// "again" starts the same stage in a new nail scene when the energy covers the stage's
// "eng" (else the energy tip); "continue" plays the stage's "dialogueId2" first when it has
// one and then opens the chapter map on the played chapter. Either leaves once, however often
// it is tapped. A played stage that the chapter model cannot resolve offers only "continue",
// to the chapter map of the played chapter, or of chapter "1" when that is unknown too.
// Main thread only.
#include "engine/base/RefPtr.h"
#include "framework/widgets/ZQLayer.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class JsonNode;
class Label;
class Node;
}  // namespace engine
class ChapterNode;
struct ChapterData;
struct ChapterNodeData;
class ZQBase;
class ZQLayerJsonEx;
class ZQSkeletonData;
class ZQSpriteImageView;

class NailResultView : public ZQLayer {
public:
    static constexpr const char* kLayout = "game/json/Nail_award.json";
    static constexpr const char* kStarSkeleton = "game/skeleton/UI_Reward_Star/UI_Reward_Star.json";
    static constexpr const char* kStarAtlas = "game/skeleton/UI_Reward_Star/UI_Reward_Star.atlas";
    static constexpr const char* kGuideName = "NailResultView";
    static constexpr int kRows = 4;
    static constexpr int kReels = 6;
    static constexpr float kIconSpacing = 130.0f;
    static constexpr float kDefaultProgressScore = 20000.0f;

    // Made and added to the current scene at z 1; null (nothing added) without a current
    // scene or when the view cannot be made.
    static NailResultView* showView(const engine::JsonNode& data);
    static NailResultView* create(const engine::JsonNode& data);

    NailResultView() = default;
    ~NailResultView() override;
    using ZQLayer::init;
    // Reads the answer and starts the loads; false only when the layer cannot be made.
    bool init(const engine::JsonNode& data);
    void onEnter() override;
    void onExit() override;

    // --- loading and building
    void asyncLoadResource();
    void onLoadRes(const std::string& json, const std::string& atlas, void* user);
    void initSceneJson(const char* file);
    void bindNode();
    void initEvent();
    void initView();

    // --- the sequence (NailResultViewSequence.cpp)
    void showStar();
    void showSkin();
    void showAttributesScore();
    void showTotalScore();
    void showAward();
    void addBoxAni();
    void showExp();
    void showBtn();
    // The score as a share of the star bar, each star threshold at a third: "starScore1" to
    // "starScore3" of the stage (scaled by total score / 100 when the total is above 0). A
    // band of zero width counts as passed; 0 without a stage row.
    float transformScoreToProgress(float score) const;

    // --- buttons
    void onAgainClicked();
    void onContinueClicked(bool passedLayer);

    // The passed stage's continue button, or null.
    ZQBase* getContinueBtn() const;

    int getStarCount() const { return _star; }
    int getScore() const { return _score; }
    int getTotalScore() const { return _totalScore; }
    int32_t getExperience() const { return _experience; }
    const std::map<std::string, int32_t>& getReceivedGoods() const { return _goods; }
    const std::vector<std::pair<std::string, int32_t>>& getKindScores() const { return _kindScores; }
    ZQLayerJsonEx* getLayout() const { return _layout; }
    int getLoadedCount() const { return _loaded; }
    int getRowCounter(int row) const { return row >= 1 && row <= kRows ? _rowCounters[row - 1] : 0; }
    bool isAwardShown() const { return _awardShown; }
    bool isLeveledUp() const { return _leveledUp; }
    bool isStageResolved() const { return _stageRow != nullptr; }
    bool isLeaving() const { return _leaving; }
    // The number of skeleton loads the view waits for (4 passed, 2 failed).
    int loadsNeeded() const { return _star > 0 ? 4 : 2; }

private:
    engine::Node* part(const char* name) const;
    engine::Node* button(const char* layer, const char* name) const;
    void showRow(int row, const std::string& key, int32_t value, float delay, bool theme, bool* soundPlayed);
    void openChapterMap();
    void hideBusyLayer();

    ZQLayerJsonEx* _layout = nullptr;
    std::map<std::string, int32_t> _goods;
    std::vector<std::pair<std::string, int32_t>> _kindScores;
    int _star = 0;
    int _score = 0;
    int _totalScore = 0;
    int32_t _experience = 0;
    ChapterData* _chapter = nullptr;
    ChapterNodeData* _stage = nullptr;
    const ChapterNode* _stageRow = nullptr;
    std::string _chapterId;
    std::string _stageId;
    // bound parts
    ZQSpriteImageView* _bg = nullptr;
    engine::Node* _bgDown = nullptr;
    engine::Node* _starLayer = nullptr;
    engine::Node* _rewardLayer = nullptr;
    engine::Node* _wrongLayer = nullptr;
    engine::Node* _tap = nullptr;
    engine::Node* _failBtnLayer = nullptr;
    engine::Node* _btnLayer = nullptr;
    engine::Node* _awardLayer = nullptr;
    engine::Node* _expLayer = nullptr;
    int _rowCounters[kRows] = {0, 0, 0, 0};
    int _loaded = 0;
    // The loaded skeletons, held while the view lives, so that a purge of unused skeleton
    // data (a scene's) between the loads and their use does not drop them.
    std::vector<engine::RefPtr<ZQSkeletonData>> _held;
    bool _awardShown = false;
    bool _leveledUp = false;
    bool _busyShown = false;  // the busy layer this view asked for is still up
    bool _leaving = false;    // a button has replaced the scene
};
