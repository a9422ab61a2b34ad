#pragma once
// The voting screen ("game/json/Nailvote.json"): two other players' designs of one voting
// contest in two panels; a like button, or a tap on a painted hand, votes for that side; the
// answer shows both names and rating stars with the chosen side marked, and 2 s later the next
// pair comes (after every tenth pair a voting contest is drawn again; a draw that changes the
// contest asks first with the vote tip, whose cancel closes this view). The change button skips
// the current pair (cancelling a pending step); the eyes list a design's items. The day's vote
// milestones are a panel of this view (initAward, refreshAward).
//
//   CompetitionVoteView::showView("");   // the hub: a voting contest drawn at random
//
// Sound where the model gives nothing: with no voting contest left the view shows "fid_tips_44"
// and closes; a versus answer without "playera" or "playerb" is a failed pair (what is shown
// stays, the change button asks again); one vote per pair: after a vote is sent, taps that
// vote are ignored until the next pair arrives (a failed vote keeps waiting for change, which
// asks for a new pair). The vote tip's callback reaches the view through a weak handle.
// Main thread only.
#include "framework/widgets/ZQLayer.h"
#include "game/competition/CompetitionModel.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class EventListenerCustom;
class JsonNode;
class ProgressTimer;
}  // namespace engine
enum class MsgBoxBtnType : int;
class ZQLayerJsonEx;
class ZQSprite;

class CompetitionVoteView : public ZQLayer {
public:
    static constexpr const char* kLayout = "game/json/Nailvote.json";
    static constexpr const char* kRewardedIcon = "game/ui/UI_vote/icon_rewarded.png";
    static constexpr float kNextPairSeconds = 2.0f;
    static constexpr int kPairsPerDraw = 10;

    static CompetitionVoteView* showView(const std::string& contestId);
    static CompetitionVoteView* create(const std::string& contestId);

    CompetitionVoteView() = default;
    ~CompetitionVoteView() override;
    using ZQLayer::init;
    bool init(const std::string& contestId);
    void onEnter() override;
    void onExit() override;

    void refreshCompetitionInfo();
    void randomCompetition();
    void showVoteNail();
    void showVoteResult();
    void hideVoteResult(bool animated);
    void initAward();
    void refreshAward(bool instant);

    void onVersusReceived(const engine::JsonNode* data);
    void onVoteReceived(const engine::JsonNode* data);
    // side 0 (first panel) or 1.
    void onLikeClicked(int side);
    void onNailTapped(int side, ZQTouchEvent* event);
    void onEyesClicked(int side);
    void onChangeClicked();
    void nextVersus();
    void onSwitchTipClosed(MsgBoxBtnType button, const std::string& contestId);

    // Stars of a rating: 3 + (rating - 800) x 0.0025.
    static float ratingStars(int rating);

    const std::string& getContestId() const { return _contestId; }
    const CompetitionPlayerData& getSide(int side) const { return _sides[side ? 1 : 0]; }
    const std::string& getChosenPlayer() const { return _chosen; }
    int getPairCounter() const { return _pairCounter; }
    bool isVoteSent() const { return _voteSent; }
    bool hasPair() const { return _hasPair; }
    ZQLayerJsonEx* getLayout() const { return _layout; }
    engine::ProgressTimer* getFirstBar() const { return _firstBar; }
    engine::ProgressTimer* getSecondBar() const { return _secondBar; }
    const std::array<std::vector<ZQSprite*>, 2>& getFingers() const { return _fingers; }

private:
    void initSceneJson(const char* file);
    void initView();
    void requestPair();
    void vote(int side);
    void closeWithTip();

    ZQLayerJsonEx* _layout = nullptr;
    std::string _contestId;
    engine::ProgressTimer* _firstBar = nullptr;
    engine::ProgressTimer* _secondBar = nullptr;
    std::array<CompetitionPlayerData, 2> _sides;
    std::string _chosen;
    std::array<std::vector<ZQSprite*>, 2> _fingers;
    std::array<ZQLayer*, 2> _nailLayers{};
    std::array<ZQLayer*, 2> _resultLayers{};
    std::array<ZQSprite*, 2> _pictureFrames{};
    std::array<ZQLayer*, 2> _playerLayers{};
    std::array<ZQSprite*, 2> _panels{};
    std::array<ZQSprite*, 4> _milestoneIcons{};
    engine::EventListenerCustom* _versusListener = nullptr;
    engine::EventListenerCustom* _voteListener = nullptr;
    bool _firstPair = true;
    int _pairCounter = 0;
    bool _voteSent = false;
    bool _hasPair = false;
    bool _closing = false;
    // Alive while the view is: the vote tip's callback holds a weak copy.
    std::shared_ptr<CompetitionVoteView*> _alive = std::make_shared<CompetitionVoteView*>(this);
};
