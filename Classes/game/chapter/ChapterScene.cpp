#include "game/chapter/ChapterScene.h"

#include "config/ChapterTables.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "game/chapter/ChapterModel.h"
#include "game/chapter/ChapterNodeOpen.h"
#include "game/common/SceneEntry.h"
#include "game/common/TopAndBottomLayer.h"

#include "engine/nodes/Label.h"

namespace {
const PLoader s_loader(GameNumber::Chapters, &ChapterScene::createSceneNode, &ChapterScene::asyncLoadSceneResource);
}  // namespace

engine::Node* ChapterScene::createSceneNode(void* entry) { return createSceneObject<ChapterScene>(entry); }

void ChapterScene::asyncLoadSceneResource() {}

bool ChapterScene::init() {
    if (!PBase::init()) return false;
    if (const auto* entry = static_cast<const ChapterSceneEntry*>(getSceneUserData())) {
        if (!entry->chapterId.empty()) _chapterId = entry->chapterId;
        _stageId = entry->stageId;
    }
    initSceneJson(kLayout);
    if (TopAndBottomLayer* bar = showTopAndBottomLayer(false)) {
        bar->showBackBtn(nullptr);
        bar->showTheme(TopAndBottomLayer::Theme(3));
        bar->setBottomIndex(BottomMenuIndex(2));
    }
    if (ZQLayerJsonEx* layout = getSceneLayout()) {
        if (engine::Label* title = layout->getSubLabel("text_chapter")) {
            const Chapter* chapter = morvaxen::Singleton<ChapterModel>::getInstance()->getChapterConf(_chapterId);
            title->setString(chapter ? chapter->Chaptername : _chapterId);
        }
    }
    return true;
}

void ChapterScene::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    if (_stageId.empty()) return;
    const std::string stageId = _stageId;
    _stageId.clear();
    if (morvaxen::Singleton<ChapterModel>::getInstance()->checkNodeOpen(_chapterId, stageId)) {
        ChapterNodeOpen::showView(stageId);
    }
}

ZQBase* ChapterScene::getBottomBtn(int index) const {
    return getTopAndBottomLayer() ? getTopAndBottomLayer()->getMenuBtn(index) : nullptr;
}
