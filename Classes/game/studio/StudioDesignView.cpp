#include "game/studio/StudioDesignView.h"

#include "PBase.h"
#include "config/GoodsTables.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "game/common/DialogLayout.h"

#include "engine/nodes/Label.h"

StudioDesignView* StudioDesignView::create(const std::string& makeKey) { return engine::createWith<StudioDesignView>(makeKey); }

StudioDesignView* StudioDesignView::showView(const std::string& makeKey) {
    PBase* scene = morvaxen::Singleton<GameData>::getInstance()->getPBase();
    if (!scene) return nullptr;
    StudioDesignView* view = create(makeKey);
    if (!view) return nullptr;
    scene->addView(view, LOCAL_ZORDER_POPUP);
    view->show(2, true);
    return view;
}

bool StudioDesignView::init(const std::string& makeKey) {
    const ItemMake* row = ConfigDataTemplateXml<ItemMake>::find(makeKey);
    if (!row) return false;
    _key = makeKey;
    _page = row->studioPage();
    ZQLayerJsonEx* layout = dialog_layout::loadCentred(kLayout);
    if (!layout || !KXModalDialogEx::init(layout, true)) return false;
    if (auto* name = dynamic_cast<engine::Label*>(dialog_layout::node(layout, "text_name"))) name->setString(row->Key);
    dialog_layout::bindClick(layout, "button_close", [this](engine::Node*, ZQTouchEvent*) { close(2); });
    return true;
}
