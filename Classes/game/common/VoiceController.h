#pragma once
// The sound controller: scenes, dialogs and buttons play effects by sound-table key through
// it, under the player's sound-effects switch:
//
//   morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound();
//
// Main thread only.
#include "framework/utils/MorvaxenSingleton.h"

#include <string>

class VoiceController {
public:
    // Plays the key with its sound-table row's Duration, Delay, IsLoop and Volume through the
    // shell's sound-table player, while sound effects are on; an unknown key plays nothing.
    void playSound(const std::string& key);
    // The common button click, "Common:03".
    void playCommonBtnClickedSound();
};
