// The story progress of the login save and the stage replies: the save parsed as the
// server's answer is and built into the chapter model of the sample pack's tables (with its
// silent unlock walk), then the same object handed to every stage reply handler for a stage
// of each chapter. Stars stay within 0..3, the list stays in chapter order and the frontier
// stage belongs to the frontier chapter.
#include "data/GameData.h"
#include "game/achievement/TaskModel.h"
#include "game/chapter/ChapterModel.h"
#include "game/chapter/FunctionOpen.h"
#include "game/manager/IapManager.h"
#include "sdks/quillmere/QuillmereHelper.h"
#include "support/FuzzSupport.h"

#include "data/Singleton.h"

#include "engine/data/JsonTree.h"

#include <cstdlib>
#include <memory>

namespace {

void checkModel(const ChapterModel& model) {
    const ChapterModel::ChapterList& list = model.getChapterList();
    for (size_t i = 0; i < list.size(); ++i) {
        for (const auto& node : list[i]->nodeList) {
            if (node.star < 0 || node.star > 3 || node.score < 0) std::abort();
        }
        // The open chapters form a leading run.
        if (i > 0 && list[i]->isOpen && !list[i - 1]->isOpen) std::abort();
    }
    const ChapterData* frontier = model.getMaxOpenChapter();
    const std::string node = model.getMaxOpenNode();
    if (!node.empty() && (!frontier || !model.getChapterNodeData(frontier, node))) std::abort();
}

}  // namespace

SALON_FUZZ_SET_UP(salon_fuzz::Needs::Engine)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::QuietLog quiet;
    std::unique_ptr<engine::JsonTree> tree =
        engine::JsonTree::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz save");
    if (!tree) return 0;
    morvaxen::Singleton<GameData>::getInstance() = std::make_shared<GameData>();
    morvaxen::Singleton<ChapterModel>::getInstance() = std::make_shared<ChapterModel>();
    ChapterModel& model = *morvaxen::Singleton<ChapterModel>::getInstance();
    const engine::JsonNode root = tree->root();
    model.initChapterInfo(root.item("save"));
    checkModel(model);
    const engine::JsonNode reply = root.item("data");
    for (const auto& chapter : model.getChapterList()) {
        const std::string stage = chapter->nodeList.empty() ? std::string("0") : chapter->nodeList.back().id;
        model.setPlayStage(chapter->id, stage);
        model.onStagePlayClear(0, &reply);
        model.onStageProClear(0, &reply);
        model.onStagePicClear(0, &reply);
        model.onStageSweep(0, &reply, root.getInt("sweeps", 1));
        checkModel(model);
    }
    model.setPlayStage("404", "404");
    model.onStagePicClear(0, &reply);
    checkModel(model);
    // The records would grow with every input.
    QuillmereHelper::clearRecordedCalls();
    morvaxen::Singleton<TaskModel>::getInstance() = std::make_shared<TaskModel>();
    morvaxen::Singleton<FunctionOpen>::getInstance() = std::make_shared<FunctionOpen>();
    morvaxen::Singleton<IapManager>::getInstance() = std::make_shared<IapManager>();
    return 0;
}
