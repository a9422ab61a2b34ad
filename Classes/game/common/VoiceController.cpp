/*
 * Turns sound-table keys into playback calls for one music track and for keyed effects. Starting a
 * sound checks the matching player switch first and looks the key up after that. The calls that
 * stop, pause or resume effects update the slots held by Common::sound before they act on the
 * playing sounds, so both have to be changed together.
 */
#include "game/common/VoiceController.h"

#include "Common.h"
#include "data/GameData.h"
#include "framework/utils/ZQUtils.h"

namespace {

GameSetting& settings() { return morvaxen::Singleton<GameData>::getInstance()->getSetting(); }

}  // namespace

void VoiceController::playBgMusic(const std::string& key) {
    if (!settings().isBgMusicOpen()) return;
    if (key == _musicKey) return;
    if (const SoundTemplate* row = ConfigDataTemplateXml<SoundTemplate>::find(key)) {
        const std::string file = Common::sound.getSoundFilePath(key, nullptr);
        ZQUtils::playBackgroundMusic(file.c_str(), row->Volume);
    }
    // Runs for a key without a row too. If A plays and an unknown B is requested, A goes on but B
    // is remembered, so the next request for A gets past the check above and starts it again.
    _musicKey = key;
}

void VoiceController::playSound(const std::string& key) {
    if (!settings().isSoundOpen()) return;
    const SoundTemplate* row = ConfigDataTemplateXml<SoundTemplate>::find(key);
    if (!row) return;
    Common::sound.play(key, row->Duration, row->Delay, row->IsLoop, row, row->Volume);
}

void VoiceController::playCommonBtnClickedSound() { playSound(kClickSound); }

void VoiceController::stopSound(const std::string& key) {
    ConParam* slot = Common::sound.findConParam(key);
    if (!slot) return;
    slot->paused = false;
    slot->state = ConParam::Started;
    ZQUtils::stopEffect(slot->id);
}

void VoiceController::stopBgMusic() {
    _musicKey.clear();
    ZQUtils::stopBackgroundMusic();
}

void VoiceController::pauseBackgroundMusic() {
    // With the key emptied, playBgMusic for the same track reaches the player again instead of
    // returning early.
    _musicKey.clear();
    ZQUtils::pauseBackgroundMusic();
}

void VoiceController::resumeBackgroundMusic() { ZQUtils::resumeBackgroundMusic(); }

void VoiceController::stopSounds() {
    for (const auto& entry : Common::sound.getConParams()) {
        entry.second->paused = false;
        entry.second->state = ConParam::Started;
    }
    ZQUtils::stopAllEffect();
}

void VoiceController::pauseSounds() {
    for (const auto& entry : Common::sound.getConParams()) entry.second->paused = true;
    ZQUtils::pauseAllEffect();
}

void VoiceController::resumeSounds() {
    for (const auto& entry : Common::sound.getConParams()) entry.second->paused = false;
    ZQUtils::resumeAllEffect();
}
