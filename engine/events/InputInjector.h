#pragma once
// Input as the device would give it, for tests and the host: touches by id, in design units
// or in frame pixels, several at once, and keys. Each call goes through the director's view
// and dispatcher at once, on the main thread.
#include "engine/events/Event.h"
#include "engine/math/Vec.h"

#include <string>
#include <vector>

namespace engine {
namespace input {

enum class Units { DESIGN, PIXELS };

struct TouchPoint {
    int id;
    Vec2 point;
};

void touchesBegan(const std::vector<TouchPoint>& touches, Units units = Units::DESIGN);
void touchesMoved(const std::vector<TouchPoint>& touches, Units units = Units::DESIGN);
void touchesEnded(const std::vector<TouchPoint>& touches, Units units = Units::DESIGN);
void touchesCancelled(const std::vector<TouchPoint>& touches, Units units = Units::DESIGN);

inline void touchBegan(int id, const Vec2& point, Units units = Units::DESIGN) { touchesBegan({{id, point}}, units); }
inline void touchMoved(int id, const Vec2& point, Units units = Units::DESIGN) { touchesMoved({{id, point}}, units); }
inline void touchEnded(int id, const Vec2& point, Units units = Units::DESIGN) { touchesEnded({{id, point}}, units); }
inline void touchCancelled(int id, const Vec2& point, Units units = Units::DESIGN) {
    touchesCancelled({{id, point}}, units);
}
// Began and ended at one point.
void tap(int id, const Vec2& point, Units units = Units::DESIGN);

void keyPressed(EventKeyboard::KeyCode key);
void keyReleased(EventKeyboard::KeyCode key);
// Pressed, then released.
void keyPress(EventKeyboard::KeyCode key);

// The platform keyboard's text for the focused text field (engine::TextField); false (logged)
// when no field has the focus or nothing of the text was taken.
bool text(const std::string& typed);
// The keyboard's delete key for the focused field.
void deleteBackward();

}  // namespace input
}  // namespace engine
