/*
 * Surrounds each test with the utilities' reset outside and the GL reset and checks inside.
 */
#include "support/GLUtilsFixture.h"

#include "engine/renderer/Renderer.h"

namespace salon_test {

void GLUtilsTest::SetUp() {
    UtilsTest::SetUp();
    GLTest::resetGLState();
}

void GLUtilsTest::TearDown() {
    engine::Renderer::current()->render();
    GLTest::checkGLState();
    UtilsTest::TearDown();
}

}  // namespace salon_test
