#pragma once
// The shop's note on an item that is still locked (an ItemBuy row).
//
// Small form: the layout "game/json/Nailnote.json" with the item's shop name in "text_name";
// its button "button_close" closes it (animation 2). Made only for a key with a row.
// Main thread only.
#include "kit/KXModalDialogEx.h"

#include <string>

class ShopUnlockView : public KXModalDialogEx {
public:
    static constexpr const char* kLayout = "game/json/Nailnote.json";

    // Made, added to the current scene at z 1 and shown (animation 2, mask); null when there
    // is no current scene, no ItemBuy row of the key or the layout does not load.
    static ShopUnlockView* showView(const std::string& itemId);
    static ShopUnlockView* create(const std::string& itemId);

    ShopUnlockView() = default;
    using KXModalDialogEx::init;
    bool init(const std::string& itemId);
    const std::string& getKey() const { return _key; }

private:
    std::string _key;
};
