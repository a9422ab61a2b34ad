#pragma once
// The social-network account record the login scene and the settings panel fill: the
// account id (64-bit, sent exactly), the account name and the time token of "fblogin".
#include <cstdint>
#include <string>

struct FacebookPersonalMsg {
    int64_t id = 0;
    std::string name;
    int timeToken = 0;
};
