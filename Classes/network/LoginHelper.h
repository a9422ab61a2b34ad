#pragma once
// The account request client (nothing in the game creates it): fourteen account commands
// to the account service's base (NetworkHelper::s_server), three device ids on the sign-in
// commands, each request listed in the queue and its answer delivered through it. Its own
// reply handling shows no busy layer, dialog or tip; 999 becomes "kxServerMaintenance" (the
// message, "|||" and the url when there is one) and 700 "kxServerLogout" ("Force Upgrade"),
// neither calling back. Its "AVS:" line is the transport base's "0.9.600".
//
// destroyInstance() cancels every request still listed, so no handler runs on the freed
// client. Main thread only (the queue's locks allow other threads).
#include "network/NetworkHelper.h"
#include "network/NetworkMsgQueue.h"

#include "engine/base/Value.h"

#include <string>
#include <vector>

class LoginHelper : public NetworkHelper, public NetworkMsgQueue {
public:
    using Callback = NetworkHelper::Callback;

    static LoginHelper* getInstance();
    static void destroyInstance();

    ~LoginHelper() override;

    // Bridge actions 67, 66; 105 else 112, with every "-" removed.
    static std::string getUDID();
    static std::string getMac();
    static std::string getIFA();
    // "udid", "mac", "ifa", none overwriting.
    static void appendDeviceInfo(engine::ValueMap& params);
    // "[" items joined by ", " "]", copied unquoted.
    static std::string printStringVectorToJsonArray(const std::vector<std::string>& list);

    void checkVersion(const Callback& callback);
    void getSeverUrlReq(const Callback& callback);
    void checkAccount(const std::string& deviceId, const Callback& callback);
    void validateOstrelAccount(const std::string& account, const Callback& callback);
    void bindOstrelAccount(const std::string& account, const std::string& password, const Callback& callback);
    void changeOstrelAccount(const std::string& account, const std::string& password, const Callback& callback);
    void getPreToken(const Callback& callback);
    void registerAppUser(const Callback& callback);
    void loginAppUser(const Callback& callback);
    void registerOstrelUser(const std::string& account, const std::string& password, const Callback& callback);
    void loginOstrelUser(const std::string& account, const std::string& password, const Callback& callback);
    void createAndBindOstrelAccount(const std::string& account, const std::string& password, const Callback& callback);
    void createAndChangeOstrelAccount(const std::string& account, const std::string& password, const Callback& callback);
    void updatePassword(const std::string& account, const std::string& oldPassword, const std::string& newPassword,
                        const Callback& callback);

    void sendRequest(const std::string& url, const ResponseHandler& handler, const std::vector<std::string>& headerLines,
                     const std::string& body, bool autoList) override;
    void defaultHttpCallback(engine::HttpClient* client, engine::HttpResponse* response, const Callback& callback,
                             const NetworkData& options, bool autoList) override;

private:
    LoginHelper();
    void send(const std::string& path, engine::ValueMap params, bool token, bool device, const Callback& callback,
              const std::string& base);

    static LoginHelper* s_instance;
};
