#pragma once
// Fixture of the shop's and the studio's screen tests: the bar fixture (fresh story, tutorial
// and purchase state, the first-entry pop-ups over) with a fresh item model, the sample pack's
// shop rows, helpers that enter the shop or the studio hub with an entry record, count the views
// of a type on the running scene, tap a node and call a node's click with a touch at a point.
#include "support/BarFixture.h"

#include "PBase.h"
#include "data/GameData.h"
#include "data/ItemModel.h"
#include "data/Singleton.h"
#include "framework/touch/ZQBase.h"
#include "framework/touch/ZQTouchEvent.h"

#include "engine/base/RefPtr.h"
#include "engine/events/Touch.h"
#include "engine/network/FakeHttpTransport.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

namespace salon_test {

class ShopTest : public BarTest {
protected:
    void SetUp() override {
        BarTest::SetUp();
        morvaxen::Singleton<ItemModel>::getInstance() = std::make_shared<ItemModel>();
    }
    void TearDown() override {
        BarTest::TearDown();
        morvaxen::Singleton<ItemModel>::getInstance() = std::make_shared<ItemModel>();
    }

    static ItemModel& items() { return *morvaxen::Singleton<ItemModel>::getInstance(); }
    // The node's click as the framework gives it, with a touch at the world point.
    static void clickWithTouchAt(engine::Node* node, const engine::Vec2& world) {
        ZQBase* base = ZQBase::convertToZQBase(node);
        if (!base) return;
        engine::RefPtr<engine::Touch> touch(new engine::Touch());
        touch->release();
        touch->setTouchInfo(0, world, world);
        ZQTouchEvent event;
        event.touch = touch.get();
        event.base = base;
        base->doEventClick(node, &event);
    }
    // The commands sent so far, by name, in order.
    std::vector<std::string> commandsSent() const {
        std::vector<std::string> names;
        for (const auto& transfer : _http->sent()) names.push_back(transfer.url.substr(transfer.url.rfind('/') + 1));
        return names;
    }
};

}  // namespace salon_test
