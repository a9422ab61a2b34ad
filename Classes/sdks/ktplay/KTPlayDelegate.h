#pragma once
// The social SDK's bridge: logs the player in under the game-user id (user code + "Android"),
// keeps the SDK's nickname equal to the player's name, and opens the SDK's window. The home
// scene carries it as its second base.
//
// The SDK stands behind KTPlaySdk (the six calls the game makes); setSdk() installs one (the
// host and the tests install stand-ins; with none, nobody is logged in and nothing opens). The
// SDK may call its callbacks on any thread: they are handed to the main thread before they
// read the player or change the stored nickname.
#include <functional>
#include <memory>
#include <string>

// The SDK's calls as the game uses them.
class KTPlaySdk {
public:
    using LoginCallback = std::function<void(bool success, const std::string& gameUserId)>;
    using ProfileCallback = std::function<void(bool success)>;
    virtual ~KTPlaySdk() = default;
    virtual bool isLoggedIn() = 0;
    virtual void loginWithGameUser(const std::string& gameUserId, LoginCallback callback) = 0;
    virtual void updateProfile(const std::string& nickname, const std::string& avatarPath, int number,
                               ProfileCallback callback) = 0;
    virtual void show() = 0;
    virtual void setNotificationEnabled(bool enabled) = 0;
    virtual bool isEnabled() = 0;
};

class KTPlayDelegate {
public:
    virtual ~KTPlayDelegate() = default;

    virtual void showKTPlay(int userCode);
    virtual void loginKTPlay(int userCode);
    static void setKTPlayNotificationEnabled(bool enabled);
    static bool ktplayIsEnabled();

    static std::string gameUserId(int userCode) { return std::to_string(userCode) + "Android"; }
    // The SDK's answers (on the main thread).
    static void ktplayLoginWithGameUserCallback(bool success);
    static void ktplayUpdateProfileCallback(bool success);

    static void setSdk(std::shared_ptr<KTPlaySdk> sdk);
    static KTPlaySdk* sdk();
    // The nickname last sent.
    static std::string s_ktplayUserName;

private:
    void checkLogin(const char* function, int userCode);
};
