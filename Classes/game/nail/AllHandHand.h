#pragma once
// The whole-hand page's hand (the layout's "hand" under "bg") with its five nails
// "hand001" to "hand005" (finger n - 1 each; a nail's tag is its finger plus 1).
//
// Small form:
//   - a tap on a nail (debounced 500 ms under "AllHandNailsClicked", with the click sound)
//     sets the model's finger, runs beforeRotateHandInitData (single-finger tab 0, polish
//     group 5, draw state 11), shows the scene's shield and single-finger layers, dispatches
//     "RotateHandAfter" (int: the finger) and "UndoBtnCanClickedListen" (bool false) and sets
//     the page to 1; the hand does not turn or zoom yet;
//   - "RotateHandBack" sets the page to 0 and hides the shield;
//   - "CopyDataStart" copies the current finger's design onto every other finger marked in the
//     copy dialog, through the model: polish, the paint texture (hand-painted strokes
//     included), pattern, stickers and jewels (new sprites on the same textures).
// The nails' own layers (polish, pattern, decorations on the big hand) come with the
// whole-hand issue.
//
// Not a node: the nail scene owns it, forwards onEnter and onExit (the listeners live in
// between) and deletes it. Main thread only.
#include <array>
#include <memory>
#include <vector>

class NailMainScene;
class ZQBase;
class ZQSprite;
namespace engine {
class EventListenerCustom;
class Node;
}  // namespace engine
namespace morvaxen_Nail {
class NailSceneModel;
}  // namespace morvaxen_Nail

class AllHandHand {
public:
    static constexpr int kNailCount = 5;

    AllHandHand(NailMainScene* scene, ZQSprite* hand, ZQSprite* bigNail);
    ~AllHandHand();
    AllHandHand(const AllHandHand&) = delete;
    AllHandHand& operator=(const AllHandHand&) = delete;

    void onEnter();
    void onExit();
    void show();
    void hide();

    // Nail i (0-4) of the big hand, or null.
    ZQBase* getNail(int i) const;
    ZQSprite* getHand() const { return _hand; }

    void nailClicked(engine::Node* nail);
    void beforeRotateHandInitData();
    // The "RotateHandBack" and "CopyDataStart" handlers.
    void rotateBackHandCall();
    void listenCopyDataCall();

private:
    void initAllHandNails();

    NailMainScene* _scene;
    ZQSprite* _hand;
    std::shared_ptr<morvaxen_Nail::NailSceneModel> _model;
    std::array<ZQSprite*, kNailCount> _nails{};
    std::vector<engine::EventListenerCustom*> _listeners;
};
