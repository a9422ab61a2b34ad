#pragma once
// App events to the social network's SDK on the Java side: one static Java method
// ("logFacebookEvent" of "com/ostrel/utils/KXSorvantaUtils", (String, String)V) takes the
// event name and the parameter text. No state; main thread.
//
// Parameter text: per pair in ascending key order (bytewise) the key, "||", the value, "||",
// with the last "||" cut; an empty map gives "". Nothing is escaped.
// Channel: "AMAZON" sends nothing; every other channel sends once the method is found (a
// missing method sends nothing and fails nothing).
#include <map>
#include <string>

class FBEventHelper {
public:
    static void logCustomEvent(const std::string& name, const std::map<std::string, std::string>& params);
    static void logCustomEvent(const std::string& name, const std::string& key, int value);
    // "Purchase" with "Currency" and "Price" ("%f").
    static void logIapEvent(float price, const std::string& currency);
    static std::string parameterText(const std::map<std::string, std::string>& params);
    static void java_log_custom_event(const std::string& name, const std::string& paramText);
};
