#pragma once
// The reader of scrambled resource files: a file utility that unscrambles, on the way, every
// file read whole as bytes (getDataFromFile: layouts, XML tables, JSON files, images). Files
// without the tag 0xAF 'K' 'X' at their end pass unchanged; text reads (getStringFromFile,
// getFileData) always return the stored bytes.
//
// The application object calls loadSettings() in its constructor, before any file is read:
// it reads the scrambler's settings from the resource pack (see KXScrambler.h) and installs
// the reader as the engine's file utility. Enable before worker threads start; afterwards
// reads from any thread only read the table.
#include "kit/KXScrambler.h"

#include "engine/base/Data.h"
#include "engine/platform/FileUtils.h"

#include <atomic>
#include <string>

class KXDecryptFileUtils {
public:
    // The process-wide reader, created on first use. When the engine replaces the reader by
    // another file utility (and destroys it), the next call creates a fresh, disabled one. The
    // reset registry uninstalls (or deletes) it: the engine's plain reader is back, and the
    // next call creates a fresh, disabled one.
    static KXDecryptFileUtils* getInstance();

    // Loads the scrambler settings file and enables unscrambling with its key. False (logged,
    // without the key) when the file is missing or invalid; the reader then keeps its state
    // (disabled at start-up, so tagged files come back as stored).
    bool loadSettings(const std::string& file = KXScrambleSettings::kDefaultFile);

    // True: builds the table from the key with the loaded settings' constants and installs the
    // reader as the engine's file utility. False: nothing is unscrambled any more; the reader
    // stays installed (the engine would destroy it) and reads return the stored bytes. The key
    // is not kept. Returns false, logged, when enabling is impossible (no settings loaded, empty
    // key); the previous state then stays.
    bool setDecryptEnabled(bool enabled, const char* key);
    bool isDecryptEnabled() const { return _enabled.load(std::memory_order_acquire); }

    // Unscrambles a tagged buffer in place and cuts the tag off; anything else is untouched.
    void decryptData(engine::Data& buffer) const;

    // The engine file utility that carries this reader.
    virtual engine::FileUtils* getFileUtilsInstance() = 0;

    const std::array<uint8_t, 256>& getDecryptTable() const { return _scrambler.table(); }

protected:
    KXDecryptFileUtils() = default;
    virtual ~KXDecryptFileUtils();
    KXDecryptFileUtils(const KXDecryptFileUtils&) = delete;
    KXDecryptFileUtils& operator=(const KXDecryptFileUtils&) = delete;

private:
    bool enable(const KXScrambleSettings& settings);

    KXScrambleSettings _constants;  // seed, m, a, b, c of the loaded settings; no key
    bool _hasConstants = false;
    KXScrambler _scrambler;
    std::atomic<bool> _enabled{false};
};

class KXDecryptFileUtilsImpl : public engine::FileUtils, public KXDecryptFileUtils {
public:
    engine::Data getDataFromFile(const std::string& filename) const override;
    engine::FileUtils* getFileUtilsInstance() override { return this; }
};
