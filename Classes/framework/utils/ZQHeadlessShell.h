#pragma once
// The answers of the Java shell on a machine without one (the headless host, tests): no ads,
// interstitials, reward videos or offerwall ready; no banner; network on; every permission
// granted; the temporary and photo-album folders inside the writable folder; fixed device
// strings; a video ends at once ("ended"); a permission request is granted. Everything is
// scripted on the engine's bridge stand-in, which records every call; tests change single
// answers there (JavaBridge::setActionAnswer / setActionHandler).
#include <string>

class ZQHeadlessShell {
public:
    ZQHeadlessShell() = delete;

    static constexpr const char* kDeviceType = "LinuxHost";
    static constexpr const char* kOSName = "Linux";
    static constexpr const char* kDeviceId = "headless-device-0001";
    static constexpr const char* kAppVersion = "1.0.0";
    static constexpr const char* kStoreName = "GooglePlay";
    static constexpr const char* kChannel = "GooglePlay";

    // Scripts the default answers (replacing what was scripted for those actions).
    static void install();
    // Answers every call of the callback action on the next frame with (value, data), the way
    // the shell reports that its dialog or video has ended.
    static void answerCallbacks(int action, int value, const std::string& data);
};
