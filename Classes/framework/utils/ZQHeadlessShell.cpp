/*
 * Fills the engine's Java bridge with scripted answers so that callers work without a shell. Fixed
 * texts come from a table, folders and uptime from handlers, and callback actions return an empty
 * text at once and queue their real answer for later.
 */
#include "framework/utils/ZQHeadlessShell.h"

#include "framework/utils/ZQUtils.h"

#include "engine/base/Clock.h"
#include "engine/platform/JavaBridge.h"

#include <utility>

using engine::JavaBridge;

void ZQHeadlessShell::install() {
    const std::pair<int, const char*> answers[] = {
        {18, kAppVersion},  {32, "0"},         {33, kDeviceType},   {36, "N"},          {52, "0"},
        {57, "N"},          {64, "Y"},         {66, "00:00:00:00:00:00"}, {67, kDeviceId}, {78, kStoreName},
        {79, "0"},          {93, "0"},         {102, "{0,0}"},      {104, "Y"},         {105, kDeviceId},
        {106, kOSName},     {107, kOSName},    {112, kDeviceId},    {118, "0"},         {126, kChannel},
        {6000, "Y"},
    };
    for (const auto& [action, answer] : answers) JavaBridge::setActionAnswer(action, answer);
    // A handler works its answer out on each call, whereas the table's texts are set once at
    // install.
    JavaBridge::setActionHandler(40, [](const JavaBridge::ActionCall&) { return ZQUtils::getWritableFolderPath("tmp"); });
    JavaBridge::setActionHandler(5, [](const JavaBridge::ActionCall&) { return ZQUtils::getWritableFolderPath("album"); });
    JavaBridge::setActionHandler(80, [](const JavaBridge::ActionCall&) {
        return std::to_string(engine::Clock::instance().monotonicMs() / 1000);
    });
    // The answer arrives under action 6002, not 6001, so answerCallbacks, which answers under the
    // action it was called with, cannot script it.
    JavaBridge::setActionHandler(6001, [](const JavaBridge::ActionCall&) {
        JavaBridge::answerLater(0, "Y", 6002);
        return std::string();
    });
    answerCallbacks(90, 0, "ended");
}

void ZQHeadlessShell::answerCallbacks(int action, int value, const std::string& data) {
    // The captures are copies because the handler stays with the bridge after this call returns,
    // when the data reference may no longer be valid.
    JavaBridge::setActionHandler(action, [action, value, data](const JavaBridge::ActionCall&) {
        JavaBridge::answerLater(value, data, action);
        return std::string();
    });
}
