#pragma once
// The model-view and projection matrix stacks (main thread).
//
// Nodes pass their transforms to visit() and draw() explicitly; the stacks serve code that
// draws through programs' built-in uniforms: GLProgram::setUniformsForBuiltins() takes the
// projection from the top of the projection stack and, without an explicit transform, the
// model-view from the top of the model-view stack. The director loads the 2D projection;
// render targets push their own projection while they are bound and pop it afterwards.
// Each stack starts with one identity entry, and popping the last entry is refused.
#include "engine/math/Mat4.h"

#include <cstddef>

namespace engine {

enum class MatrixStackType { MODELVIEW, PROJECTION };

namespace matrix_stack {

void push(MatrixStackType type);
void pop(MatrixStackType type);
void load(MatrixStackType type, const Mat4& matrix);
void loadIdentity(MatrixStackType type);
// top = top * matrix
void multiply(MatrixStackType type, const Mat4& matrix);
const Mat4& top(MatrixStackType type);
size_t depth(MatrixStackType type);
// Back to one identity entry on both stacks.
void reset();

}  // namespace matrix_stack
}  // namespace engine
