#pragma once
// The vertical slider of the single-finger editor, at the right of the screen: it sets a value
// from 0 to 1, the current pattern's scale while the pattern menu (tab 10) or the limit mode
// is open, else the pen size. The scene makes it once, owns it and forwards onEnter / onExit;
// its nodes belong to the scene's layout: the sprite "slidebar" with its children "slidebar2"
// (the fill, whose vertical scale is the value), "slidebar3" (the visible knob) and
// "slidebar4" (the invisible drag handle the knob follows). A node the layout lacks is logged
// once and the bar goes on without it.
//
// Heard (fixed priority -1, from onEnter to onExit):
//   "ShowNailControllerBar"      float* value, or none for 0.5: shown (fading in over 1 s and
//                                 taking touches once fully shown); a visible bar keeps its value
//   "HideNailControllerBar"      bool* true: hidden at once (also during a fade-in); anything
//                                 else: a visible bar stops taking touches and fades out over 1 s
//   "PatternPercentModelChange"  float* value: the knob and fill move to it, visibility kept
// Dispatched: "NailControllerPercentChanged" (float* the new value) on every drag step; the
// single-finger view applies it.
//
// A pattern drag records one undo step (the scale from before the drag) when it ends, and
// completes the tutorial step "10001" while it is shown once the pattern's scale reaches 0.9.
// Pen-size drags record nothing. Main thread only.
#include "engine/math/Vec.h"

#include "engine/base/RefPtr.h"

#include <memory>
#include <vector>

class NailMainScene;
class ZQSprite;
class ZQTouchEvent;

namespace engine {
class EventCustom;
class EventListenerCustom;
class Node;
}  // namespace engine

namespace morvaxen_Nail {
class NailSceneModel;
}  // namespace morvaxen_Nail

class NaiControllerlBar {
public:
    // Works on the scene's model and undo stack and on the layout's "slidebar" node (bar; the
    // scene's getBar() by default).
    explicit NaiControllerlBar(NailMainScene* scene);
    NaiControllerlBar(NailMainScene* scene, ZQSprite* bar);
    ~NaiControllerlBar();
    NaiControllerlBar(const NaiControllerlBar&) = delete;
    NaiControllerlBar& operator=(const NaiControllerlBar&) = delete;

    void onEnter() { initAllListeners(); }
    void onExit() { releaseAllListeners(); }

    // The listeners' bodies.
    void showMe(engine::EventCustom* event);
    void hideMe(engine::EventCustom* event);
    void show(float value);
    // immediately: no fade (the bar vanishes at once, also during a fade-in).
    void hide(bool immediately = false);
    // Knob and fill to the value, without showing or hiding.
    void setValue(float value);

    ZQSprite* getBar() const { return _bar; }
    ZQSprite* getThumb() const { return _thumb; }
    ZQSprite* getFill() const { return _fill; }

    // The pattern's scale completes this tutorial step once at least kGuideScale.
    static constexpr const char* kGuideStep = "10001";
    static constexpr float kGuideScale = 0.9f;

private:
    void init();
    void bindNode(ZQSprite* bar);
    void initData();
    void addEvent4Btn();
    void initAllListeners();
    void releaseAllListeners();
    bool onTouchBtnBegin(engine::Node* node, ZQTouchEvent* event);
    void onMovingBtn(engine::Node* node, ZQTouchEvent* event);
    void onTouchItemEnded(engine::Node* node, ZQTouchEvent* event);
    // The drag sets the pattern's scale (pattern tab or limit mode), not the pen size.
    bool draggingPattern() const;
    float fillHeight() const;

    NailMainScene* _scene;
    ZQSprite* _bar = nullptr;
    ZQSprite* _fill = nullptr;
    ZQSprite* _thumb = nullptr;
    ZQSprite* _marker = nullptr;
    std::shared_ptr<morvaxen_Nail::NailSceneModel> _model;
    float _savedScale = 0.5f;
    std::vector<engine::RefPtr<engine::EventListenerCustom>> _listeners;
};
