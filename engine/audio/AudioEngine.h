#pragma once
// The audio engine. Simulated: nothing is heard, but every sound has the state, volumes and
// timing a real engine would give it, so the game's sound rules can be tested.
//
// Ids start at 1 and are never reused. A sound starts playing at once (the simulation never
// reports INITIALIZING). A looping sound plays
// until stopped; a non-looping one ends when it has played its file's duration on the
// virtual clock (engine::Clock; paused time does not count). Durations are set per file by
// tests and the host (setFileDuration); a file without one never ends. An ended or stopped
// sound is forgotten: its id reads state ERROR (-1), like an id never handed out.
//
// Volumes: each sound has its own volume (as last set, clamped to 0..1) and an effective
// volume (what is heard). play() and setVolume() apply the global volume factor (effective =
// own × factor); playRaw() and setVolume(..., false) set the effective volume to the own
// volume, untouched by the factor (the background music). setVolumeFactor() sets the factor
// for sounds started later, and optionally applies it at once to every playing sound except
// one id.
//
// The director calls update() once per frame: it ends sounds whose time is up and calls their
// finish callbacks there (never from inside another call of this class). States read right
// between updates too: they are worked out from the clock on every call.
//
// Every call is recorded in a call log (calls()) for tests. Main thread only.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class AudioEngine {
public:
    static constexpr int INVALID_AUDIO_ID = -1;
    static constexpr float TIME_UNKNOWN = -1.0f;

    enum class AudioState { ERROR = -1, INITIALIZING = 0, PLAYING = 1, PAUSED = 2 };

    // Called when a sound ends on its own (not when it is stopped).
    using FinishCallback = std::function<void(int audioId, const std::string& file)>;

    // Starts the file; the id, or INVALID_AUDIO_ID when the file does not exist (logged).
    static int play(const std::string& file, bool loop = false, float volume = 1.0f);
    // The same at the raw volume, not subject to the global factor.
    static int playRaw(const std::string& file, bool loop = false, float volume = 1.0f);

    static void stop(int audioId);
    static void pause(int audioId);
    static void resume(int audioId);
    static void stopAll();
    static void pauseAll();
    static void resumeAll();
    // Every sound but the given one(s).
    static void stopAllExcept(int audioId);
    static void stopAllExcept(const std::vector<int>& audioIds);
    static void pauseAllExcept(int audioId);
    static void pauseAllExcept(const std::vector<int>& audioIds);
    static void resumeAllExcept(int audioId);
    static void resumeAllExcept(const std::vector<int>& audioIds);

    static AudioState getState(int audioId);

    // Sets the sound's own volume; applyFactor false sets the raw volume (effective = own).
    static void setVolume(int audioId, float volume, bool applyFactor = true);
    // The own volume as last set; 0 for an unknown id.
    static float getVolume(int audioId);
    // The volume heard; 0 for an unknown id.
    static float getEffectiveVolume(int audioId);

    // Sets the global factor (clamped to 0..1) for sounds started later. With applyNow, also
    // sets every playing or paused sound except exceptId to its own volume × factor.
    static void setVolumeFactor(float factor, bool applyNow = false, int exceptId = INVALID_AUDIO_ID);
    static float getVolumeFactor();

    // The file's duration in seconds (TIME_UNKNOWN when it has none), and how far the sound
    // has played.
    static float getDuration(int audioId);
    static float getCurrentTime(int audioId);
    static void setFinishCallback(int audioId, FinishCallback callback);

    // Loads a file ahead of playing; false when it does not exist (logged).
    static bool preload(const std::string& file);
    static bool isPreloaded(const std::string& file);
    // Stops the file's sounds and forgets it.
    static void uncache(const std::string& file);
    static void uncacheAll();

    // Once per frame, from the director.
    static void update();

    // The simulation: how long the file plays, for its sounds now playing and later ones
    // (0 or less: endless, the default).
    static void setFileDuration(const std::string& file, float seconds);
    // One line per command (queries are not recorded), e.g. "play sfx/click.mp3 0 0.5 = 3", "setVolumeFactor 0 except 1",
    // "pauseAllExcept 3,7"; also "end 3" when a sound ends on its own.
    static std::vector<std::string> calls();
    static void clearCalls();
    // Forgets every sound, duration, preload, callback and call; factor 1, ids from 1 again
    // (a fresh process, for tests).
    static void reset();
};

}  // namespace engine
