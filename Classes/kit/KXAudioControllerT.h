#pragma once
// The sound-table player: plays sound effects by sound-table key ("Common:03") instead of by
// file name. A key's row (SoundTemplate) names one or more file variants (":"-separated) and
// how to choose among them (PlayMode), a delay before the start and a duration after which the
// effect is stopped (seconds), the loop flag, the volume, and the keys that must not sound at
// the same time (Mutex, ","-separated).
//
// The player registers the files with the framework's effect registry (ZQUtils::addEffect),
// picks a variant, plays it through ZQUtils::playEffect and keeps one play slot (ConParam)
// per key. A 0.1 s tick on the engine's scheduler, started by the first play, starts the
// delayed slots and stops the timed ones.
//
//   Common::sound.play("Common:05");               // the row's delay, duration, loop, volume
//   Common::sound.preloadOne("Common:03");         // register its files ahead of time
//   Common::sound.clearAllExcept(nullptr);         // forget every slot and unload every file
//
// Rows are looked up at each call and never kept, so a table reload cannot leave the player
// with a deleted row. Main thread only.
#include "config/ConfigDataTemplateXml.h"
#include "config/SoundTemplate.h"

#include "engine/base/Ref.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The play slot of one sound key.
struct ConParam {
    enum State : int {
        Idle = 0,     // nothing to do
        Delayed = 1,  // waits for its delay to run out, then plays
        Timed = 2,    // plays until its duration runs out, then is stopped
        Started = 3,  // played; nothing more to do
    };

    int id = -1;                      // audio id of the effect last started for the key
    float duration = 0.0f;            // seconds left before a timed effect is stopped
    float delay = 0.0f;               // seconds left before a delayed effect starts
    std::string effectName = "none";  // effect registry key of the chosen file
    bool paused = false;              // the tick leaves a paused slot alone
    bool loop = true;
    State state = Idle;
    float volume = 1.0f;
};

template <class T>
class KXAudioControllerT : public engine::Ref {
public:
    using Slots = std::map<std::string, std::unique_ptr<ConParam>>;

    KXAudioControllerT() = default;
    ~KXAudioControllerT() override;

    // Plays the key with its row's Duration, Delay, IsLoop and Volume; -1 for a key that is
    // not in the sound table.
    int play(const std::string& key);
    // Plays the key (row: its row, or null to look it up). Returns the audio id of the effect
    // started now; -1 when the key is unknown, when a Mutex key still sounds (its slot is
    // timed, or its effect is playing or paused), and for a delayed play, which starts its
    // effect on a later tick (the slot's id then names it).
    int play(const std::string& key, float duration, float delay, bool loop, const T* row, float volume);
    // Creates the key's slot and registers its files, once per key. A file is registered once
    // and counts the keys that preloaded it. Unknown keys are ignored.
    void preloadOne(const std::string& key);
    // The file variant to play next by the row's PlayMode: "Order" in turn, "NoRepetitionRandom"
    // at random but never the same twice in a row, anything else at random. row null: looked
    // up by key; "" for an unknown key.
    std::string getSoundFilePath(const std::string& key, const T* row);

    // The key's slot, created when missing.
    ConParam* getFreeConParam(const std::string& key);
    // The key's slot, or null; creates nothing.
    ConParam* findConParam(const std::string& key);
    // Every slot, in key order.
    const Slots& getConParams() const { return _slots; }
    // Registered file to the number of keys that preloaded it.
    const std::map<std::string, int>& getFileCounts() const { return _fileCounts; }

    // Appends the pieces of text between separators: "" gives one empty piece, "a::b" three.
    static void split(const std::string& text, const std::string& separator, std::vector<std::string>& out);

    // Every 0.1 s: starts the delayed slots whose delay ran out, stops the timed slots whose
    // duration ran out. Paused slots keep their time.
    void tick(float dt);

    // Deletes the slot of every key but the given ones and unloads every registered effect
    // but their files; the file counts and the variant turns start afresh.
    void clearAllExcept(const std::vector<std::string>& keys);
    // clearAllExcept("Common:03", "Common:05", nullptr): the keys up to a null.
    template <typename... More>
    void clearAllExcept(const char* first, More... more) {
        std::vector<std::string> keys;
        for (const char* key : {first, static_cast<const char*>(more)...}) {
            if (!key) break;
            keys.emplace_back(key);
        }
        clearAllExcept(keys);
    }

private:
    static const T* rowOf(const std::string& key) { return ConfigDataTemplateXml<T>::find(key); }
    // Seeds the random source on the first play and keeps the tick scheduled.
    void startTick();
    // Whether a key of the row's Mutex list still sounds.
    bool mutexSounding(const T& row);
    // Plays the slot's effect now and keeps its id.
    static void playNow(ConParam& slot);

    Slots _slots;
    std::map<std::string, int> _fileCounts;
    std::map<std::string, int> _variantIndex;
    bool _tickStarted = false;
};

extern template class KXAudioControllerT<SoundTemplate>;
