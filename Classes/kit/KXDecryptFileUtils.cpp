/*
 * Places an unscrambling step behind the engine's whole-file reads and manages the one reader that
 * does it. Both loadSettings and setDecryptEnabled end in enable, which builds the table, raises
 * the flag and installs the reader; from then on getDataFromFile passes each buffer through
 * decryptData. The mutex guards only the instance pointer, not the settings or the table.
 */
#include "kit/KXDecryptFileUtils.h"

#include "engine/platform/Log.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ResetRegistry.h"

#include <mutex>

namespace {
// Function-local statics are made on first use, so getInstance also works while other files'
// globals are still being constructed.
std::mutex& instanceMutex() {
    static std::mutex m;
    return m;
}
KXDecryptFileUtils*& instanceSlot() {
    static KXDecryptFileUtils* instance = nullptr;
    return instance;
}

}  // namespace

KXDecryptFileUtils* KXDecryptFileUtils::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    KXDecryptFileUtils*& instance = instanceSlot();
    if (!instance) {
        instance = new KXDecryptFileUtilsImpl();
        ResetRegistry::join(&instanceSlot(), "KXDecryptFileUtils", [] {
            KXDecryptFileUtils* reader = nullptr;
            {
                // The lock covers only the read of the pointer. The destructor takes the same
                // non-recursive mutex, so deleting the reader with the lock held would deadlock.
                std::lock_guard<std::mutex> lock(instanceMutex());
                reader = instanceSlot();
            }
            if (!reader) return;
            // Installed: the engine owns it and destroys it when the plain reader comes back.
            if (engine::FileUtils::getInstance() == reader->getFileUtilsInstance()) {
                engine::FileUtils::setDelegate(nullptr);
            } else {
                delete reader;
            }
        });
    }
    return instance;
}

KXDecryptFileUtils::~KXDecryptFileUtils() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    // Clears the slot only when it still names this reader, which makes the next getInstance
    // create a new one.
    if (instanceSlot() == this) instanceSlot() = nullptr;
}

bool KXDecryptFileUtils::loadSettings(const std::string& file) {
    KXScrambleSettings settings;
    std::string error;
    if (!KXScrambleSettings::load(file, settings, error)) {
        game_log::warn(__func__, error);
        return false;
    }
    // Stored before enable runs, so that setDecryptEnabled can still try another key if this one
    // is refused.
    KXScrambleSettings constants = settings;
    constants.key.clear();
    _constants = constants;
    _hasConstants = true;
    return enable(settings);
}

bool KXDecryptFileUtils::setDecryptEnabled(bool enabled, const char* key) {
    if (!enabled) {
        _enabled.store(false, std::memory_order_release);
        return true;
    }
    if (!_hasConstants) {
        game_log::warn(__func__, "no scrambler settings loaded");
        return false;
    }
    KXScrambleSettings settings = _constants;
    settings.key = key ? key : "";
    return enable(settings);
}

bool KXDecryptFileUtils::enable(const KXScrambleSettings& settings) {
    std::string error;
    // Built in a local, so a refused key leaves the current table and flag as they were.
    KXScrambler scrambler;
    if (!KXScrambler::build(settings, scrambler, error)) {
        game_log::warn("setDecryptEnabled", error);
        return false;
    }
    _scrambler = std::move(scrambler);
    // Raised after the table is in place: a thread that sees the flag turn true through the
    // acquire load also sees the finished table.
    _enabled.store(true, std::memory_order_release);
    engine::FileUtils::setDelegate(getFileUtilsInstance());
    engine::log::print(engine::LogPriority::Debug, "ZQUtils", "%s: %s", "setDecryptEnabled", "scrambled resources on");
    return true;
}

void KXDecryptFileUtils::decryptData(engine::Data& buffer) const {
    if (!isDecryptEnabled()) return;
    buffer.shrink(_scrambler.unscramble(buffer.getBytes(), buffer.getSize()));
}

engine::Data KXDecryptFileUtilsImpl::getDataFromFile(const std::string& filename) const {
    // The qualified name runs the engine's own read; a plain call would come back to this override
    // without end.
    engine::Data data = FileUtils::getDataFromFile(filename);
    decryptData(data);
    return data;
}
