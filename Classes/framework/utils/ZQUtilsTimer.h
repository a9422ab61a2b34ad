#pragma once
// The one scheduler target of the utilities: delayed one-shot jobs, next-frame delivery of the
// Java shell's answers, and the volume fades. Created on first need and kept for the life of
// the process; the reset registry unschedules everything on it and counts jobs from 1 again.
// Main thread only.
#include "engine/base/Ref.h"

#include <functional>
#include <string>

class ZQUtilsTimer : public engine::Ref {
public:
    using Job = std::function<void(float)>;

    // The instance, created when there is none.
    static ZQUtilsTimer* getInstance();
    // Schedules job once on the instance, delay seconds from now.
    static void delayExecute(float delay, const Job& job);

    // Schedules job once, delay seconds from now, under the key "_utilsTimer<n>" (n counts
    // every job from 1); the job receives the elapsed time. Returns the key.
    std::string execute(float delay, const Job& job);
    // Runs onTimer on the next frame; asking again before it ran changes nothing.
    void start();
    // Delivers the Java shell's answers that wait for the next frame.
    void onTimer(float dt);

    // Every-frame schedules on the instance under the caller's key (the volume fades).
    void scheduleEveryFrame(const Job& job, float delay, const std::string& key);
    void unschedule(const std::string& key);

private:
    ZQUtilsTimer() = default;
};
