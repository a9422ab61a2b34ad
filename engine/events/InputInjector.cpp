/*
 * Turns synthetic touches, keys and typed text into the calls that real input would cause. Touch
 * functions pick a view handler and share one path that converts points to pixels and splits them
 * into parallel arrays. Keys become events sent straight to the dispatcher, while text and
 * deletion go to the focused field and pass neither view nor dispatcher.
 */
#include "engine/events/InputInjector.h"

#include "engine/events/EventDispatcher.h"
#include "engine/nodes/TextField.h"
#include "engine/platform/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/View.h"

namespace engine {
namespace input {

namespace {

using Handler = void (View::*)(int, const int[], const float[], const float[]);

// A missing view is logged and the touches are dropped. An empty list still calls the handler,
// with a count of 0.
void inject(Handler handler, const std::vector<TouchPoint>& touches, Units units) {
    View* view = Director::getInstance()->getOpenGLView();
    if (!view) {
        log::error("input: no view to take touches");
        return;
    }
    std::vector<int> ids;
    std::vector<float> xs, ys;
    for (const TouchPoint& touch : touches) {
        const Vec2 pixels = units == Units::PIXELS ? touch.point : view->convertDesignToPixels(touch.point);
        // The three arrays are filled together, so index i describes one touch in all of them and
        // the caller's order is kept.
        ids.push_back(touch.id);
        xs.push_back(pixels.x);
        ys.push_back(pixels.y);
    }
    (view->*handler)(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
}

void dispatchKey(EventKeyboard::KeyCode key, bool pressed) {
    // The event lives on the stack, so its address is good only until dispatchEvent returns.
    EventKeyboard event(key, pressed);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

}  // namespace

void touchesBegan(const std::vector<TouchPoint>& touches, Units units) {
    inject(&View::handleTouchesBegin, touches, units);
}

void touchesMoved(const std::vector<TouchPoint>& touches, Units units) {
    inject(&View::handleTouchesMove, touches, units);
}

void touchesEnded(const std::vector<TouchPoint>& touches, Units units) {
    inject(&View::handleTouchesEnd, touches, units);
}

void touchesCancelled(const std::vector<TouchPoint>& touches, Units units) {
    inject(&View::handleTouchesCancel, touches, units);
}

// Both phases run before this returns, with no frame or move between them.
void tap(int id, const Vec2& point, Units units) {
    touchBegan(id, point, units);
    touchEnded(id, point, units);
}

void keyPressed(EventKeyboard::KeyCode key) { dispatchKey(key, true); }

void keyReleased(EventKeyboard::KeyCode key) { dispatchKey(key, false); }

void keyPress(EventKeyboard::KeyCode key) {
    keyPressed(key);
    keyReleased(key);
}

bool text(const std::string& typed) {
    TextField* field = TextField::focused();
    if (!field) {
        log::warn("input: text typed with no text field focused");
        return false;
    }
    return field->insertText(typed);
}

void deleteBackward() {
    // Unlike text, this does nothing and logs nothing when no field is focused.
    if (TextField* field = TextField::focused()) field->deleteBackward();
}

}  // namespace input
}  // namespace engine
