/*
 * Simulates audio playback as a table of sounds whose positions are worked out from the clock, so
 * nothing has to advance them. Public calls, except reset(), go through enter(), which first moves
 * sounds that have run out from the table to a waiting list; the call then sees only live sounds.
 * update() empties that list and runs the finish callbacks. All state, including the call log,
 * sits in one Simulation object.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/base/Clock.h"
#include "engine/base/Macros.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <utility>

namespace engine {

namespace {

// The position is playedUs plus, while not paused, the time since runStartUs. Pausing folds the
// current run into playedUs and resuming starts a new run.
struct Sound {
    std::string file;
    bool loop = false;
    float ownVolume = 1.0f;
    float effectiveVolume = 1.0f;
    bool paused = false;
    int64_t playedUs = 0;    // played before the current run
    int64_t runStartUs = 0;  // when the current run began (while not paused)
    int64_t durationUs = 0;  // 0: endless
    AudioEngine::FinishCallback onFinish;
};

// Holds everything the engine remembers, so that reset() can clear it by assigning a fresh object.
struct Simulation {
    std::map<int, Sound> sounds;  // by id, so "every sound" goes in id order
    std::map<std::string, int64_t> durationsUs;
    std::set<std::string> preloaded;
    std::vector<std::pair<int, Sound>> ended;  // waiting for update() to call back
    std::vector<std::string> calls;
    float factor = 1.0f;
    int nextId = 1;
};

Simulation& sim() {
    static Simulation s;
    return s;
}

int64_t nowUs() { return Clock::instance().monotonicUs(); }
// A sound that ran 2 s, was paused for 5 s and has run 1 s since gives 2 + 1 = 3 s.
int64_t playedUs(const Sound& s) { return s.playedUs + (s.paused ? 0 : nowUs() - s.runStartUs); }

// 0..1; NaN gives 0.
float clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

std::string number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%g", v);
    return buffer;
}

std::string idList(const std::vector<int>& ids) {
    std::string out;
    for (int id : ids) out += (out.empty() ? "" : ",") + std::to_string(id);
    return out;
}

// The log grows until clearCalls() or reset() empties it.
void record(std::string line) { sim().calls.push_back(std::move(line)); }

// Moves the sounds whose time is up out of the table; update() calls them back.
void endFinishedSounds() {
    auto& s = sim();
    for (auto it = s.sounds.begin(); it != s.sounds.end();) {
        const Sound& sound = it->second;
        // Looping sounds and those without a duration stay; the others end as soon as the time
        // played equals the duration.
        if (sound.loop || sound.durationUs <= 0 || playedUs(sound) < sound.durationUs) {
            ++it;
            continue;
        }
        record("end " + std::to_string(it->first));
        // Moves the whole sound, callback included, before the erase destroys the table's entry.
        s.ended.emplace_back(it->first, std::move(it->second));
        it = s.sounds.erase(it);
    }
}

// Every public entry starts here: main thread, ends applied.
Simulation& enter() {
    ENGINE_ASSERT_MAIN_THREAD();
    // Ending first means that stopping a sound whose time is already up finds nothing to erase,
    // and its finish callback still runs at the next update().
    endFinishedSounds();
    return sim();
}

// The pointer holds until that sound is erased; adding or erasing other sounds does not move map
// entries.
Sound* find(int id) {
    auto it = sim().sounds.find(id);
    return it == sim().sounds.end() ? nullptr : &it->second;
}

bool fileExists(const std::string& file, const char* what) {
    if (!file.empty() && FileUtils::getInstance()->isFileExist(file)) return true;
    log::warn("audio: cannot %s %s: no such file", what, file.c_str());
    return false;
}

int start(const char* op, const std::string& file, bool loop, float volume, bool applyFactor) {
    auto& s = enter();
    if (!fileExists(file, "play")) {
        // A failed start is logged with -1 and uses up no id. Both log lines show the volume as
        // requested, before clamping.
        record(std::string(op) + " " + file + " " + (loop ? "1" : "0") + " " + number(volume) + " = -1");
        return AudioEngine::INVALID_AUDIO_ID;
    }
    int id = s.nextId++;
    Sound sound;
    sound.file = file;
    sound.loop = loop;
    sound.ownVolume = clamp01(volume);
    sound.effectiveVolume = applyFactor ? sound.ownVolume * s.factor : sound.ownVolume;
    sound.runStartUs = nowUs();
    // The sound keeps its own copy of the duration; setFileDuration() updates the copies of sounds
    // already in the table.
    auto duration = s.durationsUs.find(file);
    sound.durationUs = duration == s.durationsUs.end() ? 0 : duration->second;
    s.sounds.emplace(id, std::move(sound));
    record(std::string(op) + " " + file + " " + (loop ? "1" : "0") + " " + number(volume) + " = " + std::to_string(id));
    return id;
}

void pauseSound(Sound& sound) {
    if (sound.paused) return;
    // Must come before the flag is set, since playedUs() leaves out the current run of a paused
    // sound.
    sound.playedUs = playedUs(sound);
    sound.paused = true;
}

void resumeSound(Sound& sound) {
    // Without this check, resuming a running sound would reset runStartUs and lose the time played
    // in the current run.
    if (!sound.paused) return;
    sound.paused = false;
    sound.runStartUs = nowUs();
}

bool kept(const std::vector<int>& keep, int id) { return std::find(keep.begin(), keep.end(), id) != keep.end(); }

void pauseExcept(const std::vector<int>& keep) {
    for (auto& [id, sound] : sim().sounds)
        if (!kept(keep, id)) pauseSound(sound);
}

void resumeExcept(const std::vector<int>& keep) {
    for (auto& [id, sound] : sim().sounds)
        if (!kept(keep, id)) resumeSound(sound);
}

void stopExcept(const std::vector<int>& keep) {
    auto& sounds = sim().sounds;
    // Erased sounds take their callbacks with them, so stopping never reports a finish. erase()
    // returns the next entry, which keeps the loop valid.
    for (auto it = sounds.begin(); it != sounds.end();) {
        if (kept(keep, it->first)) ++it;
        else it = sounds.erase(it);
    }
}

}  // namespace

int AudioEngine::play(const std::string& file, bool loop, float volume) { return start("play", file, loop, volume, true); }

int AudioEngine::playRaw(const std::string& file, bool loop, float volume) {
    return start("playRaw", file, loop, volume, false);
}

void AudioEngine::stop(int audioId) {
    // An unknown id erases nothing, but the command is still logged; pause() and resume() behave
    // the same way.
    enter().sounds.erase(audioId);
    record("stop " + std::to_string(audioId));
}

void AudioEngine::pause(int audioId) {
    enter();
    if (Sound* sound = find(audioId)) pauseSound(*sound);
    record("pause " + std::to_string(audioId));
}

void AudioEngine::resume(int audioId) {
    enter();
    if (Sound* sound = find(audioId)) resumeSound(*sound);
    record("resume " + std::to_string(audioId));
}

void AudioEngine::stopAll() {
    enter();
    stopExcept({});
    record("stopAll");
}

void AudioEngine::pauseAll() {
    enter();
    pauseExcept({});
    record("pauseAll");
}

void AudioEngine::resumeAll() {
    enter();
    resumeExcept({});
    record("resumeAll");
}

// The single-id forms forward to the list forms, so both log alike, as in "stopAllExcept 3".
void AudioEngine::stopAllExcept(int audioId) { stopAllExcept(std::vector<int>{audioId}); }
void AudioEngine::pauseAllExcept(int audioId) { pauseAllExcept(std::vector<int>{audioId}); }
void AudioEngine::resumeAllExcept(int audioId) { resumeAllExcept(std::vector<int>{audioId}); }

void AudioEngine::stopAllExcept(const std::vector<int>& audioIds) {
    enter();
    stopExcept(audioIds);
    record("stopAllExcept " + idList(audioIds));
}

void AudioEngine::pauseAllExcept(const std::vector<int>& audioIds) {
    enter();
    pauseExcept(audioIds);
    record("pauseAllExcept " + idList(audioIds));
}

void AudioEngine::resumeAllExcept(const std::vector<int>& audioIds) {
    enter();
    resumeExcept(audioIds);
    record("resumeAllExcept " + idList(audioIds));
}

AudioEngine::AudioState AudioEngine::getState(int audioId) {
    enter();
    const Sound* sound = find(audioId);
    if (!sound) return AudioState::ERROR;
    return sound->paused ? AudioState::PAUSED : AudioState::PLAYING;
}

void AudioEngine::setVolume(int audioId, float volume, bool applyFactor) {
    auto& s = enter();
    if (Sound* sound = find(audioId)) {
        sound->ownVolume = clamp01(volume);
        // Own volume 0.5 with factor 0.5 is heard at 0.25. The choice of applyFactor is not
        // stored, so a later setVolumeFactor() with applyNow scales a raw sound too unless it is
        // the excepted one.
        sound->effectiveVolume = applyFactor ? sound->ownVolume * s.factor : sound->ownVolume;
    }
    record(std::string(applyFactor ? "setVolume " : "setVolumeRaw ") + std::to_string(audioId) + " " + number(volume));
}

float AudioEngine::getVolume(int audioId) {
    enter();
    const Sound* sound = find(audioId);
    return sound ? sound->ownVolume : 0.0f;
}

float AudioEngine::getEffectiveVolume(int audioId) {
    enter();
    const Sound* sound = find(audioId);
    return sound ? sound->effectiveVolume : 0.0f;
}

void AudioEngine::setVolumeFactor(float factor, bool applyNow, int exceptId) {
    auto& s = enter();
    s.factor = clamp01(factor);
    if (applyNow) {
        // The default exceptId of -1 matches no sound, because ids start at 1. Without applyNow,
        // sounds in the table keep their effective volume until their volume is next set.
        for (auto& [id, sound] : s.sounds)
            if (id != exceptId) sound.effectiveVolume = sound.ownVolume * s.factor;
    }
    std::string line = "setVolumeFactor " + number(factor);
    if (applyNow) line += exceptId == INVALID_AUDIO_ID ? " all" : " except " + std::to_string(exceptId);
    record(line);
}

float AudioEngine::getVolumeFactor() { return enter().factor; }

float AudioEngine::getDuration(int audioId) {
    enter();
    const Sound* sound = find(audioId);
    if (!sound || sound->durationUs <= 0) return TIME_UNKNOWN;
    return static_cast<float>(sound->durationUs) / 1e6f;
}

float AudioEngine::getCurrentTime(int audioId) {
    enter();
    const Sound* sound = find(audioId);
    if (!sound) return TIME_UNKNOWN;
    int64_t played = playedUs(*sound);
    // A looping 3 s file that has played for 7 s reads 1 s. Without a known duration the time just
    // keeps growing.
    if (sound->loop && sound->durationUs > 0) played %= sound->durationUs;
    return static_cast<float>(played) / 1e6f;
}

void AudioEngine::setFinishCallback(int audioId, FinishCallback callback) {
    enter();
    // If the sound has already ended, enter() has moved it out of the table and the new callback
    // is dropped.
    if (Sound* sound = find(audioId)) sound->onFinish = std::move(callback);
}

bool AudioEngine::preload(const std::string& file) {
    auto& s = enter();
    // Logged before the check, so a failed preload appears in the log as well.
    record("preload " + file);
    if (!fileExists(file, "preload")) return false;
    s.preloaded.insert(file);
    return true;
}

bool AudioEngine::isPreloaded(const std::string& file) { return enter().preloaded.count(file) != 0; }

// Stopped sounds get no finish callback, though ones that had already ended still do. The file's
// duration is kept.
void AudioEngine::uncache(const std::string& file) {
    auto& s = enter();
    for (auto it = s.sounds.begin(); it != s.sounds.end();) {
        if (it->second.file == file) it = s.sounds.erase(it);
        else ++it;
    }
    s.preloaded.erase(file);
    record("uncache " + file);
}

// Durations, the volume factor, the id counter and callbacks already waiting all survive this;
// only reset() clears them.
void AudioEngine::uncacheAll() {
    auto& s = enter();
    s.sounds.clear();
    s.preloaded.clear();
    record("uncacheAll");
}

void AudioEngine::update() {
    auto& s = enter();
    std::vector<std::pair<int, Sound>> ended;
    // Taking the list out first keeps the loop valid when a callback makes calls that end more
    // sounds; those wait for the next update().
    ended.swap(s.ended);
    // The table is consistent here: a callback may play, stop or query sounds.
    for (auto& [id, sound] : ended)
        if (sound.onFinish) sound.onFinish(id, sound.file);
}

void AudioEngine::setFileDuration(const std::string& file, float seconds) {
    auto& s = enter();
    // Adding 0.5 rounds to the nearest microsecond, and the cap of 1e18 keeps the cast within
    // int64_t. NaN fails the comparison and counts as endless.
    double us = seconds > 0.0f ? std::min(static_cast<double>(seconds) * 1e6 + 0.5, 1e18) : 0.0;
    auto durationUs = static_cast<int64_t>(us);
    if (durationUs > 0) s.durationsUs[file] = durationUs;
    else s.durationsUs.erase(file);
    // A sound already past its new duration ends at the next public call.
    for (auto& [id, sound] : s.sounds)
        if (sound.file == file) sound.durationUs = durationUs;
}

// Returns a copy, taken after enter() has logged any sounds that just ended.
std::vector<std::string> AudioEngine::calls() { return enter().calls; }
void AudioEngine::clearCalls() { enter().calls.clear(); }

// Does not go through enter(), since ending sounds would be pointless here: waiting callbacks are
// discarded without being called.
void AudioEngine::reset() {
    ENGINE_ASSERT_MAIN_THREAD();
    sim() = Simulation();
}

}  // namespace engine
