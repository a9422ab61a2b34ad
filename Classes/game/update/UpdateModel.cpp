// The update checker's run: the version check, the package offer and the download. The
// package's application is in UpdatePackage.cpp.
#include "game/update/UpdateModel.h"

#include "config/ConfigTables.h"
#include "data/GameData.h"
#include "framework/utils/GameLog.h"
#include "network/ChatByNet.h"

#include "engine/data/JsonTree.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/events/EventDispatcher.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

GameData& gameData() { return *morvaxen::Singleton<GameData>::getInstance(); }

// The text member of a local JSON file read as stored; "" when missing or unreadable.
std::string versionOf(const std::string& file, const char* member) {
    // The search paths decide which file is read: with the update folder first on them, an applied
    // package's version files win over the built-in ones.
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(file);
    if (path.empty()) {
        game_log::error("UpdateModel::readLocalVersions", file + " is missing");
        return std::string();
    }
    std::unique_ptr<engine::JsonTree> tree = engine::JsonTree::parse(files->getStringFromFile(path), file.c_str());
    const std::string version = tree ? tree->root().getString(member) : std::string();
    // At most 64 bytes and no control characters. The cast matters where char is signed: UTF-8
    // bytes from 0x80 up would be negative there and fail the test. A text refused here is treated
    // like a missing one.
    const bool printable = version.size() <= 64 && std::all_of(version.begin(), version.end(), [](char c) {
                               return static_cast<unsigned char>(c) >= 0x20 && c != 0x7f;
                           });
    if (version.empty() || !printable) {
        game_log::error("UpdateModel::readLocalVersions", file + " names no version");
        return std::string();
    }
    return version;
}

// Seconds for the download's connection. A missing or unreadable settings file gives 10, and a
// value out of range is pulled to the nearer end: 0 becomes 1 and 500 becomes 120.
long connectTimeout() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(UpdateModel::kSettingsFile);
    if (path.empty()) return 10;
    std::unique_ptr<engine::JsonTree> tree = engine::JsonTree::parse(files->getStringFromFile(path), "update settings");
    const int seconds = tree ? tree->root().getInt("downloadConnectTimeout", 10) : 10;
    return std::clamp(seconds, 1, 120);
}

// Nine digits at most, so that atol() fits even a 32-bit long (999999999 is below 2147483647). A
// longer run of digits is not a number here, and compareVersions() compares it as text.
bool isNumber(const std::string& text) {
    return !text.empty() && text.size() <= 9 &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

}  // namespace

// The download's callbacks hold a plain this, so the download must be stopped before the members
// they use are gone.
UpdateModel::~UpdateModel() { _download.cancel(); }

// Both files are read before the result is formed, so one missing file does not keep the other's
// text from being set.
bool UpdateModel::readLocalVersions() {
    _forceVersion = versionOf(kForceVersionFile, "force_version");
    _resVersion = versionOf(kVersionManifest, "version");
    return !_forceVersion.empty() && !_resVersion.empty();
}

// Walks both texts part by part and stops at the first difference. "1.10" against "1.9": 1 equals
// 1, then 10 is above 9 as a number, giving 1, where a text comparison would say the opposite.
// "1.2" against "1.2.0" gives 0.
int UpdateModel::compareVersions(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        // Without a further dot find() gives npos, which min() turns into the text's end, so the
        // last part needs no case of its own.
        const size_t ie = std::min(a.find('.', i), a.size());
        const size_t je = std::min(b.find('.', j), b.size());
        std::string pa = i < a.size() ? a.substr(i, ie - i) : "0";
        std::string pb = j < b.size() ? b.substr(j, je - j) : "0";
        int order = 0;
        if (isNumber(pa) && isNumber(pb)) {
            const long na = std::atol(pa.c_str()), nb = std::atol(pb.c_str());
            order = na < nb ? -1 : (na > nb ? 1 : 0);
        } else {
            // One part that is not a number makes this pair a text comparison: "0b" against "0"
            // gives 1, as the longer text with the same beginning is the greater.
            order = pa.compare(pb) < 0 ? -1 : (pa.compare(pb) > 0 ? 1 : 0);
        }
        if (order != 0) return order;
        // Steps over the dot. After the last part this lands one past the size, which the i <
        // a.size() and j < b.size() tests above keep away from substr().
        i = ie + 1;
        j = je + 1;
    }
    return 0;
}

