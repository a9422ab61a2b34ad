// Background music, the effect registry, the player's two switches, the game-wide pause and
// the volume fades, on the engine's audio engine.
#include "framework/utils/ZQUtils.h"
#include "framework/utils/ZQUtilsDetail.h"
#include "framework/utils/ZQUtilsTimer.h"

#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/UserDefault.h"

#include <algorithm>
#include <memory>
#include <utility>

using engine::AudioEngine;
using zq_detail::text;

namespace {

// Plays one background track and any number of registered effects, and keeps the player's mute
// switches in the settings. The music's id and wanted volume live in one shared state, which the
// effect functions consult so that calls on all effects leave the track alone. Effects are
// registered first under a key, then played by key or by index in the registry. Fades run on the
// utility timer and write their final volume back to the music state when they act on the track.
constexpr int kInvalidId = AudioEngine::INVALID_AUDIO_ID;

// The volume is the wanted one, kept even while muted, so that unmuting can restore it. An invalid
// id means that there is no track.
struct Music {
    std::string file;
    int id = kInvalidId;
    bool playing = false;
    float volume = 1.0f;
};

Music& music() {
    static Music state;
    return state;
}

// A switch kept in the settings: -1 until first read, then 1 muted or 0.
struct MuteSwitch {
    const char* key;
    int cached = -1;

    bool get() {
        // Read from the settings once; a stored value other than 1 counts as not muted.
        if (cached < 0) cached = engine::UserDefault::getInstance()->getIntegerForKey(key, 0) == 1 ? 1 : 0;
        return cached == 1;
    }
    // False when mute equals the cached value (nothing is written).
    bool set(bool mute) {
        // While nothing has been read yet, set writes and returns true even if the stored value is
        // the same, so the caller applies the volume anyway.
        if (cached >= 0 && (cached == 1) == mute) return false;
        cached = mute ? 1 : 0;
        engine::UserDefault::getInstance()->setIntegerForKey(key, cached);
        // Flushed at once, so the player's choice does not wait for a later save.
        engine::UserDefault::getInstance()->flush();
        return true;
    }
};

MuteSwitch& musicMute() {
    static MuteSwitch state{"isBGMusicMute"};
    return state;
}

MuteSwitch& effectMute() {
    static MuteSwitch state{"isEffectMute"};
    return state;
}

using Registry = std::vector<std::pair<std::string, std::string>>;

// Pairs of key and file in order of registration. Keys may repeat, and the lookup then finds the
// earliest entry.
Registry& effects() {
    static Registry registry;
    return registry;
}

bool musicIdValid() { return music().id != kInvalidId; }

int fadeCounter = 0;

// One running fade; ticks every frame on the utility timer until it reaches its target.
struct Fade {
    std::string key;
    int id;
    float duration;
    float target;
    bool stopAtEnd;
    std::function<void()> onDone;
    bool started = false;
    float start = 0.0f;
    float elapsed = 0.0f;

    void tick(float dt) {
        // The first tick reads the start volume and ignores its dt. The fade thus begins from the
        // volume in force after the delay, not from the one at scheduling time.
        if (!started) {
            started = true;
            start = AudioEngine::getVolume(id);
        } else {
            elapsed += dt;
        }
        if (elapsed < duration) {
            // Linear from start to target: from 1 to 0 over 2 seconds, the volume is 0.75 after
            // 0.5 seconds. A duration of 0 skips this and finishes on the first tick.
            AudioEngine::setVolume(id, start + (elapsed / duration) * (target - start));
            return;
        }
        finish();
    }

    void finish() {
        AudioEngine::setVolume(id, target);
        // An effect that never played has the invalid id, which is also the id of "no music".
        if (id != kInvalidId && id == music().id) {
            // Keeps the stored volume in step with what the fade left, so a later unmute or resume
            // does not jump back to the old level.
            music().volume = target;
            // Music has to stop through stopBackgroundMusic, which also clears the shared state;
            // stopping the id alone would leave a dead track recorded.
            if (stopAtEnd) ZQUtils::stopBackgroundMusic();
        } else if (stopAtEnd) {
            AudioEngine::stop(id);
        }
        // Copied first, because unschedule may release the last reference to this Fade, after
        // which its members must not be touched. Calling it last also lets the callback start a
        // new fade or track.
        const std::function<void()> done = onDone;
        ZQUtilsTimer::getInstance()->unschedule(key);
        if (done) done();
    }
};

}  // namespace

// ---------------------------------------------------------------- music

