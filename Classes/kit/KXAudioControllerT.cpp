/*
 * Plays sound effects by key, with optional delay, time limit, mutual exclusion and a choice among
 * several files. Each key owns one slot in _slots, which records the state of its latest effect.
 * play() fills the slot and either starts the sound or leaves it Delayed; a repeating timer calls
 * tick(), which starts delayed sounds and stops timed ones. A slot's existence also marks the
 * key's files as preloaded, so clearAllExcept drops slots and effects together.
 */
#include "kit/KXAudioControllerT.h"

#include "framework/utils/ZQUtils.h"

#include "engine/audio/AudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

#include <algorithm>

namespace {

constexpr float kTickInterval = 0.1f;

engine::Scheduler* scheduler() { return engine::Director::getInstance()->getScheduler(); }

}  // namespace

template <class T>
KXAudioControllerT<T>::~KXAudioControllerT() {
    // The timer holds a plain pointer to this object, so it must be removed here. A controller
    // that never played doesn't touch the director.
    if (_tickStarted) scheduler()->unschedule(&KXAudioControllerT::tick, this);
}

template <class T>
int KXAudioControllerT<T>::play(const std::string& key) {
    const T* row = rowOf(key);
    if (!row) return engine::AudioEngine::INVALID_AUDIO_ID;
    return play(key, row->Duration, row->Delay, row->IsLoop, row, row->Volume);
}

// A key played again reuses its slot, so a pending delay or remaining duration is replaced by the
// new values. A delay of 0.5 with a duration of 2 begins as Delayed and becomes Timed when tick()
// starts it; with neither, the sound starts now and runs without a limit from here.
template <class T>
int KXAudioControllerT<T>::play(const std::string& key, float duration, float delay, bool loop, const T* row,
                                float volume) {
    startTick();
    if (!row) row = rowOf(key);
    // The check comes before any slot is made or file chosen, so a refused call doesn't use up a
    // turn in the variant order.
    if (!row || mutexSounding(*row)) return engine::AudioEngine::INVALID_AUDIO_ID;
    // This must come before getFreeConParam: preloadOne skips a key that already has a slot, so
    // making the slot first would leave its files unloaded.
    preloadOne(key);
    const std::string file = getSoundFilePath(key, row);

    ConParam& slot = *getFreeConParam(key);
    slot.state = delay > 0.0f ? ConParam::Delayed : duration > 0.0f ? ConParam::Timed : ConParam::Idle;
    slot.effectName = ZQUtils::getEffectKeyByFileName(file);
    slot.loop = loop;
    slot.duration = duration;
    slot.delay = delay;
    slot.volume = volume;

    // A delayed effect has no audio id before the tick starts it; the slot's id still names
    // the previous effect of the key, which is no answer for this call.
    if (slot.state == ConParam::Delayed) return engine::AudioEngine::INVALID_AUDIO_ID;
    playNow(slot);
    if (slot.state == ConParam::Idle) slot.state = ConParam::Started;
    return slot.id;
}

// Seeding happens once per controller, but the timer is checked on every play.
template <class T>
void KXAudioControllerT<T>::startTick() {
    if (!_tickStarted) {
        ZQUtils::randomize();
        _tickStarted = true;
    }
    // The director's reset (tests, shutdown) drops every timer; schedule again after it.
    if (!scheduler()->isScheduled(&KXAudioControllerT::tick, this)) {
        scheduler()->schedule(&KXAudioControllerT::tick, this, kTickInterval, false);
    }
}

// A Timed slot blocks even if its sound has already run out, until its duration is used up. The
// lookup must not create slots, because a new slot would make preloadOne treat that key as loaded.
template <class T>
bool KXAudioControllerT<T>::mutexSounding(const T& row) {
    if (row.Mutex.empty()) return false;
    std::vector<std::string> keys;
    split(row.Mutex, ",", keys);
    for (const std::string& key : keys) {
        const ConParam* slot = findConParam(key);
        if (slot && (slot->state == ConParam::Timed || ZQUtils::isEffectPlayingOrPaused(slot->id))) return true;
    }
    return false;
}

template <class T>
void KXAudioControllerT<T>::playNow(ConParam& slot) {
    slot.id = ZQUtils::playEffect(slot.effectName.c_str(), slot.loop, slot.volume);
}

template <class T>
void KXAudioControllerT<T>::preloadOne(const std::string& key) {
    const T* row = rowOf(key);
    if (!row || findConParam(key)) return;
    getFreeConParam(key);
    std::vector<std::string> files;
    split(row->Name, ":", files);
    for (const std::string& file : files) {
        auto found = _fileCounts.find(file);
        // Keys can share a file: it is added on first sight, and the count grows by one for each
        // key that names it.
        if (found == _fileCounts.end()) {
            ZQUtils::addEffect(file.c_str());
            found = _fileCounts.emplace(file, 0).first;
        }
        ++found->second;
    }
}

