#pragma once
// Fixture of the framework utilities' tests: a fresh engine (EngineTest), a temporary writable
// folder with fresh stored settings, the default Java shell with an empty call record, a fresh
// audio engine, and the utilities' bridge and sound state back to rest (no handler, no
// music, no effects, both switches on).
#include "support/EngineFixture.h"
#include "support/TempDir.h"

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

private:
    static void restUtilities();
    std::string _previousWritable;
};

}  // namespace salon_test
