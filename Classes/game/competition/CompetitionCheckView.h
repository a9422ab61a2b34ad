#pragma once
// The items one contest design is made of ("game/json/Nailcompview.json"): every distinct
// polish, pattern, pattern colour, sticker and jewel id the design text names that has an Item
// row, one row each (its kind icon, its icon, and a "get" button to the where-to-get pop-up
// while the player lacks it), in descending order of the id texts. A tap anywhere closes it
// once it is shown; a "get" tap inside the list closes it and opens the where-to-get pop-up.
// The design text is read bounds-checked (missing groups and entries read as empty).
//
//   CompetitionCheckView::showView(player.collection);
//
// Main thread only.
#include "kit/KXModalDialogEx.h"

#include <set>
#include <string>

class ZQLayerJsonEx;
class ZQScrollLayer;

class CompetitionCheckView : public KXModalDialogEx {
public:
    static constexpr const char* kLayout = "game/json/Nailcompview.json";

    // Made, added to the current scene at z 1 and shown (animation 2, mask).
    static CompetitionCheckView* showView(const std::string& designText);
    static CompetitionCheckView* create(const std::string& designText);
    // The distinct goods ids the text names, in ascending byte order.
    static std::set<std::string> designGoods(const std::string& designText);
    // "game/ui/new_icon/icon_..." of an Item type; "" for other types.
    static std::string kindIcon(int type);

    CompetitionCheckView() = default;
    ~CompetitionCheckView() override;
    using KXModalDialogEx::init;
    bool init(const std::string& designText);

    ZQLayerJsonEx* getLayout() const { return _layout; }
    ZQScrollLayer* getList() const { return _list; }

private:
    void initView();

    std::string _design;
    ZQLayerJsonEx* _layout = nullptr;
    engine::Node* _rowTemplate = nullptr;
    ZQScrollLayer* _list = nullptr;
};
