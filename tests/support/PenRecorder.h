#pragma once
// A brush sprite that records every stamp it draws (position, rotation, colour, scale) and
// then draws as usual; the stamp sprites a pen's pool makes from it record into the same log.
#include "framework/paint/ZQPen.h"

#include "engine/base/Types.h"
#include "engine/math/Vec.h"

#include <memory>
#include <vector>

namespace salon_test {

struct Stamp {
    engine::Vec2 position;
    float rotation = 0;
    engine::Color3B color;
    float scale = 1;
};

using StampLog = std::shared_ptr<std::vector<Stamp>>;

class RecordingPenSprite : public ZQPenSprite {
public:
    static RecordingPenSprite* create(engine::Texture2D* texture, const StampLog& log);
    ZQPenSprite* newStampSprite() const override;
    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;

private:
    StampLog _log;
};

// A pen on a recording sprite of a size x size brush of one colour; the stamps go to log.
ZQPen* newRecordingPen(const StampLog& log, int size = 4, const engine::Color4B& color = engine::Color4B(255, 0, 0, 255));
// The stamp positions, in order.
std::vector<engine::Vec2> stampPositions(const std::vector<Stamp>& stamps);

}  // namespace salon_test
