#pragma once
// The goods information tip of the nail scene's goods cells: a long press on a cell shows it
// for the cell's goods, the end of that touch hides it. Small form: the tip's dialog is an
// empty card (NailCardDialog) that keeps the goods id it was shown for; the goods' picture,
// stars and ways to get it come with the side panels.
//
// Not a node: CommonInNail owns one (made with the parent node the dialog goes on, deleted
// with it). The dialog is made on the first show, added to the parent at depth 2 and kept
// (hidden between shows); deleting the tip takes it off the parent and releases it. Main
// thread only.
#include "engine/base/RefPtr.h"

#include <string>

namespace engine {
class Node;
}  // namespace engine
class NailCardDialog;

class NailGoodsTip {
public:
    static constexpr int kDialogDepth = 2;

    explicit NailGoodsTip(engine::Node* parent);
    ~NailGoodsTip();
    NailGoodsTip(const NailGoodsTip&) = delete;
    NailGoodsTip& operator=(const NailGoodsTip&) = delete;

    // Builds the dialog on first use, fills it for the goods and shows it modally. Nothing
    // (logged) without a parent or when the dialog cannot be made.
    void show(const std::string& goodsId);
    // Closes the dialog when it is open.
    void hide();

    bool isShowing() const;
    const std::string& getGoodsId() const { return _goodsId; }
    NailCardDialog* getDialog() const { return _dialog.get(); }

private:
    engine::Node* _parent;  // not owned
    engine::RefPtr<NailCardDialog> _dialog;
    std::string _goodsId;
};
