#pragma once
// The nail scene's shared object for both editors. For now only its flag that the new/old
// goods map of the player changed: first gains set it, and the schedule manager's 10 s tick
// writes the new-item marker file while it is set and then clears it.
class CommonInNail {
public:
    inline static bool HadNewContent = false;
};
