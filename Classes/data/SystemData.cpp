#include "data/SystemData.h"

SystemData::SystemData() : _scheduleManager(ScheduleManager::create()) {}
