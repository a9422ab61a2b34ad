/*
 * Loads the sound rows and splits their two packed text columns on request, building a new list on
 * each call. The separators differ because a sound key itself contains ":".
 */
#include "config/SoundTemplate.h"

#include "utils/StringUtils4Me.h"

const ConfigTable<SoundTemplate>& SoundTemplate::table() {
    static const ConfigTable<SoundTemplate> table{"SoundTemplate",
                                                  {{"Name", &SoundTemplate::Name},
                                                   {"PlayMode", &SoundTemplate::PlayMode},
                                                   {"Duration", &SoundTemplate::Duration},
                                                   {"Delay", &SoundTemplate::Delay},
                                                   {"IsLoop", &SoundTemplate::IsLoop},
                                                   {"Mutex", &SoundTemplate::Mutex},
                                                   {"Volume", &SoundTemplate::Volume}}};
    return table;
}

void SoundTemplate::InitData() { ConfigDataTemplateXml<SoundTemplate>::load(table()); }

std::vector<std::string> SoundTemplate::fileVariants() const { return StringUtils4Me::split(Name, ":"); }

// Splitting at "," keeps each key whole: "Common:03,Common:04" gives two keys, while splitting at
// ":" would cut both apart.
std::vector<std::string> SoundTemplate::mutexKeys() const { return StringUtils4Me::split(Mutex, ","); }
