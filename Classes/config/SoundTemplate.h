#pragma once
// The sound table: sound keys ("Common:03", a group, ":" and a name) to their files and how
// to play them. The effect player and the sound controller read it; the launch preloads
// the group "Common" through ConfigDataTemplateXml<SoundTemplate>::Lis("Common").
#include "config/ConfigDataTemplateXml.h"

#include <string>
#include <vector>

// "configXml/SoundTemplate.xml".
class SoundTemplate {
public:
    std::string Key;
    std::string Name;
    std::string PlayMode;
    float Duration = 0.0f;
    float Delay = 0.0f;
    bool IsLoop = false;
    std::string Mutex;
    float Volume = 0.0f;

    static void InitData();
    static const ConfigTable<SoundTemplate>& table();

    // The file variants of "Name" (":"-separated), in order.
    std::vector<std::string> fileVariants() const;
    // The sound keys of "Mutex" (","-separated).
    std::vector<std::string> mutexKeys() const;
};
