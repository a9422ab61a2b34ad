#pragma once
// One finger on the screen: its id, its location in design units (y up) and in the view
// (frame pixels, y down), with the previous and the start locations.
//
// Touches are copyable: a copy is a new, independent object with the same values (count 1,
// not autoreleased), so code can keep or replay a touch after the finger lifted.
#include "engine/base/Ref.h"
#include "engine/math/Vec.h"

namespace engine {

class Touch : public Ref {
public:
    Touch() = default;
    Touch(const Touch& other) : Ref() { copyFrom(other); }
    Touch& operator=(const Touch& other) {
        if (this != &other) copyFrom(other);
        return *this;
    }

    int getID() const { return _id; }
    Vec2 getLocation() const { return _location; }
    Vec2 getPreviousLocation() const { return _previousLocation; }
    Vec2 getStartLocation() const { return _startLocation; }
    Vec2 getDelta() const { return _location - _previousLocation; }
    Vec2 getLocationInView() const { return _locationInView; }
    Vec2 getPreviousLocationInView() const { return _previousLocationInView; }
    Vec2 getStartLocationInView() const { return _startLocationInView; }

    // A new position of the finger; the first call also sets the start and the previous
    // location.
    void setTouchInfo(int id, const Vec2& locationInView, const Vec2& location) {
        _id = id;
        _previousLocation = _location;
        _previousLocationInView = _locationInView;
        _location = location;
        _locationInView = locationInView;
        if (!_started) {
            _started = true;
            _startLocation = _previousLocation = location;
            _startLocationInView = _previousLocationInView = locationInView;
        }
    }

private:
    void copyFrom(const Touch& other) {
        _id = other._id;
        _started = other._started;
        _location = other._location;
        _previousLocation = other._previousLocation;
        _startLocation = other._startLocation;
        _locationInView = other._locationInView;
        _previousLocationInView = other._previousLocationInView;
        _startLocationInView = other._startLocationInView;
    }

    int _id = 0;
    bool _started = false;
    Vec2 _location, _previousLocation, _startLocation;
    Vec2 _locationInView, _previousLocationInView, _startLocationInView;
};

}  // namespace engine
