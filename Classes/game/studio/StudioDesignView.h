#pragma once
// The studio's drawing list, opened on the page of a drawing's recipe (ItemMake row).
//
// Small form: the layout "game/json/NailDesign.json" with the page of the recipe (ItemMake::studioPage) and the
// drawing's key in "text_name"; its button "button_close" closes it (animation 2). Made only for a key with a row. Main
// thread only.
#include "kit/KXModalDialogEx.h"

#include <string>

class StudioDesignView : public KXModalDialogEx {
public:
    static constexpr const char* kLayout = "game/json/NailDesign.json";

    // Made, added to the current scene at z 1 and shown (animation 2, mask); null when there
    // is no current scene, no ItemMake row of the key or the layout does not load.
    static StudioDesignView* showView(const std::string& makeKey);
    static StudioDesignView* create(const std::string& makeKey);

    StudioDesignView() = default;
    using KXModalDialogEx::init;
    bool init(const std::string& makeKey);
    const std::string& getKey() const { return _key; }
    // The studio page the list opens on (ItemMake::studioPage of the recipe).
    int getPage() const { return _page; }

private:
    std::string _key;
    int _page = 0;
};
