// Native dialogs, photos, device information, links and sharing, notifications, voice, video,
// permissions, analytics, purchases and the store and channel names.
#include "framework/utils/ZQUtils.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ZQUtilsDetail.h"

#include "engine/data/JsonTree.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

#include <map>
#include <memory>

using zq_detail::flag;
using zq_detail::format;
using zq_detail::join;
using zq_detail::text;

namespace {

// The pack's settings of the platform services.
constexpr const char* kServicesSettings = "config/services.json";

// Answers of the shell kept for the life of the process. An empty string means not yet known, and
// so does a negative number in the cached tests, so -1 and -2 act alike; 0 and 1 are settled
// results.
struct DeviceState {
    std::string deviceType;
    std::string storeName;
    std::string channel;
    int iPhone5 = -2;
    int lowPerformance = -2;
    int iosLowPerformance = -1;
    std::string requestedPermissions;
};

// The function-local static is built on first use, so the state is ready whatever the order in
// which other static objects are initialised.
DeviceState& device() {
    static DeviceState state;
    return state;
}

// The shell's answer, asked again until it is not empty.
const std::string& keptAnswer(std::string& kept, int action) {
    // An empty answer is not treated as final, so a call made too early does not fix a wrong value
    // for the rest of the run. Once text has arrived, the shell is not asked again for this
    // string.
    if (kept.empty()) kept = ZQUtils::callaction_retstr(action, "");
    return kept;
}

// A test of the device type, cached once the type is known.
bool cachedTest(int& cache, bool (*test)(const std::string&)) {
    // The test is a plain function pointer, so the lambdas passed in cannot capture anything and
    // depend on the type alone. That is what makes caching their result valid.
    if (cache >= 0) return cache == 1;
    const std::string type = ZQUtils::getDeviceType();
    const bool result = test(type);
    // With an unknown type the result is returned but not kept, so a later call tests again once
    // the shell has answered.
    if (!type.empty()) cache = result ? 1 : 0;
    return result;
}

bool isOneOf(const std::string& value, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (value == name) return true;
    }
    return false;
}

// "title|message", or the message alone without a title.
std::string titled(const char* title, const char* message) {
    return title && *title ? join({title, text(message)}, "|") : text(message);
}

// The rect becomes "x,y,w,h" in pixels without the viewport offset. Fractions are cut before
// scaling as well as after it: at scale 2, x = 10.9 becomes 10 and then 20.
std::string pixelRect(const engine::Rect& r) {
    return format("%d,%d,%d,%d", ZQUtils::design2RuntimeX(static_cast<int>(r.origin.x), ZQAlignmentNoOffset),
                  ZQUtils::design2RuntimeY(static_cast<int>(r.origin.y), ZQAlignmentNoOffset),
                  ZQUtils::design2RuntimeW(static_cast<int>(r.size.width)),
                  ZQUtils::design2RuntimeH(static_cast<int>(r.size.height)));
}

// Reads and parses the settings file on each call. Text that does not parse gives an empty
// address, which openMarzelle handles.
std::string makerAlbumUrl() {
    const std::string text = engine::FileUtils::getInstance()->getStringFromFile(kServicesSettings);
    const std::unique_ptr<engine::JsonTree> tree = engine::JsonTree::parse(text);
    return tree ? tree->root().getString("makerAlbumUrl") : std::string();
}

}  // namespace

// Returns a reference to the live string, so its content changes with the next
// requestAndroidPermission. Copy it if the old list must survive.
const std::string& zq_detail::requestedPermissions() { return device().requestedPermissions; }

// ---------------------------------------------------------------- native dialogs

void ZQUtils::showMessage(const char* message) { showMessage(nullptr, message); }

// Shows a message nobody waits for: the tag is -1 and there is no callback.
void ZQUtils::showMessage(const char* title, const char* message) {
    callaction_void_callback(7, -1, titled(title, message).c_str(), nullptr);
}

void ZQUtils::showMessageYesNo(const char* message, int tag, const ActionCallback& callback) {
    showMessageYesNo(nullptr, message, tag, callback);
}

