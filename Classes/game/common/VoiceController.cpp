#include "game/common/VoiceController.h"

#include "Common.h"
#include "data/GameData.h"

void VoiceController::playSound(const std::string& key) {
    if (!morvaxen::Singleton<GameData>::getInstance()->getSetting().isSoundOpen()) return;
    const SoundTemplate* row = ConfigDataTemplateXml<SoundTemplate>::find(key);
    if (!row) return;
    Common::sound.play(key, row->Duration, row->Delay, row->IsLoop, row, row->Volume);
}

void VoiceController::playCommonBtnClickedSound() { playSound("Common:03"); }
