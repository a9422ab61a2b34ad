#include "framework/layout/ZQLayerJson1x.h"
#include "framework/layout/ZQLayerJson2x.h"
#include "framework/layout/ZQLayerJsonPreload.h"

// The scans themselves belong to the readers of the two formats (ZQLayerJsonScan.cpp).
void ZQLayerJsonPreload::parseJson(const std::string& file, PreloadJsonResourceInfo* record) {
    const std::unique_ptr<engine::JsonTree> tree = ZQLayerJson::readJsonFromFile(file.c_str());
    if (!tree) return;
    if (ZQLayerJson::isJson1x(tree->root())) {
        ZQLayerJson1x::parseJsonPreloadRoot(record, tree->root(), file);
    } else {
        ZQLayerJson2x::parseJsonPreloadRoot(record, tree->root());
    }
}
