/*
 * Builds a small table of texts in code and answers lookups from it. InitData() lays the pack's
 * settings over built-in defaults, derives the rows from them and hands each row to the shared
 * cache, where valueOf() finds it by key.
 */
#include "CommonTemplate.h"

#include "framework/utils/ZQUtils.h"

#include "engine/data/JsonTree.h"
#include "engine/platform/FileUtils.h"

#include <memory>

namespace {

using Cache = ConfigDataTemplate<CommonTemplate>;

struct ApplicationSettings {
    std::string packageId = "com.ostrel.lacquara";
    std::string storeUrlPrefix = "market://details?id=";
    std::string storeWebUrlPrefix = "https://play.google.com/store/apps/details?id=";
    std::string feedbackAddress = "support@ostrel.example";
};

ApplicationSettings readSettings() {
    ApplicationSettings settings;
    const std::string text = engine::FileUtils::getInstance()->getStringFromFile(CommonTemplate::kSettingsFile);
    const std::unique_ptr<engine::JsonTree> tree = engine::JsonTree::parse(text);
    // Text that does not parse leaves every setting at its default.
    if (!tree) return settings;
    const engine::JsonNode root = tree->root();
    // The current value is passed as the fallback, so each entry that is absent keeps its own
    // default independently of the others.
    settings.packageId = root.getString("packageId", settings.packageId);
    settings.storeUrlPrefix = root.getString("storeUrlPrefix", settings.storeUrlPrefix);
    settings.storeWebUrlPrefix = root.getString("storeWebUrlPrefix", settings.storeWebUrlPrefix);
    settings.feedbackAddress = root.getString("feedbackAddress", settings.feedbackAddress);
    return settings;
}

void insert(const std::string& key, const std::string& value) {
    auto record = std::make_unique<CommonTemplate>();
    record->Key = key;
    record->value = value;
    Cache::add(key, std::move(record));
}

}  // namespace

void CommonTemplate::InitData() {
    // The cache decides whether a build is due; returning here keeps the rows from being added
    // again for the same language.
    if (!Cache::beginLoad()) return;
    const ApplicationSettings settings = readSettings();
    insert("Google:THIS_APP_ID", settings.packageId);
    // This link takes the id through getFullPackageName(), while the long link below appends the
    // id from the settings unchanged.
    insert("Google:THIS_APP_STORE_URL",
           settings.storeUrlPrefix + ZQUtils::getFullPackageName(settings.packageId.c_str()));
    insert("Google:THIS_APP_STORE_URL_LONG", settings.storeWebUrlPrefix + settings.packageId);
    insert("Google:EMAIL_FEEDBACK", settings.feedbackAddress + "|Feedback about Lacquara! (Android) V");
    // The %s stays in the stored text; whoever uses the row has to fill it in.
    insert("Google:EMAIL_SHARE",
           "|Lacquara!|Look at the best app for you! \n\nIt's the funnest game for kids.\n\n"
           "Here is a link to Lacquara: %s|");
}

std::string CommonTemplate::valueOf(const std::string& key) {
    const CommonTemplate* row = Cache::find(key);
    return row ? row->value : std::string();
}
