#pragma once
// The headless shell's stand-ins for what the Java side reaches outside the game: the store,
// the social network's login and the social SDK. Installed by the host next to the shell's
// fixed answers (ZQHeadlessShell); the script chooses their outcomes (`store`, `social`).
//
// Store: a purchase (bridge 400001 with the store key) is answered on a later frame through
// the purchase entry: "ok" a success with a purchase token ("host-<n>") and the sandbox flag,
// "cancel" or "fail" no purchase. Prices (400002) come from a small table; the start-up check
// of unfinished purchases (137) answers the list set with setUnfinished ("" by default).
// Social network: a login (700001) is answered through the social entry on a later frame:
// "ok" with the login text "id:<id>;name:<name>" (the id pair first, so a name holding ";id:"
// cannot name another account: the first value of a key wins), "fail" or "cancel".
// Rewarded videos: "none" (the default) leaves the shell's answer (no video ready, 52 "0");
// "rewarded" and "closed" make a video ready (52 "1") and answer a started one (51) on the
// next frame through the shell's callback entry: started (54), rewarded (53) and closed (55)
// in that order, or closed (55) alone.
// Social SDK: a stand-in whose login and profile callbacks come from a thread of its own.
#include <string>

class HostStandIns {
public:
    HostStandIns() = delete;

    static void install();
    // "ok", "cancel" or "fail"; the sandbox flag of an "ok".
    static void setStoreOutcome(const std::string& outcome, bool sandbox);
    // "ok" with the name, "fail" or "cancel".
    static void setSocialOutcome(const std::string& outcome, const std::string& name);
    // "rewarded", "closed" or "none".
    static void setVideoOutcome(const std::string& outcome);
    // Unfinished purchases as the store lists them: "<key>|<token>|<sandbox>" joined by ";".
    static void setUnfinished(const std::string& records);
    // The account id the social stand-in signs in with.
    static constexpr const char* kSocialId = "7000000001";
};
