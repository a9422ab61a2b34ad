#include "game/chapter/ChapterNodeOpen.h"

#include "PBase.h"
#include "config/ChapterTables.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "game/common/DialogLayout.h"

#include "engine/nodes/Label.h"

ChapterNodeOpen* ChapterNodeOpen::create(const std::string& stageId) { return engine::createWith<ChapterNodeOpen>(stageId); }

ChapterNodeOpen* ChapterNodeOpen::showView(const std::string& stageId) {
    PBase* scene = morvaxen::Singleton<GameData>::getInstance()->getPBase();
    if (!scene) return nullptr;
    ChapterNodeOpen* view = create(stageId);
    if (!view) return nullptr;
    scene->addView(view, LOCAL_ZORDER_POPUP);
    view->show(2, true);
    return view;
}

bool ChapterNodeOpen::init(const std::string& stageId) {
    const ChapterNode* row = ConfigDataTemplateXml<ChapterNode>::find(stageId);
    if (!row) return false;
    _key = stageId;
    ZQLayerJsonEx* layout = dialog_layout::loadCentred(kLayout);
    if (!layout || !KXModalDialogEx::init(layout, true)) return false;
    if (auto* name = dynamic_cast<engine::Label*>(dialog_layout::node(layout, "text_name"))) name->setString(row->name);
    dialog_layout::bindClick(layout, "button_close", [this](engine::Node*, ZQTouchEvent*) { close(2); });
    return true;
}
