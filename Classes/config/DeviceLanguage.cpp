/*
 * Holds one process-wide number that the setter replaces without checking its range.
 */
#include "config/DeviceLanguage.h"

namespace {
int g_deviceLanguage = 0;
}

int deviceLanguageNumber() { return g_deviceLanguage; }
void setDeviceLanguageNumber(int number) { g_deviceLanguage = number; }
