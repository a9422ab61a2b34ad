#pragma once
// The data request client (nothing in the game creates it): twelve save and item commands
// to the account service's base (NetworkHelper::s_server), every one with the token, "code"
// the app-user code (-1; 0 in "getsave"), through the transport base's default reply
// handling with the error tip on and no retry. Three purchase operations send nothing and
// never call back. destroyInstance() cancels what is still in flight. Main thread only.
#include "network/NetworkHelper.h"
#include "network/NetworkMsgQueue.h"

#include "engine/base/Value.h"

#include <string>

class NetworkDataHelper : public NetworkHelper, public NetworkMsgQueue {
public:
    using Callback = NetworkHelper::Callback;

    static NetworkDataHelper* getInstance();
    static void destroyInstance();

    void initSave(const std::string& name, int skin, const Callback& callback);
    void getSave(const Callback& callback);
    void getOnetimeReward(int stage, const Callback& callback);
    void buyItem(int item, const Callback& callback);
    void makeItem(int design, const Callback& callback);
    void makeFreeItem(int design, const Callback& callback);
    void lotteryDraw(int drawId, int drawType, const Callback& callback);
    void tokenBuy(int item, const Callback& callback);
    void tokenSynthesize(const Callback& callback);
    void buyDailyPass(int stage, int type, const Callback& callback);
    void getOutfitReward(int suit, const Callback& callback);
    void dyeingItem(int newItem, int oldItem, const Callback& callback);

    void iapPurchase(const std::string& productId, const engine::ValueMap& params, const Callback& callback);
    void internalPurchase(const std::string& id, int count, const Callback& callback);
    void internalPackagePurchase(const std::string& id, int count, const Callback& callback);

private:
    NetworkDataHelper();
    void send(const std::string& path, const engine::ValueMap& params, const Callback& callback);

    static NetworkDataHelper* s_instance;
};
