#pragma once
// A tip that a scene shows in its queue of alert tips (PBase::addAlertTip): the scene asks
// it to show itself and hands it the function to run once it is done, which shows the next
// tip of the queue. No screen of the game makes one; the queue is there for screens that want
// it.
#include "framework/widgets/ZQLayer.h"

#include <functional>

class AlertTipBase : public ZQLayer {
public:
    using DoneFunction = std::function<void()>;

    ~AlertTipBase() override = default;

    // Shows the tip; onDone runs once when the tip is done (it may run at once).
    virtual void showTip(const DoneFunction& onDone) = 0;
};
