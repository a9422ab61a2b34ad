#pragma once
// GL tests: a fixture that makes the process's GL context current once, and pixel probes.
//
// GLTest::SetUpTestSuite creates the context on the first use in the process (the start-up
// log lines are kept: startupLog()). Each test starts with the GL state cache and the
// matrix stacks reset, and fails when GL was called off the main thread or left an error.
//
// Images here are read top-down: pixelAt(image, 0, 0) is the top-left pixel.
#include "engine/base/Types.h"
#include "engine/platform/Log.h"
#include "engine/renderer/Image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace salon_test {

class GLTest : public ::testing::Test {
public:
    static void SetUpTestSuite();
    // The log lines written while the context was created.
    static const std::vector<engine::LogEntry>& startupLog();

protected:
    void SetUp() override;
    void TearDown() override;
};

engine::Color4B pixelAt(const engine::Image& image, int x, int y);

// Each channel within tolerance (llvmpipe rounds a little differently from exact maths).
::testing::AssertionResult pixelNear(const engine::Image& image, int x, int y, const engine::Color4B& expected,
                                     int tolerance = 2);
::testing::AssertionResult colorNear(const engine::Color4B& actual, const engine::Color4B& expected, int tolerance = 2);
::testing::AssertionResult imagesNear(const engine::Image& actual, const engine::Image& expected, int tolerance = 2);

// Compares with the PNG under tests/data/ (relative path); with SALON_UPDATE_GOLDENS=1 in
// the environment it writes the golden instead.
::testing::AssertionResult matchesGolden(const engine::Image& image, const std::string& relativePath,
                                         int tolerance = 2);

// A solid RGBA image (autoreleased is not used: the caller owns the returned reference).
engine::Image* newSolidImage(int width, int height, const engine::Color4B& color);

std::string testDataPath(const std::string& relativePath);

// A fresh folder under /tmp, removed with the object.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return _path; }
    std::string file(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};

}  // namespace salon_test
