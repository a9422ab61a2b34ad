#pragma once
// The nail-item shop (game number 7). Its entry parameter, when set, is a ShopSceneEntry
// (game/common/SceneEntry.h) read by init(): on entering, an item with an ItemBuy row opens
// its buy dialog (ShopBuyView) when it is unlocked, else its locked note (ShopUnlockView),
// and the item id is then forgotten; the flag is kept and not read. Without a parameter the
// shop opens plainly.
//
// Small form: its layout under the bar with the shop title and the shop entry of the bottom
// menu marked.
#include "PBase.h"

#include <string>

class ZQBase;

class ShopScene : public PBase {
public:
    static constexpr const char* kLayout = "game/json/Nailshop.json";

    static engine::Node* createSceneNode(void* entry);
    static void asyncLoadSceneResource();

    bool init() override;
    void onEnterTransitionDidFinish() override;
    GameNumber getGameNumber() const override { return GameNumber::Shop; }

    ZQBase* getBottomBtn(int index) const;
    ZQBase* getBackBtn() const;
    const std::string& getOfferedItem() const { return _itemId; }
    int getFlag() const { return _flag; }

private:
    std::string _itemId;
    int _flag = 0;
};
