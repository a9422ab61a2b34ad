#pragma once
// The target-design photo of a picture stage, in both views: "photo_frame" in the whole-hand
// view (its hand "hand" with the nails "001" to "005", the thumb's mask "006" and "hand_layer"
// that holds the fifth nail's clip) and "photo_frame_single" in the single-finger view (its
// hand "hand" with the nail "nail"; made here when the layout has none). The stage's five
// finger designs (PictureAll of the stage's picId) are drawn with BlueprintData, all five nails
// in the shape of finger1's design. "RotateHandAfter" moves the turned finger's design onto the
// single photo's nail, "RotateHandBack" (finger number, or none: the model's finger) moves it
// back. A tap on a photo enlarges it to the middle of the screen in 0.5 s (taps meanwhile
// ignored), and a tap anywhere while enlarged puts it back.
//
// Not a node: the nail scene makes it for picture stages only, forwards onEnter and onExit
// and deletes it; every node it shows belongs to the scene's layout. It owns the five design
// records and its two listeners (registered in onEnter, removed in onExit). Finger numbers
// outside 0-4 are ignored. Main thread only.
#include <array>
#include <memory>
#include <string>
#include <vector>

class BlueprintData;
class NailMainScene;
class ZQSprite;
class ZQTouchEvent;
class ClickedLayer;

namespace engine {
class ClippingNode;
class EventCustom;
class EventListenerCustom;
class Node;
}  // namespace engine

class NailBlueprint {
public:
    static constexpr float kZoomSeconds = 0.5f;
    static constexpr int kZoomedZOrder = 1000;

    explicit NailBlueprint(NailMainScene* scene);
    ~NailBlueprint();
    NailBlueprint(const NailBlueprint&) = delete;
    NailBlueprint& operator=(const NailBlueprint&) = delete;

    void onEnter();
    void onExit();

    void blueprintInAllHandClicked(engine::Node* node, ZQTouchEvent* event);
    void blueprintInSingleHandClicked(engine::Node* node, ZQTouchEvent* event);

    NailMainScene* getScene() const { return _scene; }
    bool isEntered() const { return _afterListener != nullptr; }
    bool isAllHandZoomed() const { return _allZoomed; }
    bool isSingleZoomed() const { return _singleZoomed; }
    ZQSprite* getAllHandPhoto() const { return _allPhoto; }
    ZQSprite* getSinglePhoto() const { return _singlePhoto; }
    ZQSprite* getNail(int finger) const { return finger >= 0 && finger < 5 ? _nails[finger] : nullptr; }
    ZQSprite* getSingleNail() const { return _singleNail; }
    int getShape() const { return _shape; }
    const std::vector<std::shared_ptr<BlueprintData>>& getDesigns() const { return _designs; }

private:
    void init();
    void bindNodes();
    void initAllHand();
    void initSingleHand();
    void initCutHand();
    void initBlueprintDatas();
    void initAllListeners();
    void releaseListeners();
    void zoom(ZQSprite* photo, bool& zoomed, bool single);
    void moveDesign(int finger, bool toSingle);

    NailMainScene* _scene;
    ZQSprite* _allPhoto = nullptr;
    ZQSprite* _allHand = nullptr;
    std::array<ZQSprite*, 5> _nails{};
    engine::ClippingNode* _cutHand = nullptr;
    engine::ClippingNode* _fifthClip = nullptr;
    std::vector<std::shared_ptr<BlueprintData>> _designs;
    ZQSprite* _singlePhoto = nullptr;
    ZQSprite* _singleHand = nullptr;
    ZQSprite* _singleNail = nullptr;
    ClickedLayer* _allClickLayer = nullptr;
    ClickedLayer* _singleClickLayer = nullptr;
    engine::EventListenerCustom* _backListener = nullptr;
    engine::EventListenerCustom* _afterListener = nullptr;
    bool _allZoomed = false;
    bool _singleZoomed = false;
    int _shape = 1;
    int _allSavedZ = 0;
    int _singleParentSavedZ = 0;
};
