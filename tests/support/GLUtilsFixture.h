#pragma once
// Fixture of framework tests that draw with GL and also use the utilities' state (sounds,
// the shell, the writable folder): UtilsTest with the process's GL context and the GL
// checks of GLTest around every test. TearDown runs the renderer first, so nothing queued
// is left for the next test.
#include "support/GLTest.h"
#include "support/UtilsFixture.h"

namespace salon_test {

class GLUtilsTest : public UtilsTest {
public:
    static void SetUpTestSuite() { GLTest::SetUpTestSuite(); }

protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace salon_test
