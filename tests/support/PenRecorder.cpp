/*
 * Records the state of a brush sprite at each draw call, then lets the normal drawing go on. The
 * log is shared by the test, the first sprite and the copies made through newStampSprite(), so it
 * gathers all their stamps in drawing order.
 */
#include "support/PenRecorder.h"

#include "support/GLTest.h"

namespace salon_test {

RecordingPenSprite* RecordingPenSprite::create(engine::Texture2D* texture, const StampLog& log) {
    RecordingPenSprite* sprite =
        engine::createWithInit<RecordingPenSprite>([&](RecordingPenSprite* s) { return s->initWithTexture(texture); });
    if (!sprite) return nullptr;
    sprite->useDirectProgramIfNeeded();
    // draw() dereferences the log unchecked, so callers must pass a non-null one.
    sprite->_log = log;
    return sprite;
}

// Overridden so that copies are recording sprites too, with the same texture and log.
ZQPenSprite* RecordingPenSprite::newStampSprite() const { return create(getTexture(), _log); }

void RecordingPenSprite::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) {
    _log->push_back(Stamp{getPosition(), getRotation(), getColor(), getScale()});
    ZQPenSprite::draw(renderer, transform, flags);
}

ZQPen* newRecordingPen(const StampLog& log, int size, const engine::Color4B& color) {
    engine::RefPtr<engine::Texture2D> texture = newSolidTexture(color, size, size);
    return ZQPen::createWithSprite(RecordingPenSprite::create(texture.get(), log));
}

std::vector<engine::Vec2> stampPositions(const std::vector<Stamp>& stamps) {
    std::vector<engine::Vec2> positions;
    for (const Stamp& stamp : stamps) positions.push_back(stamp.position);
    return positions;
}

}  // namespace salon_test
