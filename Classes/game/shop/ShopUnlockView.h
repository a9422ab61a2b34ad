#pragma once
// The shop's note on a goods that cannot be bought yet ("game/json/Nailnote.json"): what unlocks
// it as rich text where the label "text" stands (a level lock, "fid_note_text" with the level,
// before a stage lock, "fid_note_text2" with the stage's name; both texts of the text table
// filled through TextFormat, so a stray placeholder prints as written), its icon, the owned
// count ("num1") and the goods property panel. No buttons: once shown, a tap outside the panel
// "bg" closes it (animation 2).
//
//   ShopUnlockView::showView("20101005");
//
// A goods without an Item row shows the dialog as laid out. Main thread only.
#include "kit/KXModalDialogEx.h"

#include <string>

class MyRichText;
class ZQLayerJsonEx;

class ShopUnlockView : public KXModalDialogEx {
public:
    static constexpr const char* kLayout = "game/json/Nailnote.json";

    // Made, added to the current scene at z 1 and shown (animation 2, mask); null when there
    // is no current scene or the layout does not load.
    static ShopUnlockView* showView(const std::string& itemId);
    static ShopUnlockView* create(const std::string& itemId);
    // The note's rich-text markup for the goods: "" when nothing locks it or the text is missing.
    static std::string noteOf(const std::string& itemId);

    ShopUnlockView() = default;
    using KXModalDialogEx::init;
    bool init(const std::string& itemId);

    const std::string& getKey() const { return _key; }
    ZQLayerJsonEx* getLayout() const { return _layout; }
    MyRichText* getNote() const { return _note; }

private:
    void initView();

    std::string _key;
    ZQLayerJsonEx* _layout = nullptr;
    MyRichText* _note = nullptr;  // a child of the layout
};
