#pragma once
// Fixture of the framework utilities' tests: a fresh engine (EngineTest), a temporary writable
// folder with fresh stored settings, the default Java shell with an empty call record, a fresh
// audio engine, and the utilities' bridge and sound state back to rest (no handler, no
// music, no effects, both switches on).
//
// The utilities keep click times and reward times for the life of the process, on the
// monotonic clock, which the engine reset puts back to 0. So that tests run in one process
// do not see each other's clicks, every test starts at a monotonic time one hour later than
// the previous one; measure time from _startMs rather than from 0.
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include <cstdint>
#include <string>
#include <vector>

namespace salon_test {

class UtilsTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The texts sent to the shell with the action code, in order.
    static std::vector<std::string> sent(int action);
    // The shell answers through the native entry, inside its own call (as the Java side does).
    static void answerNow(int value, const std::string& data, int action);
    // A (silent) sound file in the writable folder; its full path.
    std::string soundFile(const std::string& name) const { return _writable.writeFile("sounds/" + name, "RIFF"); }

    TempDir _writable;
    int64_t _startMs = 0;  // the monotonic time when the test started

private:
    static void restUtilities();
    std::string _previousWritable;
};

}  // namespace salon_test
