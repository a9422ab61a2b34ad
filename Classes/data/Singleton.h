#pragma once
// Kept so that code written against the old place still builds: morvaxen::Singleton now lives
// in framework/utils/MorvaxenSingleton.h, below every layer that uses it; include that.
#include "framework/utils/MorvaxenSingleton.h"
