/*
 * Both ends of the object's life store -1, the id meaning no touch.
 */
#include "support/ZQTouchReset.h"

#include "framework/touch/ZQBase.h"

namespace salon_test {

ZQTouchReset::ZQTouchReset() { ZQBase::globalMovingTouchId = -1; }

ZQTouchReset::~ZQTouchReset() { ZQBase::globalMovingTouchId = -1; }

}  // namespace salon_test
