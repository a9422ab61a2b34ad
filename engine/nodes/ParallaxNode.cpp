/*
 * Keeps one process-wide offset, which the main-thread setter replaces and the getter returns as a
 * live reference.
 */
#include "engine/nodes/ParallaxNode.h"

#include "engine/base/Macros.h"

namespace engine {

namespace {
Vec2 visitOffset;
}

void ParallaxNode::setVisitOffset(const Vec2& offset) {
    ENGINE_ASSERT_MAIN_THREAD();
    visitOffset = offset;
}

const Vec2& ParallaxNode::getVisitOffset() { return visitOffset; }

}  // namespace engine
