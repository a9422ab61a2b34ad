#pragma once
// The sound controller: scenes, dialogs and buttons start background music and effects by
// sound-table key ("Common:03": group, colon, name) through it, under the player's two
// switches (GameData::getSetting(): flag 0 music, flag 1 effects), read at every call:
//
//   VoiceController* voice = morvaxen::Singleton<VoiceController>::getInstance().get();
//   voice->playBgMusic("Common:01");           // the home scene's music, not restarted if current
//   voice->playCommonBtnClickedSound();
//
// Music goes to ZQUtils' music player, effects to the shell's sound-table player
// (Common::sound). The only state is the current music key: the key last started by
// playBgMusic (also a key the table lacks: the music playing then goes on), emptied by
// stopBgMusic and pauseBackgroundMusic. The stop, pause and resume calls act whatever the
// switches say. Unknown keys are misses: nothing plays, nothing is added or logged.
// Main thread only.
#include "framework/utils/MorvaxenSingleton.h"

#include <string>

class VoiceController {
public:
    static constexpr const char* kClickSound = "Common:03";

    // Nothing while music is off (the key is not remembered) or when the key is current.
    void playBgMusic(const std::string& key);
    // The row's Duration, Delay, IsLoop and Volume through Common::sound, while effects are on.
    void playSound(const std::string& key);
    void playCommonBtnClickedSound();
    // The key's effect slot, if any: not paused, finished, its effect stopped.
    void stopSound(const std::string& key);
    void stopBgMusic();
    void pauseBackgroundMusic();
    // The current music key stays as it is.
    void resumeBackgroundMusic();
    // Every effect slot finished (stopSounds), paused or resumed, then every effect but the
    // music stopped, paused or resumed.
    void stopSounds();
    void pauseSounds();
    void resumeSounds();

    const std::string& getCurrentMusicKey() const { return _musicKey; }

private:
    std::string _musicKey;
};
