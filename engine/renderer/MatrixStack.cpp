/*
 * Keeps one vector of matrices per stack type, its back being the top. Calls go through stack(),
 * so the main-thread assert covers them; each vector holds at least one entry, which lets back()
 * be read without an emptiness check.
 */
#include "engine/renderer/MatrixStack.h"

#include "engine/base/Macros.h"
#include "engine/platform/Log.h"

#include <vector>

namespace engine {
namespace matrix_stack {

namespace {
std::vector<Mat4>& stack(MatrixStackType type) {
    static std::vector<Mat4> modelView(1);
    static std::vector<Mat4> projection(1);
    ENGINE_ASSERT_MAIN_THREAD();
    return type == MatrixStackType::MODELVIEW ? modelView : projection;
}
}  // namespace

void push(MatrixStackType type) {
    auto& s = stack(type);
    s.push_back(s.back());
}

// A lone entry stays: after two pushes the depth is 3, two pops bring it to 1, a third only logs.
void pop(MatrixStackType type) {
    auto& s = stack(type);
    if (s.size() <= 1) {
        log::error("matrix stack: pop of the last entry refused");
        return;
    }
    s.pop_back();
}

void load(MatrixStackType type, const Mat4& matrix) { stack(type).back() = matrix; }

void loadIdentity(MatrixStackType type) { stack(type).back() = Mat4::IDENTITY; }

void multiply(MatrixStackType type, const Mat4& matrix) {
    Mat4& top = stack(type).back();
    top = top * matrix;
}

// The reference points into the vector, so a later push() on that stack may invalidate it.
const Mat4& top(MatrixStackType type) { return stack(type).back(); }

size_t depth(MatrixStackType type) { return stack(type).size(); }

void reset() {
    for (MatrixStackType type : {MatrixStackType::MODELVIEW, MatrixStackType::PROJECTION}) stack(type).assign(1, Mat4());
}

}  // namespace matrix_stack
}  // namespace engine
