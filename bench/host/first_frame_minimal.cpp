// The reference of the start-up benchmark: the least a process must do before its first frame
// is drawn. It makes the same EGL context as the game, compiles the same built-in programs,
// uploads the shell's launch picture and draws it as one textured quad into a 720 x 1280
// framebuffer; once the driver has finished, it prints "first frame drawn at <ns>"
// (CLOCK_MONOTONIC), as the host does with --frame-times, and exits.
//
//   first_frame_minimal RESOURCES_DIR
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/math/Mat4.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/FrameBuffer.h"
#include "engine/renderer/GLContext.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/Texture2D.h"

#include <cstdio>
#include <ctime>

using namespace engine;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: first_frame_minimal RESOURCES_DIR\n");
        return 2;
    }
    FileUtils::getInstance()->setResourceRoot(argv[1]);
    if (!GLContext::getInstance()) return 1;
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgramCache::SHADER_POSITION_TEXTURE_COLOR_NO_MVP);
    RefPtr<Image> picture = RefPtr<Image>::adopt(new Image());
    if (!program || !picture->initWithImageFile("shell/launch.png")) return 1;
    RefPtr<Texture2D> texture = RefPtr<Texture2D>::adopt(new Texture2D());
    if (!texture->initWithImage(picture.get())) return 1;
    RefPtr<FrameBuffer> target = FrameBuffer::create(720, 1280, FrameBuffer::DepthStencil::NONE);
    if (!target) return 1;

    const Color4B white(255, 255, 255, 255);
    const V3F_C4B_T2F vertices[4] = {{Vec3(0, 0, 0), white, Tex2F(0, 1)},
                                     {Vec3(720, 0, 0), white, Tex2F(1, 1)},
                                     {Vec3(0, 1280, 0), white, Tex2F(0, 0)},
                                     {Vec3(720, 1280, 0), white, Tex2F(1, 0)}};
    const Mat4 projection = Mat4::createOrthographicOffCenter(0, 720, 0, 1280, -1024, 1024);
    glBindFramebuffer(GL_FRAMEBUFFER, target->getFBO());
    glViewport(0, 0, 720, 1280);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program->getProgram());
    glUniformMatrix4fv(program->getUniformLocation("u_projection"), 1, GL_FALSE, projection.m);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture->getName());
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STATIC_DRAW);
    for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B_T2F), reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V3F_C4B_T2F), reinterpret_cast<void*>(12));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B_T2F), reinterpret_cast<void*>(16));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    gl::finish();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("first frame drawn at %lld ns\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
    glDeleteBuffers(1, &buffer);
    return 0;
}
