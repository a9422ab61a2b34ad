#pragma once
// What the whole application shares: the process-wide sound-table player, through which views
// play effects by sound-table key ("Common:05"), never by file name.
#include "config/SoundTemplate.h"
#include "kit/KXAudioControllerT.h"

class Common {
public:
    Common() = delete;

    static KXAudioControllerT<SoundTemplate> sound;
};