// packagePath() builds a file name from this text, so a slash is refused, and so is a leading dot,
// which rules out "..".
bool UpdateModel::isPackageVersion(const std::string& version) {
    return !version.empty() && version.size() <= 32 && version[0] != '.' &&
           std::all_of(version.begin(), version.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
           });
}

// The result is cleared first and filled only when every check has passed, so a refused offer
// leaves an empty package and not a half-read one.
bool UpdateModel::readUpgradeInfo(const engine::JsonNode& data, Package& out, std::string& error) {
    out = Package();
    const engine::JsonNode version = data.item("version");
    if (!version.isString()) {
        error = "the offer has no version text";
        return false;
    }
    if (version.asString().empty()) return true;
    Package package;
    package.version = version.asString();
    package.url = data.getString("url");
    package.sha256 = data.getString("sha256");
    // applyPackage() compares this text with fileDigest(), which gives lower-case hex, so an
    // upper-case digest must be lowered to match.
    std::transform(package.sha256.begin(), package.sha256.end(), package.sha256.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    const engine::JsonNode size = data.item("size");
    // A size that is missing or not a number becomes -1 and fails the range test below. That test
    // comes before the cast to int64_t, so the cast only sees values that fit; it then refuses
    // fractions such as 1.5. The largest size accepted is 536870912 bytes.
    const double bytes = size.isNumber() ? size.asDouble() : -1.0;
    if (!isPackageVersion(package.version)) {
        error = "the offered version cannot name a file";
    } else if (package.url.rfind("http://", 0) != 0 && package.url.rfind("https://", 0) != 0) {
        error = "the package address is not an http(s) address";
    } else if (!(bytes >= 1 && bytes <= static_cast<double>(kMaxPackageSize)) || bytes != static_cast<int64_t>(bytes)) {
        error = "the package size is out of range";
    } else if (package.sha256.size() != 64 ||
               package.sha256.find_first_not_of("0123456789abcdef") != std::string::npos) {
        error = "the package digest is not a SHA-256";
    } else {
        package.size = static_cast<int64_t>(bytes);
        out = package;
        return true;
    }
    return false;
}

// The state and the text are set before the listener is told, since it reads them back through the
// getters. The listener is called through a copy, so it may replace or clear itself with
// setListener() while it runs.
void UpdateModel::setState(State state, const char* textId) {
    _state = state;
    _textId = textId ? textId : "";
    if (_listener) {
        std::function<void()> listener = _listener;
        listener();
    }
}

// The step is recorded before the listener hears of the failure, so a retry() made from within the
// listener finds it.
void UpdateModel::fail(Step step, const char* textId) {
    _failedStep = step;
    setState(State::Failed, textId);
}

void UpdateModel::start() {
    _download.cancel();
    _failedStep = Step::None;
    _progress = 0.0f;
    // The result is not needed here: an unread text stays empty and the run goes on.
    // compareVersions() takes an empty resource version as 0, so an offer such as "1.2" counts as
    // newer.
    readLocalVersions();
    if (gameData().getSystemData().isAfterCheckVersion) {
        requestUpgradeInfo();
    } else {
        checkVersion();
    }
}

void UpdateModel::retry() {
    // The step is taken and cleared before it runs again. The step may fail at once and record
    // itself anew, and clearing afterwards would lose that.
    const Step step = _failedStep;
    _failedStep = Step::None;
    switch (step) {
        case Step::CheckVersion: checkVersion(); break;
        case Step::UpgradeInfo: requestUpgradeInfo(); break;
        case Step::Download: download(); break;
        case Step::Apply: finish(false); break;  // the previous version goes on
        case Step::None: break;
    }
}

void UpdateModel::cancel() { _download.cancel(); }

void UpdateModel::checkVersion() {
    setState(State::CheckingVersion, "fid_update_check");
    // The request does not keep the model alive. A reply that comes after the model is gone is
    // dropped, and lock() holds the model for the length of the callback.
    std::weak_ptr<UpdateModel> self = weak_from_this();
    morvaxen::Singleton<ChatByNet>::getInstance()->checkVersion([self](int code, void* data) {
        std::shared_ptr<UpdateModel> model = self.lock();
        if (!model) return;
        const auto* reply = static_cast<const engine::JsonNode*>(data);
        if (code != 0 || !reply) return model->fail(Step::CheckVersion, "fid_check_update_error");
        model->_forcedMinimum = reply->getString("force_version");
        if (!model->_forcedMinimum.empty() && !model->_forceVersion.empty() &&
            compareVersions(model->_forcedMinimum, model->_forceVersion) > 0) {
            game_log::warn("UpdateModel::checkVersion", "this version is below the lowest one allowed");
            // Neither fail() nor finish() is called: no step is left for retry() and no finished
            // event goes out, so the run ends here.
            return model->setState(State::Forced, "fid_update_force");
        }
        // Later runs of start() see this flag and go straight to the package offer.
        gameData().setIsAfterCheckVersion(true);
        model->requestUpgradeInfo();
    });
}

void UpdateModel::requestUpgradeInfo() {
    setState(State::CheckingPackage, "fid_update_check");
    std::weak_ptr<UpdateModel> self = weak_from_this();
    morvaxen::Singleton<ChatByNet>::getInstance()->getUpgradeInfo(
        gameData().getSystemData().getUrl(), _resVersion, [self](int code, void* data) {
            std::shared_ptr<UpdateModel> model = self.lock();
            if (!model) return;
            const auto* reply = static_cast<const engine::JsonNode*>(data);
            std::string error;
            // The order matters: the reply is read only when the call succeeded and brought data.
            // The error text is filled only by readUpgradeInfo(), so a failed call is not logged
            // here.
            if (code != 0 || !reply || !readUpgradeInfo(*reply, model->_package, error)) {
                if (!error.empty()) game_log::error("UpdateModel::requestUpgradeInfo", error);
                return model->fail(Step::UpgradeInfo, "fid_update_load_remote_error");
            }
            // An offer that is the same or older ends the run without a package: "1.4.0" offered
            // over a local "1.4" compares as 0.
            if (model->_package.version.empty() || compareVersions(model->_package.version, model->_resVersion) <= 0) {
                return model->finish(false);
            }
            model->download();
        });
}

std::string UpdateModel::packagePath() const {
    return engine::FileUtils::getInstance()->getWritablePath() + "upgrade/" + _package.version + ".zip";
}

void UpdateModel::download() {
    _progress = 0.0f;
    setState(State::Downloading, "fid_update_online");
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string zip = packagePath();
    // A whole file left by an earlier run is not fetched again. The size is only a first sign;
    // applyPackage() still compares the digest.
    if (files->getFileSize(zip) == _package.size) {
        _progress = 1.0f;
        return apply();
    }
    files->removeFile(zip);
    engine::FileDownload::Request request{_package.url, zip + ".part", _package.size, connectTimeout()};
    const bool started = _download.start(
        request,
        [this](int64_t done, int64_t total) {
            // A total of 0 or less gives 0 and avoids the division; 3 of 4 bytes gives 0.75.
            _progress = total > 0 ? std::clamp(static_cast<float>(done) / static_cast<float>(total), 0.0f, 1.0f) : 0.0f;
            if (_listener) _listener();
        },
        [this, zip](const engine::FileDownload::Result& result) {
            engine::FileUtils* files = engine::FileUtils::getInstance();
            // The bytes are gathered under ".part" and get the ".zip" name only once the download
            // is complete, so a cut-off download is not taken for a finished one.
            if (!result.ok || !files->renameFile(zip + ".part", zip)) {
                game_log::error("UpdateModel::download", "the package download failed: " + result.error);
                return fail(Step::Download, "fid_update_failed");
            }
            _progress = 1.0f;
            apply();
        });
    if (!started) fail(Step::Download, "fid_update_failed");
}

void UpdateModel::apply() {
    setState(State::Applying, "fid_update_online");
    std::string error;
    const std::string zip = packagePath();
    if (!applyPackage(zip, _package, _forceVersion, error)) {
        game_log::error("UpdateModel::apply", "the package is not applied: " + error);
        // The file must go: its size may be right, and download() would then take it again at the
        // next run and fail in the same way.
        engine::FileUtils::getInstance()->removeFile(zip);
        return fail(Step::Apply, "fid_update_error");
    }
    engine::FileUtils::getInstance()->removeFile(zip);
    // Set before finish(), so those who hear the finished event already read the new version.
    _resVersion = _package.version;
    finish(true);
}

void UpdateModel::finish(bool applied) {
    setState(State::Finished, "fid_update_check");
    // The event carries the address of this call's parameter, so a receiver must copy the value
    // during the dispatch and not keep the pointer.
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kFinishedEvent, &applied);
}

void UpdateModel::releaseAllConfigFilesInMemory() { ConfigTables::releaseAfterHotUpdate(); }
