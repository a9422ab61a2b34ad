#pragma once
// The player's social-network identity while the game runs, and the native end of the
// network's login on the Java side.
//
//   SocialManager::authFacebookAccount();            // bridge 700001
//   // later "99FacebookAuthSuccess": SocialManager::getInstance()->facebookId, facebookUserInfo
//
// Requests go through the bridge: 700001 log in, 700002 validate (the stored id), 700003
// invite. Answers come through the native entry "facebookCppCallback" of
// "com/ostrel/utils/KXSorvantaUtils" (value, data, action), on whatever thread the Java side
// likes: the entry copies the text and hands it to the main thread, where
// facebook_android_callback acts on it, so every change of the identity and every event
// happens there. 700004 success with the login text, 700005 failure, 700006 cancel; other
// codes are ignored.
//
// Login text: "key:value" pairs joined by ";", a key ending at its pair's first ":", the first
// value of a key winning. "name" is required: a text without it is a failure that keeps the
// earlier identity. facebookUserInfo becomes "name:" + name (+ ";mailbox:" + email), facebookId
// the "id" value ("" without one).
//
// Events: "99FacebookAuthSuccess", "99FacebookAuthFail", "99FacebookCancel" (no data);
// "99SocialFriendRefreshResult" with an autoreleased engine::Integer (1 refreshed, 0 not).
#include <cstdint>
#include <string>
#include <vector>

class SocialManager {
public:
    static constexpr int kAuth = 700001;
    static constexpr int kValidate = 700002;
    static constexpr int kInvite = 700003;
    static constexpr int kAuthSuccess = 700004;
    static constexpr int kAuthFail = 700005;
    static constexpr int kAuthCancel = 700006;
    static constexpr const char* kNativeEntry = "facebookCppCallback";

    virtual ~SocialManager() = default;

    static SocialManager* getInstance();
    static void destoryInstance();
    // Registers the native entry (getInstance does it too).
    static void registerNativeEntry();

    static void authFacebookAccount();
    static void validateFacebookAccount();
    static void facebookInvite();

    // On the main thread: acts on one answer; false for a code it does not handle.
    static bool facebook_android_callback(int value, int action, const std::string& data);
    static void onAuthFacebookAccountSuccess(const std::string& text);
    static void onAuthFacebookAccountFail();
    static void onAuthFacebookAccountCancel();

    static void getFacebookFriendList(bool refresh);
    static void onImportFacebookFriendToServerCallback(int rt, void* data);
    static std::string printFacebookFriendList(const std::vector<std::string>& ids);
    // "{a,b,c}" (blanks around ids allowed) into the ids a, b, c; pieces that are not
    // decimal ids are dropped.
    static std::vector<std::string> parseFacebookFriendList(const std::string& text);
    // The ids folded with unsigned arithmetic (count, then x 19 + id each), as 16 hex digits.
    static std::string hashFriendList(const std::vector<std::string>& ids);

    static void onBindFacebookAccountSuccess(const std::string&, const std::string&) {}
    static void onUnbindFacebookAccountSuccess(const std::string&) {}
    static void importFacebookFriendToServer() {}
    static void setUserRefreshFriendTime() {}
    static void updateUserRefreshFriendTime() {}

    std::string facebookId;
    std::string facebookUserInfo;
    bool friendRefreshPending = false;

private:
    SocialManager() = default;
    static SocialManager* s_instance;
};
