/*
 * Decides whether a feature is open by asking the chapter model about the stage in its table row,
 * and keeps a set of features that have just opened. checkNewOpenFun() fills that set and
 * isNewFun() takes ids out of it. The gate checks do not use the set, so a feature can be open
 * without being recorded as new.
 */
#include "game/chapter/FunctionOpen.h"

#include "config/ChapterTables.h"
#include "data/Singleton.h"
#include "framework/touch/ZQBase.h"
#include "framework/utils/GameLog.h"
#include "game/chapter/ChapterModel.h"
#include "game/common/MsgBox.h"

#include "engine/base/RefPtr.h"
#include "engine/nodes/ParticleSystem.h"

#include <cstdlib>
#include <string>

namespace {
constexpr float kSparkleDelay = 0.5f;
constexpr int kSparkleZOrder = 100;
constexpr const char* kSparkle = "particles/allstar.plist";
}  // namespace

bool FunctionOpen::checkOpen(int featureId) {
    const ChapterModel& chapters = *morvaxen::Singleton<ChapterModel>::getInstance();
    return UnlockFuction::isOpen(featureId, [&chapters](const std::string& stage) { return chapters.isPass(stage); });
}

bool FunctionOpen::tryOpen(int featureId) {
    if (checkOpen(featureId)) return true;
    const UnlockFuction* row = ConfigDataTemplateXml<UnlockFuction>::find(std::to_string(featureId));
    const std::string message = row ? row->closedMessage() : std::string();
    game_log::debug(__func__, "feature closed", featureId);
    MsgBox::showView(message, nullptr, 1);
    return false;
}

void FunctionOpen::checkNewOpenFun(const std::string& stageId) {
    for (const auto& entry : ConfigDataTemplateXml<UnlockFuction>::all()) {
        if (entry.second->trigger_type != stageId) continue;
        char* end = nullptr;
        // The whole key must be a number: "10005" is recorded, while "10005a" or an empty key is
        // logged and skipped instead of being cut down to a wrong id.
        const long id = std::strtol(entry.first.c_str(), &end, 10);
        if (end == entry.first.c_str() || *end != '\0') {
            game_log::error(__func__, "UnlockFuction key is not a number: " + entry.first);
            continue;
        }
        _newFunIds.insert(static_cast<int>(id));
    }
}

bool FunctionOpen::isNewFun(int featureId, ZQBase* button) {
    // Testing and consuming are one step, so the id is used up even when button is null.
    if (_newFunIds.erase(featureId) == 0) return false;
    if (button) {
        // The delay runs on the button itself, so the captured pointer is valid whenever the
        // callback fires.
        button->runActionDelay(kSparkleDelay, [button] {
            engine::Node* node = button->nodeInstance();
            engine::ParticleSystem* sparkle = node ? engine::ParticleSystem::create(kSparkle) : nullptr;
            if (!sparkle) return;
            sparkle->setLocalZOrder(kSparkleZOrder);
            const engine::Size size = node->getContentSize();
            sparkle->setPosition(engine::Vec2(size.width / 2, size.height / 2));
            sparkle->setAutoRemoveOnFinish(true);
            node->addChild(sparkle);
        });
    }
    return true;
}
