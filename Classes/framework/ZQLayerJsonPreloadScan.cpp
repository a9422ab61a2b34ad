#include "framework/ZQLayerJsonPreload.h"

// The scans of the two layout formats come with their readers; until then a layout request
// finds nothing to load and completes on its own.
void ZQLayerJsonPreload::parseJson(const std::string&, PreloadJsonResourceInfo*) {}
