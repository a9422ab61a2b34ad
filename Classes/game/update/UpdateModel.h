#pragma once
// The update checker and hot updater: the forced version and the resource version of the
// local version files (both empty until read; the live client joins them with "_" as its
// version text), the forced-version check ("checkversion"), the package offer
// ("getupginfo"), the package's download and its application.
// Reached through morvaxen::Singleton<UpdateModel> or UpdateModel::getInstance(). Main thread.
//
// The update scene's run (start()): the local versions are read; "checkversion" unless
// SystemData says the check passed: a lowest allowed version above the local forced version
// stops here (state Forced: the scene offers the store); else the check has passed
// (GameData::setIsAfterCheckVersion(true)) and "getupginfo" names a package or none. A package
// newer than the resource version is downloaded into "upgrade/<version>.zip" of the writable
// folder (resumed from "upgrade/<version>.zip.part"), then applied whole or not at all:
//   1. its size and SHA-256 are checked;
//   2. every entry name is checked (ZipArchive::isSafeEntryName): one that could leave the
//      folder fails the whole package;
//   3. the entries are extracted into "update.staging/", the version files
//      ("version/force_version_info.json", "version/project.manifest",
//      "version/version.manifest") written into it last;
//   4. it is switched in by renames ("update/" -> "update.old/", "update.staging/" ->
//      "update/", the old one removed) and "CUR_VER_CODE" is stored;
//   5. "update/" is first on the search paths (restoreUpdateFolder() puts it there again at
//      the next start), so its files win over the built-in ones.
// A package holds every file it changes from the built-in pack (packages are whole, not
// steps on each other). Any failure before the switch leaves the previous version running.
// The end (with or without a package) dispatches "UPDATE_FINISHED" (user data: bool*, a
// package was applied).
//
// Each state shows one text (getStateTextId): checking "fid_update_check"; forced
// "fid_update_force"; downloading "fid_update_online"; failures: the version check
// "fid_check_update_error", the offer "fid_update_load_remote_error", the download
// "fid_update_failed", the package "fid_update_error". A failed step is offered again
// (retry()); after a package that cannot be applied, retry() goes on without it.
#include "framework/utils/MorvaxenSingleton.h"

#include "engine/network/FileDownload.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class JsonNode;
}  // namespace engine

class UpdateModel : public std::enable_shared_from_this<UpdateModel> {
public:
    static constexpr const char* kForceVersionFile = "version/force_version_info.json";
    static constexpr const char* kProjectManifest = "version/project.manifest";
    static constexpr const char* kVersionManifest = "version/version.manifest";
    static constexpr const char* kVersionCodeKey = "CUR_VER_CODE";
    static constexpr const char* kFinishedEvent = "UPDATE_FINISHED";
    // The pack's update settings: {"downloadConnectTimeout": seconds (1..120, default 10)}.
    static constexpr const char* kSettingsFile = "config/update.json";
    static constexpr int64_t kMaxPackageSize = 512ll << 20;

    enum class State { Idle, CheckingVersion, Forced, CheckingPackage, Downloading, Applying, Finished, Failed };
    enum class Step { None, CheckVersion, UpgradeInfo, Download, Apply };
    struct Package {
        std::string version;  // "" : none offered
        std::string url;
        int64_t size = 0;
        std::string sha256;   // lower-case hex
    };

    static std::shared_ptr<UpdateModel>& getInstance() { return morvaxen::Singleton<UpdateModel>::getInstance(); }
    ~UpdateModel();

    const std::string& getForceVersion() const { return _forceVersion; }
    const std::string& getResVersion() const { return _resVersion; }
    void setForceVersion(const std::string& version) { _forceVersion = version; }
    void setResVersion(const std::string& version) { _resVersion = version; }

    // Reads both version texts from the local version files through the search paths, as
    // stored (never unscrambled); a file that is missing or unreadable leaves its text empty
    // (logged). True when both were read.
    bool readLocalVersions();
    // Puts the writable update folder first on the search paths when there is one (an
    // interrupted switch is put back first); true when it is there.
    static bool restoreUpdateFolder();
    static std::string updateFolder();

    // Below 0, 0 or above 0 as a is older, the same or newer than b: dot-separated parts,
    // compared as numbers when both are, else as texts; missing parts count as 0.
    static int compareVersions(const std::string& a, const std::string& b);
    // A package version that can name a file: 1-32 letters, digits, '.', '_' or '-', not
    // beginning with '.'.
    static bool isPackageVersion(const std::string& version);

    void setListener(std::function<void()> listener) { _listener = std::move(listener); }
    void start();
    void retry();
    // Stops a download in flight and joins its worker (the update scene's exit).
    void cancel();
    State getState() const { return _state; }
    Step getFailedStep() const { return _failedStep; }
    const std::string& getStateTextId() const { return _textId; }
    bool isDownloading() const { return _download.isRunning(); }
    // The download's share done, 0..1.
    float getProgress() const { return _progress; }
    const Package& getPackage() const { return _package; }
    // The lowest version the last check allowed.
    const std::string& getForcedMinimum() const { return _forcedMinimum; }

    // Reads a "getupginfo" reply: false (with why) when it is not a package offer; an offer
    // of no package gives true and an empty version.
    static bool readUpgradeInfo(const engine::JsonNode& data, Package& out, std::string& error);
    // Applies a downloaded package as the steps above tell; false (with why) leaves the
    // previous version as it was. The forced version goes into the new version files.
    static bool applyPackage(const std::string& zipPath, const Package& package, const std::string& forceVersion,
                             std::string& error);
    // Releases the tables a hot update replaces (ConfigTables::releaseAfterHotUpdate()).
    void releaseAllConfigFilesInMemory();

private:
    void checkVersion();
    void requestUpgradeInfo();
    void download();
    void apply();
    void finish(bool applied);
    void fail(Step step, const char* textId);
    void setState(State state, const char* textId);
    std::string packagePath() const;

    std::string _forceVersion;
    std::string _resVersion;
    std::string _forcedMinimum;
    State _state = State::Idle;
    Step _failedStep = Step::None;
    std::string _textId;
    float _progress = 0.0f;
    Package _package;
    std::function<void()> _listener;
    engine::FileDownload _download;
};
