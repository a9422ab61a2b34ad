#pragma once
// The recommended-goods dialog of the painting scene ("game/json/Nailtips.json"): one row per
// goods id, in the order given, with the goods' picture, the badge of its kind (polish,
// pattern, sticker, jewel) and either the "owned" mark or a get button that closes the
// dialog and opens the where-to-get pop-up for that goods.
//
//   RecommendationDialog* dialog = RecommendationDialog::create(false);  // kept after close
//   dialog->refreshData(model->getRecommenData());
//   scene->addChild(dialog, 2);
//   dialog->showshow();
//
// Rows are only added (each copy of the layout's template "tips_bg1"; ids without an Item row
// get none); the same id twice makes two rows. The get buttons show exactly for the goods the
// player does not own, the marks for those owned: refreshed when the dialog enters, on every
// "GoodsNumIncrease" while it is in the scene (shown or hidden) and before each showing. Once
// the show animation has ended a tap anywhere closes it; closing only hides it when it was
// made with removeOnClose false. A goods kind outside the four badge groups keeps the
// template's badge picture. Main thread only.
#include "engine/base/RefPtr.h"
#include "kit/KXModalDialogEx.h"

#include "engine/events/EventListener.h"

#include <string>
#include <vector>

class ZQLayerJsonEx;
class ZQScrollLayer;
class ZQSprite;
class ZQSpriteImageView;

class RecommendationDialog : public KXModalDialogEx {
public:
    static constexpr const char* kLayout = "game/json/Nailtips.json";
    static constexpr const char* kBadgeFolder = "game/ui/new_icon/";

    // Null (logged) when the layout does not load.
    static RecommendationDialog* create(bool removeOnClose);
    // The badge file of an Item "type" (10-12, 20, 30, 40); null for any other.
    static const char* badgeFile(int goodsType);

    ~RecommendationDialog() override;
    using KXModalDialogEx::init;
    bool init(bool removeOnClose);
    void bindNode(ZQLayerJsonEx* layout);
    void onEnter() override;
    void onExit() override;

    // Adds the rows of a copy of the list.
    void refreshData(const std::vector<std::string>& goodsIds);
    void refreshDialogTip(const std::vector<std::string>& goodsIds);
    // Refreshes the get buttons, then shows the dialog (animation 2 with the mask).
    void showshow();
    // The first get button whose goods id is this one, or null.
    ZQBase* getItemBtn(const std::string& goodsId) const;

    // Rows made so far (one get button each).
    size_t getItemCount() const { return _getButtons.size(); }
    // How many times refreshData was called.
    int getRefreshCount() const { return _refreshCount; }
    ZQScrollLayer* getList() const { return _list; }
    ZQLayerJsonEx* getLayout() const { return _layout; }

private:
    // Each get button shown when its goods are not owned; with marks, its row's "owned" the
    // other way round.
    void refreshOwned(bool marks);

    ZQLayerJsonEx* _layout = nullptr;
    ZQSpriteImageView* _rowTemplate = nullptr;
    ZQScrollLayer* _list = nullptr;
    std::vector<ZQSprite*> _getButtons;  // in the order the rows were made (last id first)
    // Held, so that a removal after a director reset (which drops every listener) touches no
    // freed listener.
    engine::RefPtr<engine::EventListenerCustom> _goodsListener;
    int _refreshCount = 0;
};
