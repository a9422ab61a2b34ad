/*
 * Both logCustomEvent overloads and the purchase event end in one static Java call that takes the
 * event name and a single flattened parameter text. The int overload and logIapEvent only build a
 * map and delegate, so java_log_custom_event is the one place where the channel or a missing
 * method stops an event.
 */
#include "sdks/facebook/FBEventHelper.h"

#include "framework/utils/ZQUtils.h"

#include "engine/platform/JavaBridge.h"

#include <cstdio>

std::string FBEventHelper::parameterText(const std::map<std::string, std::string>& params) {
    std::string text;
    for (const auto& pair : params) text += pair.first + "||" + pair.second + "||";
    // With a=1 and b=2 this leaves "a||1||b||2". On an empty text, size() - 2 would wrap to a huge
    // size.
    if (!text.empty()) text.resize(text.size() - 2);
    return text;
}

void FBEventHelper::logCustomEvent(const std::string& name, const std::map<std::string, std::string>& params) {
    java_log_custom_event(name, parameterText(params));
}

void FBEventHelper::logCustomEvent(const std::string& name, const std::string& key, int value) {
    logCustomEvent(name, std::map<std::string, std::string>{{key, std::to_string(value)}});
}

void FBEventHelper::logIapEvent(float price, const std::string& currency) {
    char text[64];
    // The widest float needs 39 digits, a point and 6 decimals, so 64 bytes are enough; 4.99 gives
    // "4.990000".
    std::snprintf(text, sizeof text, "%f", price);
    logCustomEvent("Purchase", std::map<std::string, std::string>{{"Currency", currency}, {"Price", text}});
}

void FBEventHelper::java_log_custom_event(const std::string& name, const std::string& paramText) {
    using engine::JavaBridge;
    if (ZQUtils::getOstrelChannel() == "AMAZON") return;
    if (!JavaBridge::hasStaticMethod(JavaBridge::kSorvantaClass, JavaBridge::kLogFacebookEvent,
                                     JavaBridge::kTwoStringsSignature))
        return;
    JavaBridge::callStaticVoidMethod(JavaBridge::kSorvantaClass, JavaBridge::kLogFacebookEvent,
                                     JavaBridge::kTwoStringsSignature, {name, paramText});
}
