#pragma once
// The player's system record: for now the server clock and timed jobs (ScheduleManager),
// which it creates at construction and holds for its whole life.
#include "game/manager/ScheduleManager.h"

#include "engine/base/RefPtr.h"

class SystemData {
public:
    SystemData();
    SystemData(const SystemData&) = delete;
    SystemData& operator=(const SystemData&) = delete;

    ScheduleManager* getScheduleManager() const { return _scheduleManager.get(); }

private:
    engine::RefPtr<ScheduleManager> _scheduleManager;
};