// The tag and the callback go to the shell call along with the text. Without a title the data has
// no "|" separator at all, see titled.
void ZQUtils::showMessageYesNo(const char* title, const char* message, int tag, const ActionCallback& callback) {
    callaction_void_callback(3, tag, titled(title, message).c_str(), callback);
}

// Passes the message on as it stands, so a caller may put further "|" fields into it in the layout
// that the longer overload builds.
void ZQUtils::showMessage3Button(const char* message, int tag, const ActionCallback& callback) {
    callaction_void_callback(27, tag, message, callback);
}

void ZQUtils::showMessage3Button(const char* title, const char* message, const char* button1, const char* button2,
                                 const char* button3, int tag, const ActionCallback& callback) {
    // Title, message and first button always take a field each. The second and third labels are
    // appended just when they are given, so the number of fields varies from three to five.
    std::string data = join({text(title), text(message), text(button1)}, "|");
    if (button2) data += std::string("|") + button2;
    if (button3) data += std::string("|") + button3;
    callaction_void_callback(27, tag, data.c_str(), callback);
}

void ZQUtils::showAwardDialog(const char* text1, const char* text2) {
    callaction_void(29, join({text(text1), text(text2)}, "|").c_str());
}

void ZQUtils::showForParentDialog(const char* text1, const char* text2) {
    callaction_void(63, join({text(text1), text(text2)}, "|").c_str());
}

void ZQUtils::showVerificationDialog(int number) { callaction_void(108, std::to_string(number).c_str()); }

// ---------------------------------------------------------------- photos and camera

void ZQUtils::showARCamera(int tag, const char* message, bool f1, bool f2, bool f3, bool f4,
                           const ActionCallback& callback, bool f5, const char* extra) {
    // Field order matters and differs from the parameter order: f5 comes after the callback in the
    // signature but directly follows f4 in the data. The free-form extra is last.
    const std::string data = join({text(message), flag(f1), flag(f2), flag(f3), flag(f4), flag(f5), text(extra)}, "|");
    callaction_void_callback(30, tag, data.c_str(), callback);
}

// Opens the album through the camera action: the message is empty, all five switches are off, and
// the extra field carries "OPEN_ALBUM," with the flag. The temporary string lives until the call
// returns, so its c_str() is valid throughout.
void ZQUtils::selectPhotoFromDeviceAlbum(int tag, const ActionCallback& callback, bool on) {
    showARCamera(tag, "", false, false, false, false, callback, false, (std::string("OPEN_ALBUM,") + flag(on)).c_str());
}

void ZQUtils::selectPhotoFromDeviceCamera(int tag, const ActionCallback& callback, bool on) {
    showARCamera(tag, "", false, false, false, false, callback, false, (std::string("OPEN_CAMERA,") + flag(on)).c_str());
}

// ---------------------------------------------------------------- device

std::string ZQUtils::getDeviceType() { return keptAnswer(device().deviceType, 33); }

// The match is exact, so another type that merely begins with "iPhone5" does not count.
bool ZQUtils::isIPhone5() {
    return cachedTest(device().iPhone5, [](const std::string& type) { return type == "iPhone5"; });
}

// Goes by the prefix, so each type beginning with "iPhone" counts, whatever its real screen size.
bool ZQUtils::isSmallScreen() { return startWith(getDeviceType(), "iPhone"); }

bool ZQUtils::isLowPerformanceDevice() {
    // "iPhone" must match exactly while "Android" is a prefix: "iPhone5" is not low performance
    // here, but each type starting with "Android" is.
    return cachedTest(device().lowPerformance,
                      [](const std::string& type) { return type == "iPhone" || startWith(type, "Android"); });
}

bool ZQUtils::isIosLowPerformanceDevice() {
    return cachedTest(device().iosLowPerformance, [](const std::string& type) { return isOneOf(type, {"iPad1", "iPhone"}); });
}

// The verdict is worked out on each call, yet the shell is not asked each time, because
// getDeviceType keeps its answer.
bool ZQUtils::isIosLowPerformanceDeviceIPad2() { return isOneOf(getDeviceType(), {"iPhone", "iPad1", "iPad2"}); }

bool ZQUtils::isIosLowPerformanceDeviceIPad2Mini1() {
    return isOneOf(getDeviceType(), {"iPhone", "iPad1", "iPad2", "iPadMini1"});
}