int ZQUtils::playBackgroundMusic(const char* file, float volume) {
    Music& m = music();
    const std::string name = text(file);
    const AudioEngine::AudioState state = musicIdValid() ? AudioEngine::getState(m.id) : AudioEngine::AudioState::ERROR;
    // Asking again for the track that is playing or paused returns its id and changes nothing: the
    // new volume is not applied, and a paused track stays paused.
    if (name == m.file && (state == AudioEngine::AudioState::PLAYING || state == AudioEngine::AudioState::PAUSED)) {
        return m.id;
    }
    m.file = name;
    m.playing = true;
    m.volume = volume;
    if (musicIdValid()) AudioEngine::stop(m.id);
    // When muted the track still starts, at volume 0, and m.volume remembers the wanted level for
    // setIsBGMusicMute.
    m.id = AudioEngine::playRaw(name, true, getIsBGMusicMute() ? 0.0f : volume);
    return m.id;
}

void ZQUtils::stopBackgroundMusic() {
    Music& m = music();
    if (musicIdValid()) AudioEngine::stop(m.id);
    // Resetting id and file makes a later request for the same file start it again.
    m.id = kInvalidId;
    m.playing = false;
    m.file.clear();
}

void ZQUtils::pauseBackgroundMusic() {
    if (musicIdValid()) AudioEngine::pause(music().id);
}

void ZQUtils::resumeBackgroundMusic() {
    if (musicIdValid()) AudioEngine::resume(music().id);
}

void ZQUtils::setBackgroundMusicVolume(float volume) {
    // Stored even while muted or without a track; the engine is told just when it can be heard.
    music().volume = volume;
    if (!getIsBGMusicMute() && musicIdValid()) AudioEngine::setVolume(music().id, volume, false);
}

float ZQUtils::getBackgroundMusicVolume() { return music().volume; }

int ZQUtils::getBackgroundMusicId() { return music().id; }

bool ZQUtils::getIsBGMusicMute() { return musicMute().get(); }

void ZQUtils::setIsBGMusicMute(bool mute) {
    // An unchanged switch ends here, so the volume is not set again.
    if (!musicMute().set(mute)) return;
    const Music& m = music();
    if (m.playing && musicIdValid()) AudioEngine::setVolume(m.id, mute ? 0.0f : m.volume, false);
}

bool ZQUtils::getIsEffectMute() { return effectMute().get(); }

void ZQUtils::setIsEffectMute(bool mute) {
    if (!effectMute().set(mute)) return;
    AudioEngine::setVolumeFactor(mute ? 0.0f : 1.0f, true, music().id);
}

// ---------------------------------------------------------------- effects

void ZQUtils::addEffect(const char* key, const char* file) {
    const std::string name = text(file);
    if (!engine::FileUtils::getInstance()->isFileExist(name)) {
        engine::log::print(engine::LogPriority::Warn, "ZQUtils", "WARNING addEffect: Not found sound file: %s",
                           name.c_str());
        return;
    }
    effects().emplace_back(text(key), name);
    AudioEngine::preload(name);
}

void ZQUtils::addEffect(const char* file) { addEffect(getEffectKeyByFileName(text(file)).c_str(), file); }

void ZQUtils::addEffectOnce(const char* file) {
    const std::string key = getEffectKeyByFileName(text(file));
    // Compares keys, not paths: "a/hit.mp3" and "b/hit.mp3" both give the key "hit", so the second
    // is not added.
    if (getEffectIndexByKey(key.c_str()) < 0) addEffect(key.c_str(), file);
}

std::string ZQUtils::getEffectKeyByFileName(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    // The dot counts just when it lies in the file name. "sound/click.mp3" gives "click", while
    // "sound/ui.v2/click" keeps its whole last part because the dot belongs to a folder.
    const size_t end = dot == std::string::npos || dot < start ? path.size() : dot;
    return path.substr(start, end - start);
}

int ZQUtils::getEffectIndexByKey(const char* key) {
    const Registry& registry = effects();
    const std::string name = text(key);
    for (size_t i = 0; i < registry.size(); ++i) {
        if (registry[i].first == name) return static_cast<int>(i);
    }
    return -1;
}

std::string ZQUtils::getEffectFileNameByKey(const char* key) {
    const int index = getEffectIndexByKey(key);
    return index < 0 ? std::string() : effects()[index].second;
}

int ZQUtils::playEffect(const char* key, bool loop, float volume) {
    return playEffectByIndex(getEffectIndexByKey(key), loop, volume);
}

int ZQUtils::playEffectByIndex(int index, bool loop, float volume) {
    // Muting does not prevent playing: the volume factor is set to 0, then the effect starts and
    // the caller gets its id as usual.
    if (getIsEffectMute()) AudioEngine::setVolumeFactor(0.0f);
    return playEffectForceByIndex(index, loop, volume);
}

