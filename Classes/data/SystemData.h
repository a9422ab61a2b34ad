#pragma once
// The player's system record, held by GameData (getSystemData()): the account code, the
// credentials in memory, the login mode, the energy cap, the server clock and timed jobs
// (ScheduleManager, created with the record and held for its whole life), the game-server
// base address and the ordinal of the next energy purchase. Callers read the plain members
// directly; the credentials and the address change only through GameData (setToken,
// setPassword, setUrl), which also store the credentials protected. Main thread only.
#include "data/LoginMode.h"

#include "engine/base/RefPtr.h"

#include <string>

class ScheduleManager;

class SystemData {
public:
    // User code from the stored setting "loginName" (0 and no account when it is empty),
    // the built-in server address, a new ScheduleManager.
    SystemData();
    ~SystemData();
    SystemData(const SystemData&) = delete;
    SystemData& operator=(const SystemData&) = delete;

    // The account's numeric code, sent as "code" with server commands.
    int userCode = 0;
    // The forced-version check has passed since start-up.
    bool isAfterCheckVersion = false;
    LoginMode loginMode = LOGIN_DEVICE;
    // An account exists on this device: log in rather than register.
    bool isCreatedAccount = false;
    // The most energy the clock refills to (save "stamina_max"; a level change sets it).
    int energyMax = 0;
    // How many times the player renamed (save "edit_cnt").
    int changeNameNum = 0;
    // Ordinal of the next energy purchase; never 0.
    int buyEnergyCount = 1;

    ScheduleManager* getScheduleManager() const { return _scheduleManager.get(); }

    // The game-server base address: an absolute http or https address without a trailing
    // slash. Built in from the pack setting "liveBaseUrl" of "config/network.json" (default
    // kDefaultServerUrl), replaced by the address the server gives.
    const std::string& getUrl() const { return _url; }
    // Takes an absolute "http://" or "https://" address with a host and no white space or
    // control characters; one trailing "/" is dropped. Anything else is refused with a
    // logged error (the address is not logged) and the old address stays. True when taken.
    bool setUrl(const std::string& url);
    static bool isAcceptableUrl(const std::string& url);
    static constexpr const char* kDefaultServerUrl = "http://127.0.0.1:8480";
    static std::string builtInUrl();

    // The credentials in memory; GameData stores and loads them.
    const std::string& getToken() const { return _token; }
    const std::string& getPasswordInMemory() const { return _password; }
    void setTokenInMemory(const std::string& token) { _token = token; }
    void setPasswordInMemory(const std::string& password) { _password = password; }

private:
    std::string _password;
    std::string _token;
    engine::RefPtr<ScheduleManager> _scheduleManager;
    std::string _url;
};