std::string ZQUtils::getDeviceOSFullname() { return callaction_retstr(106, ""); }

std::string ZQUtils::getVellumarkStyleDeviceType() { return callaction_retstr(107, ""); }

std::string ZQUtils::getLocalizedString(const std::string& key) { return callaction_retstr(114, key.c_str()); }

// Anything but exactly "Y" counts as no network, an empty answer included. The answer is not
// cached, since connectivity changes while the game runs.
bool ZQUtils::isNetworkAvailable() { return callaction_retstr(64, "") == "Y"; }

bool ZQUtils::isWifiNetworkAvailable() { return callaction_retstr(104, "") == "Y"; }

// Looks at the first character alone, so "1" followed by more text still counts as pressed.
bool ZQUtils::backPressed() { return startWith(callaction_retstr(32, ""), "1"); }

std::string ZQUtils::getTemporaryFolderPath() { return callaction_retstr(40, ""); }

// ---------------------------------------------------------------- links, sharing, notifications, voice, video

void ZQUtils::openURL(const char* url) { callaction_void(1, url); }

// A given address is opened directly. Null selects the album address from the settings, and if
// that is empty an error is logged and nothing is opened.
void ZQUtils::openMarzelle(const char* url) {
    if (url) {
        openURL(url);
        return;
    }
    const std::string album = makerAlbumUrl();
    if (album.empty()) {
        game_log::error(__func__, std::string("no makerAlbumUrl in ") + kServicesSettings);
        return;
    }
    openURL(album.c_str());
}

void ZQUtils::sendEMail(const char* a, const char* b, const char* c, const char* d) {
    callaction_void(2, join({text(a), text(b), text(c), text(d)}, "|").c_str());
}

// The extra text goes first in the data, before image and message, unlike in the parameter list.
void ZQUtils::facebookUploadPhoto(const char* image, const char* message, const char* extra) {
    callaction_void(8, join({text(extra), text(image), text(message)}, "|").c_str());
}

void ZQUtils::sharePhoto(const char* image, const char* message, const char* extra) {
    facebookUploadPhoto(image, message, extra);
}

// The last two arguments are unnamed and ignored; no extra text is passed on.
void ZQUtils::richSharePhoto(const char* image, const char* message, const char*, const char*) {
    facebookUploadPhoto(image, message, nullptr);
}

void ZQUtils::playVibrateEffect() { callaction_void(117, ""); }

void ZQUtils::playUIImpactFeedback(int style) { callaction_void(133, std::to_string(style).c_str()); }

void ZQUtils::clearAllLocalNotifications() { callaction_void(49, ""); }

// The seconds are written with "%f", so 90 is sent as "90.000000".
void ZQUtils::addLocalNotification(const char* message, float seconds, bool on, const char* extra) {
    callaction_void(50, join({text(message), format("%f", seconds), flag(on), text(extra)}, "|").c_str());
}

// Commas separate the fields here, not "|", and the switch is sent as the single character 1 or 0
// in fourth place, before the last number.
void ZQUtils::talkingStartRecord(float a, float b, float c, bool on, float d, int tag, const ActionCallback& callback) {
    callaction_void_callback(45, tag, format("%f,%f,%f,%c,%f", a, b, c, on ? '1' : '0', d).c_str(), callback);
}

void ZQUtils::talkingStopRecord() { callaction_void(46, ""); }

void ZQUtils::talkingStartPlayLast(float a, int tag, const ActionCallback& callback) {
    callaction_void_callback(47, tag, format("%f", a).c_str(), callback);
}

void ZQUtils::talkingStopPlaying(bool on) { callaction_void(48, flag(on)); }

// Uses the fixed tag 0. Each rect keeps its inner commas, so "|" splits the data into four fields
// and "," splits a rect into its numbers.
void ZQUtils::playVideo(const char* file, const ActionCallback& callback, const char* extra, const engine::Rect& r1,
                        const engine::Rect& r2) {
    const std::string data = join({text(file), text(extra), pixelRect(r1), pixelRect(r2)}, "|");
    callaction_void_callback(90, 0, data.c_str(), callback);
}

