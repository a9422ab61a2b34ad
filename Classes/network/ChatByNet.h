#pragma once
// The game-server client of the running game: the one way the models and scenes send a
// server command, and the fixed senders of the sign-in flow, the social bind, the mail poll
// and the energy sync.
//
//   engine::ValueMap params{{"age", engine::Value(age)}};
//   morvaxen::Singleton<ChatByNet>::getInstance()->sendMessage("questionnaire", params,
//       [](int code, void* data) { ... }, true, NetworkData(), true);
//
// The callback gets the result code (0 success; -1 a client-side failure: no answer, an HTTP
// error, an unreadable reply, a missing "rt"; other values server codes) and an untyped
// pointer to the reply's parsed "data" object (an engine::JsonNode*, valid only during the
// callback; null without one). It runs at most once per request, on the main thread, and not
// at all for a maintenance notice outside the login scene (999) or a forced upgrade (700).
//
// Requests are not serialised: each is posted at once (base URL, "/", command), several may
// be outstanding and their replies come back in any order. Main thread only.
#include "framework/utils/MorvaxenSingleton.h"
#include "network/NetworkHelper.h"
#include "network/NetworkMsgQueue.h"

#include "engine/base/Value.h"

#include <string>
#include <vector>

struct FacebookPersonalMsg;

class ChatByNet : public NetworkHelper, public NetworkMsgQueue, public morvaxen::Singleton<ChatByNet> {
public:
    using Callback = NetworkHelper::Callback;

    ChatByNet() = default;
    ~ChatByNet() override;

    // The update checker's forced version, "_", its resource version ("_" alone before the
    // version check has read them).
    std::string getApplicationVersionNumber() override;

    // Sends one command. With showLoading the busy layer shows until the last request that
    // showed it is answered. With addCode the user code goes in as "code"; with
    // options.addTranid a transaction id "tranid" (server start time, "-", a run-wide
    // counter); neither overwrites a member already in params, and both stay in params. The
    // envelope carries the login token; "tm" is 0 with options.zeroTime.
    //
    // A request whose answer is lost offers the reconnect dialog; its button sends the same
    // command again (same "code" and "tranid", a new "tm", the token of that moment). The
    // retry is a new request: the callback may get -1 for the lost one and later 0 for the
    // retry.
    void sendMessage(const std::string& command, engine::ValueMap& params, const Callback& callback, bool showLoading,
                     NetworkData options, bool addCode);

    // The fixed senders: no busy layer, no "tranid"; fields, token, "tm" and tip as each
    // command needs (the sign-in commands show no error tip).
    void getAToken(const Callback& callback);
    void regist(int atoken, const Callback& callback);
    void login(int atoken, const Callback& callback);
    void initSave(int code, const Callback& callback);
    void getSave(const Callback& callback);
    // Always to the built-in address, whatever the current base URL.
    void getAddr(const Callback& callback);
    void checkVersion(const Callback& callback);
    void getUpgradeInfo(const std::string& serverUrl, const std::string& server, const Callback& callback);
    void fbLogin(const FacebookPersonalMsg& account, const Callback& callback);
    // Offers the reconnect dialog on a lost answer, sending "bindfb" again.
    void fbBind(const FacebookPersonalMsg& account, const Callback& callback);
    void getMailListReq(int lastNotifyId, int lastMailId, int lastComId, const Callback& callback);
    void sendUpdatestamin(const Callback& callback);
    void GMController(int item, int quantity, const Callback& callback);
    void rename(const std::string& name, const Callback& callback);
    void getRewardList(const Callback& callback);
    void changeSkin(int skin, const Callback& callback);
    void fbUnbind(const FacebookPersonalMsg& account, const Callback& callback);
    void getMailDetailReq(int id, int type, const Callback& callback);
    void getMailRewardReq(int id, int type, const Callback& callback);
    void saveNewGuideId(int guideId, const Callback& callback);
    void getTaskSchedule(const Callback& callback);
    void finishTaskByMoney(int mbType, int tid, int conId, const Callback& callback);
    void setTaskIsNotNew(int mbType, int tid, const Callback& callback);
    void setOpenState(int type, const Callback& callback);

    // Send nothing and never call back.
    void buyThing(const std::vector<std::string>& ids, const Callback& callback);
    void signedAndGetGift(const Callback& callback);

    // The transaction counter: ids made so far in this run.
    static int transactionCount();

private:
    struct Fixed {
        const char* command;
        bool token;
        bool zeroTime;
        bool tip;
        bool optionA;
    };
    // Builds, enciphers and posts one fixed command; the URL is base + "/" + command unless given.
    void sendFixed(const Fixed& fixed, const engine::ValueMap& params, const Callback& callback,
                   const std::string& url = std::string(), std::function<void()> retry = nullptr);
    int userCode() const;
};
