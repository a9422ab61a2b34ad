// The save the login scene downloads: parsed as the server's answer is, then loaded into
// the player state (owned goods, used items, app flags, the summary) and its goods changed
// with the same object as a server "rewards" and "costs" would be.
#include "data/GameData.h"
#include "sdks/appsflyer/AppsflyerHelper.h"
#include "sdks/quillmere/QuillmereHelper.h"
#include "support/FuzzSupport.h"

#include "engine/data/JsonTree.h"

#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::setUp(salon_fuzz::Needs::Engine);
    salon_fuzz::QuietLog quiet;
    std::unique_ptr<engine::JsonTree> tree =
        engine::JsonTree::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz save");
    if (!tree) return 0;
    GameData state;
    const engine::JsonNode save = tree->root();
    state.initOwnGoods(save);
    state.initPlayerData(save.item("summary"));
    if (state.getSystemData().buyEnergyCount < 1) std::abort();
    state.changeOwnGoods(save.item("items"), false);
    state.changeOwnGoods(save.item("items"), true);
    (void)state.getNewLevelAndExp(save.getInt("gain"), -1);
    (void)state.getOldLevelAndExp(save.getInt("gain"), save.getInt("from", -1));
    state.setUrl(save.getString("addr"));
    const std::string& url = state.getSystemData().getUrl();
    if (url.compare(0, 7, "http://") != 0 && url.compare(0, 8, "https://") != 0) std::abort();
    // The tracking records would grow with every input.
    QuillmereHelper::clearRecordedCalls();
    AppsflyerHelper::clearRecordedEvents();
    return 0;
}
