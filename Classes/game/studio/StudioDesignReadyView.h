#pragma once
// The studio's recipe view of one ItemMake row (the drawing's key).
//
// Small form: the layout "game/json/NailDesignready.json" with the key of the goods the recipe makes in "text_name";
// its button "button_close" closes it (animation 2). Made only for a key with a row.
// Main thread only.
#include "kit/KXModalDialogEx.h"

#include <string>

class StudioDesignReadyView : public KXModalDialogEx {
public:
    static constexpr const char* kLayout = "game/json/NailDesignready.json";

    // Made, added to the current scene at z 1 and shown (animation 2, mask); null when there
    // is no current scene, no ItemMake row of the key or the layout does not load.
    static StudioDesignReadyView* showView(const std::string& makeKey);
    static StudioDesignReadyView* create(const std::string& makeKey);

    StudioDesignReadyView() = default;
    using KXModalDialogEx::init;
    bool init(const std::string& makeKey);
    const std::string& getKey() const { return _key; }

private:
    std::string _key;
};