int ZQUtils::playEffectForce(const char* key, bool loop, float volume) {
    return playEffectForceByIndex(getEffectIndexByKey(key), loop, volume);
}

int ZQUtils::playEffectForceByIndex(int index, bool loop, float volume) {
    const Registry& registry = effects();
    // Also catches the -1 that getEffectIndexByKey returns for an unknown key.
    if (index < 0 || index >= static_cast<int>(registry.size())) return kInvalidId;
    return AudioEngine::play(registry[index].second, loop, volume);
}

void ZQUtils::stopEffect(int id) { AudioEngine::stop(id); }

void ZQUtils::pauseEffect(int id) { AudioEngine::pause(id); }

void ZQUtils::resumeEffect(int id) { AudioEngine::resume(id); }

void ZQUtils::stopAllEffect() { AudioEngine::stopAllExcept(music().id); }

void ZQUtils::pauseAllEffect() { AudioEngine::pauseAllExcept(music().id); }

void ZQUtils::resumeAllEffect() { AudioEngine::resumeAllExcept(music().id); }

void ZQUtils::stopAllEffectExcept(const std::vector<int>& ids) {
    std::vector<int> kept = ids;
    // The music's id is added to the caller's list, otherwise the track would stop with the
    // effects.
    kept.push_back(music().id);
    AudioEngine::stopAllExcept(kept);
}

bool ZQUtils::isEffectPlaying(int id) {
    const AudioEngine::AudioState state = AudioEngine::getState(id);
    // A sound still being loaded counts as playing, so a check right after the start does not
    // report it as finished.
    return state == AudioEngine::AudioState::INITIALIZING || state == AudioEngine::AudioState::PLAYING;
}

bool ZQUtils::isEffectPaused(int id) { return AudioEngine::getState(id) == AudioEngine::AudioState::PAUSED; }

bool ZQUtils::isEffectPlayingOrPaused(int id) { return AudioEngine::getState(id) != AudioEngine::AudioState::ERROR; }

void ZQUtils::releaseEffect(const char* file) { AudioEngine::uncache(text(file)); }

void ZQUtils::releaseEffectByKey(const char* key) {
    const int index = getEffectIndexByKey(key);
    // Frees the cached sound but keeps the registry entry, so the key can still be played.
    if (index >= 0) AudioEngine::uncache(effects()[index].second);
}

// The list holds file names, not keys. The kept entries close up in their old order, so an index
// obtained before this call may point to another effect or to none.
void ZQUtils::clearAllEffectExcept(const std::vector<std::string>& files) {
    Registry& registry = effects();
    Registry kept;
    for (auto& pair : registry) {
        if (std::find(files.begin(), files.end(), pair.second) != files.end()) {
            kept.push_back(std::move(pair));
        } else {
            AudioEngine::uncache(pair.second);
        }
    }
    registry.swap(kept);
}

void ZQUtils::clearEffect() { clearAllEffectExcept(std::vector<std::string>()); }

void ZQUtils::clearAllEffect() { clearEffect(); }

// ---------------------------------------------------------------- game-wide

void ZQUtils::pauseGameSound() { AudioEngine::setVolumeFactor(0.0f, true); }

void ZQUtils::resumeGameSound() {
    if (!getIsBGMusicMute() && musicIdValid()) AudioEngine::setVolume(music().id, music().volume, false);
    if (!getIsEffectMute()) AudioEngine::setVolumeFactor(1.0f, true, music().id);
}

// Really pauses the sounds, music included, where pauseGameSound just turns them down while they
// run on.
void ZQUtils::pauseSound3x() { AudioEngine::pauseAll(); }

void ZQUtils::resumeSound() { AudioEngine::resumeAll(); }

// ---------------------------------------------------------------- fades

std::string ZQUtils::setEffectVolumeFadeTo(int id, float duration, float target, float delay, bool stopAtEnd,
                                           const std::function<void()>& onDone) {
    auto fade = std::make_shared<Fade>(Fade{"_effectTimer" + std::to_string(++fadeCounter), id, duration, target,
                                            stopAtEnd, onDone});
    ZQUtilsTimer::getInstance()->scheduleEveryFrame([fade](float dt) { fade->tick(dt); }, delay, fade->key);
    return fade->key;
}

std::string ZQUtils::stopEffectFadeOut(int id, float duration, float delay, const std::function<void()>& onDone) {
    return setEffectVolumeFadeTo(id, duration, 0.0f, delay, true, onDone);
}

// The volume stays where the fade had brought it, and neither the stop at the end nor onDone takes
// place.
void ZQUtils::breakEffectVolumeFade(const std::string& key) { ZQUtilsTimer::getInstance()->unschedule(key); }