// split() returns at least one entry, so index 0 exists even for an empty name. The random draw is
// made in every mode, also where "Order" doesn't use it. Any mode other than the two named below
// takes the draw as it is and may repeat a file.
template <class T>
std::string KXAudioControllerT<T>::getSoundFilePath(const std::string& key, const T* row) {
    if (!row) row = rowOf(key);
    if (!row) return std::string();
    std::vector<std::string> variants;
    split(row->Name, ":", variants);
    const int count = static_cast<int>(variants.size());
    const int drawn = ZQUtils::randomInt(count);

    auto turn = _variantIndex.find(key);
    if (row->PlayMode == "Order") {
        if (turn == _variantIndex.end()) {
            _variantIndex[key] = 0;
            return variants[0];
        }
        // With three files the turns are 0, 1, 2 and then 0 again.
        if (++turn->second >= count) turn->second = 0;
        return variants[turn->second];
    }
    if (row->PlayMode == "NoRepetitionRandom") {
        if (turn == _variantIndex.end()) {
            _variantIndex[key] = drawn;
            return variants[drawn];
        }
        // A single file has to repeat; without this exit the list of others would be empty and
        // there would be nothing to draw from.
        if (count == 1) return variants[0];
        std::vector<int> others;
        for (int i = 0; i < count; ++i) {
            if (i != turn->second) others.push_back(i);
        }
        // The draw picks among the files other than the last one: with three files and 1 played
        // last, the list is 0 and 2, and a draw of 1 gives file 2.
        turn->second = others[ZQUtils::randomInt(static_cast<int>(others.size()))];
        return variants[turn->second];
    }
    return variants[drawn];
}

template <class T>
ConParam* KXAudioControllerT<T>::getFreeConParam(const std::string& key) {
    std::unique_ptr<ConParam>& slot = _slots[key];
    // Slots live on the heap, so a pointer to one stays valid while other keys are added.
    if (!slot) slot = std::make_unique<ConParam>();
    return slot.get();
}

template <class T>
ConParam* KXAudioControllerT<T>::findConParam(const std::string& key) {
    auto found = _slots.find(key);
    return found == _slots.end() ? nullptr : found->second.get();
}

// Appends to the output without clearing it, which clearAllExcept uses to gather the files of
// several keys. Empty parts are kept: "a:" gives "a" and "", and an empty text gives one empty
// string.
template <class T>
void KXAudioControllerT<T>::split(const std::string& text, const std::string& separator,
                                  std::vector<std::string>& out) {
    if (separator.empty()) {
        out.push_back(text);
        return;
    }
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        out.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    out.push_back(text.substr(start));
}

template <class T>
void KXAudioControllerT<T>::tick(float dt) {
    for (auto& entry : _slots) {
        ConParam& slot = *entry.second;
        // A paused slot keeps its remaining delay or duration unchanged.
        if (slot.paused) continue;
        if (slot.state == ConParam::Delayed) {
            // With steps of 0.1 a delay of 0.25 goes to 0.15, 0.05 and -0.05, so the sound starts
            // on the third tick. Its duration begins to count on the tick after that.
            slot.delay -= dt;
            if (slot.delay > 0.0f) continue;
            playNow(slot);
            slot.state = slot.duration > 0.0f ? ConParam::Timed : ConParam::Started;
        } else if (slot.state == ConParam::Timed) {
            slot.duration -= dt;
            if (slot.duration >= 0.0f) continue;
            ZQUtils::stopEffect(slot.id);
            slot.state = ConParam::Started;
        }
    }
}

template <class T>
void KXAudioControllerT<T>::clearAllExcept(const std::vector<std::string>& keys) {
    std::vector<std::string> keptFiles;
    for (const std::string& key : keys) {
        if (const T* row = rowOf(key)) split(row->Name, ":", keptFiles);
    }
    for (auto it = _slots.begin(); it != _slots.end();) {
        // erase() returns the next entry, which keeps the walk valid while slots are removed. A
        // removed key is preloaded again at its next play; a kept one isn't, so its files have to
        // be in keptFiles.
        it = std::find(keys.begin(), keys.end(), it->first) == keys.end() ? _slots.erase(it) : std::next(it);
    }
    ZQUtils::clearAllEffectExcept(keptFiles);
    _fileCounts.clear();
    // Kept keys lose their turn as well: an "Order" key starts again from its first file.
    _variantIndex.clear();
}

// The method bodies are in this source file, so each row type in use needs an instantiation here,
// or its users won't link.
template class KXAudioControllerT<SoundTemplate>;
