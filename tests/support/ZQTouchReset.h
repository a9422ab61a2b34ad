#pragma once
// Puts the framework's shared moving-touch id (ZQBase::globalMovingTouchId) back to none when
// made and when destroyed, so that a test that ends in the middle of a touch cannot block
// the touches of the next one. A member of the fixtures of touchable framework nodes.
namespace salon_test {

struct ZQTouchReset {
    ZQTouchReset();
    ~ZQTouchReset();
    ZQTouchReset(const ZQTouchReset&) = delete;
    ZQTouchReset& operator=(const ZQTouchReset&) = delete;
};

}  // namespace salon_test
