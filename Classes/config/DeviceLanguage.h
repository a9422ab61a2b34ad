#pragma once
// The device's current language as the engine's language number (0 English, 1 Chinese,
// 2 French, 3 Italian, 4 German, 5 Spanish, 6 Dutch, 7 Russian, 8 Korean, 9 Japanese,
// 10 Hungarian, 11 Portuguese, 12 Arabic). Used when no language is stored.
//
// The host has no device language of its own; until the engine's platform layer offers one,
// the number is held here (English unless set).
int deviceLanguageNumber();
void setDeviceLanguageNumber(int number);
