#include "game/nail/NailMainScene.h"
#include "game/nail/CommonInNail.h"

#include "config/ChapterTables.h"
#include "data/Singleton.h"
#include "framework/utils/GameLog.h"
#include "game/chapter/ChapterModel.h"
#include "game/nail/NailSceneModel.h"

namespace {
const PLoader s_loader(GameNumber::NailPlay, &NailMainScene::createSceneNode, &NailMainScene::asyncLoadSceneResource);
}  // namespace

engine::Node* NailMainScene::createSceneNode(void* entry) {
    NailMainScene* scene = createSceneObject<NailMainScene>(entry);
    return scene->_initialized ? scene : nullptr;
}

void NailMainScene::asyncLoadSceneResource() {}

NailMainScene::NailMainScene()
    : _model(std::make_shared<morvaxen_Nail::NailSceneModel>(this)), _commonInNail(std::make_unique<CommonInNail>(this, nullptr)) {}

NailMainScene::~NailMainScene() {
    // The model first: it still reaches the scene while it lets go of its sprites.
    _model.reset();
}

bool NailMainScene::init() {
    if (!PBase::init()) return false;
    initEnterData();
    _initialized = true;
    return true;
}

void NailMainScene::initEnterData() {
    const auto* entry = static_cast<const NailEnterData*>(getSceneUserData());
    if (entry == nullptr) return;
    _model->getEnterData() = *entry;
    if (entry->kind == NailEnterData::kChapterStage) {
        const std::string& stageId = entry->idAt(NailEnterData::kStageKey);
        const ChapterNode* stage = morvaxen::Singleton<ChapterModel>::getInstance()->getChapterNodeConf(stageId);
        if (stage == nullptr) game_log::warn("NailMainScene", "no ChapterNode row for the stage " + stageId);
        _model->setGameKind(stage != nullptr && stage->fightType == ChapterNode::kPicture
                                ? morvaxen_Nail::kGamePictureChapter
                                : morvaxen_Nail::kGameThemeChapter);
    } else if (entry->kind == NailEnterData::kContest) {
        _model->setGameKind(morvaxen_Nail::kGameContest);
    } else {
        _model->setGameKind(morvaxen_Nail::kGameOther);
    }
}
