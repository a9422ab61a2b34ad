#pragma once
// The developer panel: a full-screen list of every row of the goods table, four cells a row,
// each with the row's icon and the quantity a tap asks the server to grant (10000 for gold
// coins "1001", 100 for every other row). A granted request adds the quantity to the player's
// goods and shows the award pop-up. Only the developer entry of the settings (hidden from
// players) and the host's "developer" command open it.
//
//   GMLayer::showView();   // into the current scene at depth 1; the bar's back button closes it
//
// Layout "game/json/GMuse.json": the scroll layer "center_layer" whose first item is the row
// template with the cells "icon_bg_1" to "icon_bg_4", each holding the sprite "icon" and the
// label "num" (style of the quantity). A layout without a template item lists nothing (logged).
// With no current scene nothing is shown. Main thread only.
#include "framework/widgets/ZQLayer.h"

#include "engine/base/Value.h"

#include <string>

class ZQLayerJsonEx;
class ZQScrollLayer;

class GMLayer : public ZQLayer {
public:
    static constexpr const char* kLayout = "game/json/GMuse.json";
    static constexpr int kCellsPerRow = 4;
    static constexpr int kGoldQuantity = 10000;
    static constexpr int kQuantity = 100;

    static void showView();
    // Null when init fails.
    static GMLayer* create();

    bool init() override;

    // The request of a cell: "gm_addstamina" for energy "1004" ({"addstamina": quantity}),
    // "gm_getlevel" for experience "1003" ({"exp": quantity}), else "gm_getitem" ({"item": the
    // id as a number, "quantity": quantity}); busy layer, user code, the default options.
    static void sendGmRequest(const std::string& goodsId, int quantity);
    struct GmRequest {
        std::string command;
        engine::ValueMap params;
    };
    // The command and fields sendGmRequest sends for a cell.
    static GmRequest requestFor(const std::string& goodsId, int quantity);
    // Code 0: the reward object {goodsId: quantity} (built by the JSON writer, the id escaped)
    // is added to the goods and shown in the award pop-up. Any other code: nothing.
    static void onGmReply(const std::string& goodsId, int quantity, int resultCode);
    // The reward object's text.
    static std::string rewardJson(const std::string& goodsId, int quantity);
    // Replies are handled by onGmReply.
    void onGetItem(int code, void* data);

    ZQScrollLayer* getList() const { return _list; }
    ZQLayerJsonEx* getLayout() const { return _layout; }

private:
    void initSceneJson(const char* file);
    void initView();

    ZQLayerJsonEx* _layout = nullptr;
    ZQScrollLayer* _list = nullptr;
};
