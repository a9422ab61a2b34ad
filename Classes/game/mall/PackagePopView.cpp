#include "game/mall/PackagePopView.h"

#include "PBase.h"
#include "config/StoreTables.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/utils/ZQUtils.h"
#include "game/common/DialogLayout.h"
#include "game/common/FirstEnterPopController.h"
#include "game/manager/IapManager.h"

#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"

#include <algorithm>

PackagePopView* PackagePopView::create(const std::vector<std::string>& packageIds) {
    return engine::createWith<PackagePopView>(packageIds);
}

PackagePopView* PackagePopView::showView(const std::vector<std::string>& packageIds) {
    if (packageIds.empty()) return nullptr;
    return dialog_layout::showOnScene<PackagePopView>(LOCAL_ZORDER_TOP_POPUP, packageIds);
}

void PackagePopView::showNewPackage() {
    IapManager* iap = IapManager::getInstance();
    const std::string opened = iap->getNewOpenPackage();
    if (opened.empty()) return;
    iap->resetNewOpenPackage();
    std::vector<std::string> ids = iap->getCanBuyPackage();
    ids.erase(std::remove(ids.begin(), ids.end(), opened), ids.end());
    ids.insert(ids.begin(), opened);
    showView(ids);
}

bool PackagePopView::init(const std::vector<std::string>& packageIds) {
    if (packageIds.empty()) return false;
    _packageIds = packageIds;
    ZQLayerJsonEx* layout = dialog_layout::loadCentred(kLayout);
    if (!layout || !KXModalDialogEx::init(layout, true)) return false;
    if (auto* name = dynamic_cast<engine::Label*>(dialog_layout::node(layout, "text_name"))) {
        const PackageTemplate* row = ConfigDataTemplateXml<PackageTemplate>::find(_packageIds.front());
        name->setString(row ? row->PackageName : _packageIds.front());
    }
    dialog_layout::bindClick(layout, "button_close", [this](engine::Node*, ZQTouchEvent*) { onCloseClicked(); });
    return true;
}

void PackagePopView::onCloseClicked() {
    if (!ZQUtils::canClick("PACKAGEPOPVIEW_CLOSE", 10000)) return;
    PBase* scene = morvaxen::Singleton<GameData>::getInstance()->getPBase();
    if (scene && scene->getGameNumber() == GameNumber::Home) {
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("EVENT_CLOSEPACKAGEPOPVIEW");
    } else {
        close(2);
    }
    morvaxen::Singleton<FirstEnterPopController>::getInstance()->showNextPop();
}
