#pragma once
// Events the dispatcher delivers: touches, keys and custom events by name.
//
// Events live on the caller's stack for the length of one dispatch. A custom event's user
// data is a pointer that is valid only during the dispatch; a listener that needs the data
// later copies it. The typed form (dispatchCustomEvent with a T*, or CustomEventType<T>)
// records the payload's type so that listeners can read it checked with getUserDataAs<T>().
#include "engine/events/Touch.h"

#include <string>
#include <typeinfo>
#include <vector>

namespace engine {

class Node;

class Event {
public:
    enum class Type { TOUCH, KEYBOARD, CUSTOM };

    explicit Event(Type type) : _type(type) {}
    virtual ~Event() = default;

    Type getType() const { return _type; }
    // Stops the delivery to the listeners after the current one.
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }
    // The node of the scene-graph listener being called (null for fixed-priority ones).
    Node* getCurrentTarget() const { return _currentTarget; }
    void setCurrentTarget(Node* node) { _currentTarget = node; }

private:
    Type _type;
    bool _stopped = false;
    Node* _currentTarget = nullptr;
};

class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };

    EventTouch() : Event(Type::TOUCH) {}

    EventCode getEventCode() const { return _eventCode; }
    void setEventCode(EventCode code) { _eventCode = code; }
    const std::vector<Touch*>& getTouches() const { return _touches; }
    void setTouches(const std::vector<Touch*>& touches) { _touches = touches; }

private:
    EventCode _eventCode = EventCode::BEGAN;
    std::vector<Touch*> _touches;
};

class EventKeyboard : public Event {
public:
    // The engine's key codes; the game handles the device back and menu keys.
    enum class KeyCode : int {
        KEY_NONE = 0,
        KEY_BACK = 6,
        KEY_ESCAPE = KEY_BACK,
        KEY_MENU = 18,
    };

    EventKeyboard(KeyCode keyCode, bool isPressed) : Event(Type::KEYBOARD), _keyCode(keyCode), _isPressed(isPressed) {}

    KeyCode getKeyCode() const { return _keyCode; }
    bool isPressed() const { return _isPressed; }

private:
    KeyCode _keyCode;
    bool _isPressed;
};

class EventCustom : public Event {
public:
    explicit EventCustom(std::string eventName) : Event(Type::CUSTOM), _eventName(std::move(eventName)) {}

    const std::string& getEventName() const { return _eventName; }
    void* getUserData() const { return _userData; }
    // Untyped data: getUserDataAs<T>() answers null for it.
    void setUserData(void* data) {
        _userData = data;
        _userDataType = nullptr;
    }
    template <typename T>
    void setTypedUserData(T* data) {
        _userData = const_cast<void*>(static_cast<const void*>(data));
        _userDataType = &typeid(T);
    }
    // The user data when it was dispatched as a T, else null.
    template <typename T>
    T* getUserDataAs() const {
        return _userDataType && *_userDataType == typeid(T) ? static_cast<T*>(_userData) : nullptr;
    }
    const std::type_info* getUserDataType() const { return _userDataType; }

private:
    std::string _eventName;
    void* _userData = nullptr;
    const std::type_info* _userDataType = nullptr;
};

}  // namespace engine
