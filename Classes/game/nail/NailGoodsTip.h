#pragma once
// The goods information card ("game/json/Nailitem.json") of the nail scene's goods cells: a
// long press on a cell shows it for the cell's goods, the end of that touch hides it. It shows
// the goods' picture (its Item "icon"), the owned count, its star level, its three theme styles
// each with 0 to 4 level marks, and its tag text (Property row).
//
// Not a node: its creator owns it (CommonInNail keeps one per scene). The dialog is made on
// the first show, added to the parent at depth 2 and kept (hidden between shows) for every
// goods; deleting the tip takes the dialog off the parent and releases it. Only the styles
// and levels the row's lists hold are filled: the others keep the card's picture and show no
// marks. The static showView makes a tip of its own on the current base scene that closes on
// a tap outside the card and is deleted, with its dialog, once the card has closed. Main
// thread only.
#include "engine/base/RefPtr.h"

#include <array>
#include <string>

namespace engine {
class Label;
class Node;
}  // namespace engine
class KXModalDialogEx;
class ZQLayerJsonEx;
class ZQSprite;
class ZQSpriteImageView;

class NailGoodsTip {
public:
    static constexpr int kDialogDepth = 2;
    static constexpr const char* kLayout = "game/json/Nailitem.json";
    // After a close starts, when the static tip deletes itself (past the close animation).
    static constexpr float kReleaseDelay = 0.6f;

    explicit NailGoodsTip(engine::Node* parent);
    ~NailGoodsTip();
    NailGoodsTip(const NailGoodsTip&) = delete;
    NailGoodsTip& operator=(const NailGoodsTip&) = delete;

    // A new tip on the current base scene, shown for the goods; null (logged) without one.
    static NailGoodsTip* showView(const std::string& goodsId);

    // Builds the dialog on first use, fills it for the goods and shows it modally. Nothing
    // (logged) without a parent or when the dialog cannot be made.
    void show(const std::string& goodsId);
    // Closes the dialog when it is open.
    void hide();
    void refreshView(const std::string& goodsId);

    bool isShowing() const;
    const std::string& getGoodsId() const { return _goodsId; }
    KXModalDialogEx* getDialog() const { return _dialog.get(); }
    ZQLayerJsonEx* getLayout() const { return _layout; }
    engine::Node* getStyleMark(int style, int level) const;
    engine::Node* getStarMark(int star) const;
    ZQSpriteImageView* getThemeStyle(int style) const;

private:
    bool initDialog();
    void bindNode();

    engine::Node* _parent;  // not owned
    engine::RefPtr<KXModalDialogEx> _dialog;
    ZQLayerJsonEx* _layout = nullptr;
    std::array<ZQSpriteImageView*, 3> _styles{};
    std::array<std::array<engine::Node*, 4>, 3> _levels{};
    std::array<engine::Node*, 5> _stars{};
    ZQSprite* _icon = nullptr;
    ZQSprite* _tagBg = nullptr;
    engine::Label* _tag = nullptr;
    std::string _goodsId;
};