// ---------------------------------------------------------------- permissions

std::string ZQUtils::permission2Str(const std::vector<AndroidPermission>& permissions) {
    std::string out;
    for (AndroidPermission permission : permissions) {
        if (!out.empty()) out += ",";
        out += std::to_string(static_cast<int>(permission));
    }
    return out;
}

std::vector<AndroidPermission> ZQUtils::str2Permission(const std::string& text) {
    std::vector<AndroidPermission> out;
    size_t start = 0;
    // For "3,12" the loop takes "3" and moves start to 2; no comma follows, so the rest, "12", is
    // added after the loop.
    for (size_t comma = text.find(','); comma != std::string::npos; start = comma + 1, comma = text.find(',', start)) {
        out.push_back(static_cast<AndroidPermission>(zq_detail::leadingInt(text.substr(start, comma - start))));
    }
    // The check keeps an empty text or a trailing comma from adding a permission.
    if (start < text.size()) out.push_back(static_cast<AndroidPermission>(zq_detail::leadingInt(text.substr(start))));
    return out;
}

bool ZQUtils::hasAndroidPermission(const std::vector<AndroidPermission>& permissions) {
    return callaction_retstr(6000, permission2Str(permissions).c_str()) == "Y";
}

bool ZQUtils::hasAndroidPermission(AndroidPermission permission) {
    return hasAndroidPermission(std::vector<AndroidPermission>{permission});
}

void ZQUtils::requestAndroidPermission(const std::vector<AndroidPermission>& permissions) {
    // Stored before the shell is called, so code that reads requestedPermissions() during the call
    // already sees this request. A new request replaces the earlier list.
    device().requestedPermissions = permission2Str(permissions);
    callaction_void(6001, device().requestedPermissions.c_str());
    engine::log::print(engine::LogPriority::Debug, "ZQUtils", "ZQUtils Request Android Permission : %s.",
                       device().requestedPermissions.c_str());
}

void ZQUtils::requestAndroidPermission(AndroidPermission permission) {
    requestAndroidPermission(std::vector<AndroidPermission>{permission});
}

// ---------------------------------------------------------------- analytics

void ZQUtils::umengEventWith(const char* name, const std::vector<const char*>& args) {
    std::string data = text(name);
    for (const char* arg : args) data += std::string(",") + arg;
    callaction_void(43, data.c_str());
}

void ZQUtils::umengEvent0(const char* name) { umengEventWith(name, {}); }

void ZQUtils::umengEvent1(const char* name, const char* arg) { umengEventWith(name, {text(arg)}); }

// ---------------------------------------------------------------- purchases, store and channel

void ZQUtils::inAppPurchase(int tag, const char* productId, const ActionCallback& callback) {
    callaction_void_callback(11, tag, productId, callback);
}

void ZQUtils::inAppRestore(int tag, const ActionCallback& callback) { callaction_void_callback(37, tag, "", callback); }

void ZQUtils::checkIapPurchaseFinish() { callaction_void(137, ""); }

std::string ZQUtils::getPlatformStoreName() { return keptAnswer(device().storeName, 78); }

std::string ZQUtils::getOstrelChannel() { return keptAnswer(device().channel, 126); }

std::string ZQUtils::getFullPackageName(const char* package) {
    static const std::map<std::string, std::string> kSuffixes = {
        {"MEIZU", ".mz"},       {"HUAWEI", ".huawei"}, {"HUAWEI_GAME", ".game.huawei"},
        {"HIAPP", ".huawei.hiapp"}, {"M4399", ".m4399"}, {"XIAOMI", ".mi"},
        {"ALI", ".uc"},         {"WANDOUJIA", ".wdj"}, {"OPPO", ".nearme.gamecenter"},
        {"VIVO", ".vivo"},
    };
    std::string name = text(package);
    const auto it = kSuffixes.find(getOstrelChannel());
    // Adds the channel's suffix unless the name already ends with it: on XIAOMI "a.b" becomes
    // "a.b.mi", and "a.b.mi" stays. A channel that is not in the table leaves the name unchanged.
    if (it != kSuffixes.end() && !endWith(name, it->second.c_str())) name += it->second;
    return name;
}
