#include "Common.h"

KXAudioControllerT<SoundTemplate> Common::sound;
