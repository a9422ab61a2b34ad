#pragma once
// The OpenGL ES 2 headers of the engine, and the rule that goes with them: every GL call
// runs on the main thread, where the context is current.
//
// gl::checkThread(what) guards the engine's GL entry points (object creation, uploads,
// rendering, state changes). Off the main thread it logs an error naming the call, counts
// the violation and returns false; the caller then does nothing. Tests read the count.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstddef>

namespace engine {
namespace gl {

bool checkThread(const char* what);
// Number of GL calls attempted off the main thread since the start (or the last reset).
size_t offThreadCallCount();
void resetOffThreadCallCount();

// Logs and clears pending GL errors; returns true when there was none.
bool checkError(const char* where);
// Clears errors left by earlier calls (logged as such), so that a check after the call
// that follows reports only that call's own errors.
void discardErrors(const char* before);

}  // namespace gl
}  // namespace engine
