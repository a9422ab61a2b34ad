#pragma once
// The engine's one count of background work in flight.
//
// Every job handed to a thread other than the main one (an HTTP transfer, a layout preload's
// worker step, a picture decode of the texture cache's loader, a download, a file the game
// reads on a thread of its own) counts from when it is taken until its result has been posted
// to the main thread (runOnMainThread, or a queue the main thread polls) or the job is given
// up. So a count of 0 means that nothing started will arrive later than the next frame's drain:
// a shell that waits for 0 before every frame (the host) sees every reply and every decoded
// picture in the frame after the one that asked, however fast the machine or the wire.
//
// begin() and end() pair up per job; end() is called after the post, never before it. Any
// thread.
#include <chrono>

namespace engine {
namespace background_work {

void begin();
// One job fewer; an end without its begin is ignored (the count never goes below 0).
void end();
// Jobs begun and not ended.
int inFlight();
// Waits (wall time, in short sleeps) until no job is in flight; false when the bound passed
// first.
bool awaitNone(std::chrono::milliseconds bound);

}  // namespace background_work
}  // namespace engine
