// The new-item marker file read at login: the input is the file's text. Its ids are plain
// decimal numbers, and the new-goods counts never exceed the ids that became new.
#include "data/GameData.h"
#include "data/Singleton.h"
#include "game/login/LoginScreen.h"
#include "support/FuzzSupport.h"

#include <cstdlib>
#include <string>

SALON_FUZZ_SET_UP(salon_fuzz::Needs::Engine)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::setUp(salon_fuzz::Needs::Engine);
    salon_fuzz::QuietLog quiet;
    const std::vector<std::string> ids =
        LoginScreen::parseMarkerText(std::string(reinterpret_cast<const char*>(data), size));
    for (const std::string& id : ids) {
        if (id.empty() || id.size() > 18 || id.find_first_not_of("0123456789") != std::string::npos) std::abort();
    }
    morvaxen::Singleton<GameData>::getInstance() = std::make_shared<GameData>();
    LoginScreen::FightingMenuOneRedPointShow.clear();
    LoginScreen::applyMarkers(ids);
    int counted = 0;
    for (const auto& slot : LoginScreen::FightingMenuOneRedPointShow) {
        if (slot.first < 0 || slot.first > 6 || slot.second < 0) std::abort();
        counted += slot.second;
    }
    if (counted > static_cast<int>(ids.size())) std::abort();
    return 0;
}
