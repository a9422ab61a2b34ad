/*
 * Drives a scene that runs by itself from entry to the next scene: the video's end opens the
 * dialogue, and the dialogue's answer enters the stage. The callbacks hold the scene weakly, so a
 * late answer finds either the live scene or nothing. One flag absorbs a repeated video end,
 * another a repeated stage entry. The static helpers look up the file, stage and dialogue afresh
 * on each call and store nothing.
 */
#include "game/login/CGView.h"

#include "SceneManager.h"
#include "config/ChapterTables.h"
#include "data/Singleton.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ZQUtils.h"
#include "game/chapter/ChapterDialogueView.h"
#include "game/common/SceneEntry.h"
#include "game/nail/NailEnterData.h"

#include "engine/base/WeakRef.h"
#include "engine/data/JsonTree.h"
#include "engine/platform/FileUtils.h"

namespace {
const PLoader s_loader(GameNumber::IntroVideo, &CGView::createSceneNode, &CGView::asyncLoadSceneResource);
}  // namespace

engine::Node* CGView::createSceneNode(void* userData) { return createSceneObject<CGView>(userData); }

void CGView::asyncLoadSceneResource() {}

bool CGView::init() { return PBase::init(); }

std::string CGView::videoFile() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename("config/update.json");
    // A missing file, text that does not parse and an absent or empty setting all end at the
    // default, so playback gets a file name in each case.
    if (path.empty()) return kDefaultVideo;
    std::unique_ptr<engine::JsonTree> tree = engine::JsonTree::parse(files->getStringFromFile(path), "update settings");
    const std::string file = tree ? tree->root().getString("introVideo") : std::string();
    return file.empty() ? kDefaultVideo : file;
}

std::pair<std::string, std::string> CGView::firstStage() {
    const Chapter* chapter = ConfigDataTemplateXml<Chapter>::find("1");
    if (!chapter) return {};
    for (const ChapterNode* stage : chapter->stages()) {
        if (stage->fightType == ChapterNode::kPicture || stage->fightType == ChapterNode::kTheme) {
            return {chapter->Key, stage->Key};
        }
    }
    return {};
}

std::string CGView::firstDialogue() {
    const Chapter* chapter = ConfigDataTemplateXml<Chapter>::find("1");
    const std::vector<const ChapterNode*> stages = chapter ? chapter->stages() : std::vector<const ChapterNode*>();
    // The empty check must come first, because front() on an empty vector is undefined.
    if (stages.empty() || stages.front()->dialogueId == "0") return {};
    return stages.front()->dialogueId;
}

void CGView::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    // Weak: the bridge keeps the callback, and a scene gone before the video's end is not
    // kept alive by it.
    engine::WeakRef<CGView> self(this);
    const std::string file = videoFile();
    // Both arguments of the answer are ignored, so the story goes on whatever result the shell
    // reports.
    ZQUtils::playVideo(file.c_str(), [self](int, const char*) {
        if (CGView* view = self.get()) view->onVideoEnded();
    }, "", engine::Rect(), engine::Rect());
}

void CGView::onVideoEnded() {
    if (_videoEnded) return;
    _videoEnded = true;
    showDialogue();
}

void CGView::showDialogue() {
    const std::string dialogue = firstDialogue();
    // Weak: the dialogue is a child of this scene, so a strong hold in its callback would be a
    // cycle that keeps both alive when the scene goes with the dialogue still open.
    engine::WeakRef<CGView> self(this);
    // When showView returns false its callback is not relied on, and the code falls through to
    // enter the stage directly.
    if (!dialogue.empty() &&
        ChapterDialogueView::showView(dialogue, [self](bool) {
            if (CGView* view = self.get()) view->enterStage();
            return false;
        }, true)) {
        return;
    }
    enterStage();
}

void CGView::enterStage() {
    if (_entered) return;
    const auto [chapterId, stageId] = firstStage();
    if (stageId.empty()) {
        game_log::error("CGView::enterStage", "the first chapter has no stage that asks for a design");
        return;
    }
    NailEnterData entry;
    entry.kind = NailEnterData::kChapterStage;
    entry.ids = {{NailEnterData::kStageKey, stageId}, {NailEnterData::kChapterKey, chapterId}};
    engine::Scene* scene = scene_entry::make(GameNumber::NailPlay, &entry);
    if (!scene) return;
    // Set only once a scene exists, so a call that found no stage or got no scene leaves a later
    // call free to try again.
    _entered = true;
    morvaxen::Singleton<SceneManager>::getInstance()->enterScene(scene, false);
}
