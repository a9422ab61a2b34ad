#include "game/chapter/ChapterNodeOpen.h"

#include "config/ChapterTables.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "game/common/DialogLayout.h"

ChapterNodeOpen* ChapterNodeOpen::create(const std::string& stageId) {
    return engine::createWith<ChapterNodeOpen>(stageId);
}

ChapterNodeOpen* ChapterNodeOpen::showView(const std::string& stageId) {
    return dialog_layout::showOnScene<ChapterNodeOpen>(LOCAL_ZORDER_POPUP, stageId);
}

bool ChapterNodeOpen::init(const std::string& stageId) {
    const ChapterNode* row = ConfigDataTemplateXml<ChapterNode>::find(stageId);
    if (!row) return false;
    _key = stageId;
    ZQLayerJsonEx* layout = dialog_layout::loadBoard(kLayout, row->name, "button_close",
                                                     [this](engine::Node*, ZQTouchEvent*) { close(2); });
    return layout && KXModalDialogEx::init(layout, true);
}
