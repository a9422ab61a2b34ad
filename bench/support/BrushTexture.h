#pragma once
// A soft round brush texture for the drawing benchmarks.
#include "engine/base/RefPtr.h"
#include "engine/renderer/Texture2D.h"

namespace salon_bench {

// size x size pixels, premultiplied, opaque in the middle and fading to nothing at the edge.
engine::RefPtr<engine::Texture2D> softRoundBrush(int size);

}  // namespace salon_bench
