#pragma once
// The application's in-code table: its package id, its store links and the texts of the
// feedback and share mails, by key ("Google:THIS_APP_ID"). Built by InitData() once per
// language, cached like the XML tables (ConfigDataTemplate<CommonTemplate>).
//
// The package id, the store link prefixes and the feedback address are settings of the
// resource pack, "config/application.json" (an object with the texts below); a missing file
// or entry takes the default:
//   "packageId"          "com.ostrel.lacquara"
//   "storeUrlPrefix"     "market://details?id="
//   "storeWebUrlPrefix"  "https://play.google.com/store/apps/details?id="
//   "feedbackAddress"    "support@ostrel.example"
#include "config/ConfigDataTemplate.h"

#include <string>

class CommonTemplate {
public:
    static constexpr const char* kSettingsFile = "config/application.json";

    std::string Key;
    std::string value;

    // Builds the five rows unless they are built for the current language.
    static void InitData();
    // The value of a key, "" when the table lacks it.
    static std::string valueOf(const std::string& key);
};
