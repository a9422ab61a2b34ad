#pragma once
// The crafted-item result ("game/json/NailSuccessfull.json"): the decoration a drawing makes,
// its icon under a light turning 90 degrees a second (additive), the owned count "num1" (the
// answer already applied) and its property panel; it plays "Common:20" and tracks {"design",
// the goods type, the goods id}. Once shown, a tap anywhere outside the panel "bg" closes it
// (animation 2); a close while the tutorial stands at step "10003" completes that step, once.
//
//   StudioDesignSuccess::showView("20801001");
//
// A drawing without its rows shows the dialog as laid out. Registered with the tutorial as
// "StudioDesignSuccess" while in a scene. Main thread only.
#include "kit/KXModalDialogEx.h"

#include <string>

class ZQLayerJsonEx;

class StudioDesignSuccess : public KXModalDialogEx {
public:
    static constexpr const char* kLayout = "game/json/NailSuccessfull.json";
    static constexpr const char* kGuideName = "StudioDesignSuccess";
    static constexpr const char* kGuideStep = "10003";

    // Made, added to the current scene at z 1 and shown (animation 2, mask); null when there
    // is no current scene or the layout does not load.
    static StudioDesignSuccess* showView(const std::string& drawingId);
    static StudioDesignSuccess* create(const std::string& drawingId);

    StudioDesignSuccess() = default;
    using KXModalDialogEx::init;
    bool init(const std::string& drawingId);
    void onEnter() override;
    void onExit() override;

    // The close action of a tap once shown.
    void onCloseTapped();
    // The close button the tutorial points at; null when missing.
    ZQBase* getCloseBtn() const;

    const std::string& getKey() const { return _key; }
    ZQLayerJsonEx* getLayout() const { return _layout; }

private:
    void initView();

    ZQLayerJsonEx* _layout = nullptr;
    std::string _key;
    bool _closed = false;
};
