#pragma once
// The chapter unlock pop-up: what a locked chapter still needs. One list entry per opening
// condition with an UnlockChapter row (its goods' icon; met when the goods gained since start
// plus the chapter's saved progress of the condition reach "num"): the unmet ones first, in
// the reverse of the chapter's order, each leading to the where-to-get pop-up of its goods,
// then the met ones in order, marked "have". "need_num" counts the met entries ("%d/%d"),
// "text" and "hand_text" name the previous chapter, the bar and "num" show its share of
// passed stages, and the five nails show the design that comes with the chapter (NailAll of
// the previous chapter's number).
//
//   ChapterUnlockLayer::showView("3");
//
// A gain of an asked goods ("GoodsNumIncrease") flips its entries to met in place. A tap that
// no entry takes closes it (animation 2). When it leaves a scene while the chapter model
// holds a just-opened chapter (lastOpenChapterId), it dispatches
// "EVENT_SHOWNEWCHAPTEREFFECT" (no user data). A condition goods without an Item row keeps
// the layout's picture and takes no tap. Main thread only.
#include "kit/KXModalDialogEx.h"

#include <string>

namespace engine {
class EventListenerCustom;
class ProgressTimer;
}  // namespace engine
class PictureSingle;
class ZQLayerJsonEx;
class ZQScrollLayer;

class ChapterUnlockLayer : public KXModalDialogEx {
public:
    static constexpr const char* kLayout = "game/json/Nailunlock.json";
    static constexpr const char* kEffectEvent = "EVENT_SHOWNEWCHAPTEREFFECT";

    // Made, added to the current scene at z 1 and shown (animation 2, mask); null when there
    // is no current scene or the pop-up cannot be made.
    static ChapterUnlockLayer* showView(const std::string& chapterId);
    // Null for a chapter the chapter model does not hold, or a layout that does not load.
    static ChapterUnlockLayer* create(const std::string& chapterId);

    ChapterUnlockLayer() = default;
    ~ChapterUnlockLayer() override;
    using KXModalDialogEx::init;
    bool init(const std::string& chapterId);
    void onEnter() override;
    void onExit() override;

    // Flips the entries whose condition now holds to met and counts them into "need_num".
    void refresh();
    // Shows each nail's grey cover while the player lacks a goods of its finger design.
    void refreshNail();
    static bool isUnlockAll(const PictureSingle& design);

    // The condition's progress: goods gained since start plus the chapter's saved progress.
    int conditionProgress(const std::string& conditionId) const;
    const std::string& getChapterId() const { return _chapterId; }
    // The previous chapter's id (decimal, one less).
    std::string previousChapterId() const;
    ZQLayerJsonEx* getLayout() const { return _layout; }
    ZQScrollLayer* getList() const { return _list; }
    engine::ProgressTimer* getBar() const { return _bar; }

private:
    void initSceneJson(const char* file);
    void initView();
    void showPic();
    void showBar();
    void onGoodsIncreased(const std::string& goodsId);

    ZQLayerJsonEx* _layout = nullptr;
    std::string _chapterId;
    ZQScrollLayer* _list = nullptr;
    engine::ProgressTimer* _bar = nullptr;
    engine::EventListenerCustom* _goodsListener = nullptr;
};
