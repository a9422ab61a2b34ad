#include "config/SoundTemplate.h"

#include "utils/StringUtils4Me.h"

void SoundTemplate::InitData() {
    static const ConfigFields<SoundTemplate> fields = {
        {"Name", &SoundTemplate::Name},
        {"PlayMode", &SoundTemplate::PlayMode},
        {"Duration", &SoundTemplate::Duration},
        {"Delay", &SoundTemplate::Delay},
        {"IsLoop", &SoundTemplate::IsLoop},
        {"Mutex", &SoundTemplate::Mutex},
        {"Volume", &SoundTemplate::Volume}};
    ConfigDataTemplateXml<SoundTemplate>::load("SoundTemplate", fields);
}

std::vector<std::string> SoundTemplate::fileVariants() const { return StringUtils4Me::split(Name, ":"); }

std::vector<std::string> SoundTemplate::mutexKeys() const { return StringUtils4Me::split(Mutex, ","); }
