#pragma once
// Local notifications of the device: hooks that this build leaves empty. The application
// object clears them at launch and on every return to the foreground and sets them when the
// app goes to the background.
#include <string>

class KXLocalNotification {
public:
    KXLocalNotification() = delete;

    static void registerNotification() {}
    static void clearLocalNotification() {}
    static void setLocalNotification() {}
    static long getNotificationDelay(long, int) { return 100; }
    static std::string getNotificationMessage(int) { return std::string(); }
};
