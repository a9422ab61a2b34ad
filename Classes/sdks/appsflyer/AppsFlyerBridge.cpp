/*
 * Flattens an event and its typed values into one text and hands it to the native side through
 * ZQUtils. Tracking is one-way, while the id request returns the answer of its action.
 */
#include "sdks/appsflyer/AppsFlyerBridge.h"

#include "framework/utils/ZQUtils.h"

#include "engine/base/Boxed.h"
#include "engine/base/Dictionary.h"
#include "engine/platform/Log.h"

#include <cstdio>

namespace appsflyer {

// For the name "buy" with an Integer n of 3 and a Double p of 4.5 the result is
// "event:buy;n:i_3;p:d_4.500". A null dictionary gives the name part alone.
std::string AppsFlyerBridge::printAppsFlyerEventInfo(const std::string& name, const engine::Dictionary* values) {
    std::string out = "event:" + name;
    if (!values) return out;
    for (const std::string& key : values->allKeys()) {
        out += ";" + key + ":";
        const engine::Ref* value = values->objectForKey(key);
        if (const auto* integer = dynamic_cast<const engine::Integer*>(value)) {
            out += "i_" + std::to_string(integer->getValue());
        } else if (const auto* real = dynamic_cast<const engine::Double*>(value)) {
            char text[64];
            // snprintf bounds the text to 63 characters, so a huge double is cut rather than
            // written past the buffer.
            std::snprintf(text, sizeof text, "d_%.3lf", real->getValue());
            out += text;
        } else if (const auto* string = dynamic_cast<const engine::String*>(value)) {
            out += "s_" + string->getString();
        } else {
            engine::log::print(engine::LogPriority::Error, "ZQUtils", "%s function:%s line:%d",
                               "Classes/sdks/appsflyer/AppsFlyerBridge", "printAppsFlyerEventInfo", 89);
        }
    }
    return out;
}

void AppsFlyerBridge::trackEvent(const std::string& name, const engine::Dictionary* values) {
    // The built text is a temporary that lives only until this call returns.
    ZQUtils::callaction_void(kTrackAction, printAppsFlyerEventInfo(name, values).c_str());
}

std::string AppsFlyerBridge::getAppsFlyerUniqueID() { return ZQUtils::callaction_retstr(kUniqueIdAction, ""); }

}  // namespace appsflyer
