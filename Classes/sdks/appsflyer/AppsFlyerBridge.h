#pragma once
// The attribution SDK's native facade: an event name and its dictionary flattened into one
// text for the Java side (bridge action 44001), and the installation id (44002).
//
// Wire text: "event:" + name, then per key in insertion order ";" key ":" and the typed
// value: "i_%d" for an engine Integer, "d_%.3lf" for a Double, "s_" + text for a String.
// Nothing is escaped (the Java side splits on the first ":" of each pair).
#include <string>
#include <vector>

namespace engine {
class Dictionary;
}  // namespace engine

namespace appsflyer {

class AppsFlyerBridge {
public:
    static constexpr int kTrackAction = 44001;
    static constexpr int kUniqueIdAction = 44002;

    static void trackEvent(const std::string& name, const engine::Dictionary* values);
    static std::string printAppsFlyerEventInfo(const std::string& name, const engine::Dictionary* values);
    static std::string getAppsFlyerUniqueID();
    static void setCurrency(const std::string&) {}
    static void setMainCustomerUserId(const std::string&) {}
    static void setUserEmails(const std::vector<std::string>&, int) {}
    static void enableHttps(bool) {}
};

}  // namespace appsflyer
