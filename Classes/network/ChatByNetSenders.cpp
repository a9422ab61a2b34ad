// The fixed senders of the live client: one table row each (command, token, "tm", tip).
#include "network/ChatByNet.h"

#include "data/GameData.h"
#include "data/SystemData.h"
#include "game/manager/FacebookPersonalMsg.h"

namespace {

using engine::Value;
using engine::ValueMap;

// Dereferences the singleton on each call, so values such as the password or the energy are read
// at the moment of sending.
GameData& gameData() { return *morvaxen::Singleton<GameData>::getInstance(); }

}  // namespace

// command, token, zero "tm", error tip, optionA
void ChatByNet::getAToken(const Callback& callback) {
    // The row is positional, in the order of the comment above: four adjacent bools, so swapping
    // two of them still compiles. No parameters are needed here.
    sendFixed({"getatoken", false, false, false, false}, ValueMap{}, callback);
}

void ChatByNet::regist(int atoken, const Callback& callback) {
    // The atoken comes from the caller; nothing here fetches or stores it.
    sendFixed({"aregist", false, false, false, false}, ValueMap{{"atoken", Value(atoken)}}, callback);
}

void ChatByNet::login(int atoken, const Callback& callback) {
    // The user code and password come from the stored game data, so both have to be set there
    // before this call; only the atoken is an argument.
    sendFixed({"alogin", false, false, false, false},
              ValueMap{{"code", Value(userCode())}, {"pw", Value(gameData().getPassword())}, {"atoken", Value(atoken)}},
              callback);
}

void ChatByNet::initSave(int code, const Callback& callback) {
    // Takes the code as an argument instead of reading userCode(), so the caller decides which
    // user the command names.
    sendFixed({"initsave", true, false, false, false}, ValueMap{{"code", Value(code)}, {"name", Value("")}}, callback);
}

void ChatByNet::getSave(const Callback& callback) {
    // Unlike the sign-in rows above, this one carries the login token and turns the error tip on.
    sendFixed({"getsave", true, false, true, true}, ValueMap{{"code", Value(userCode())}}, callback);
}

void ChatByNet::getAddr(const Callback& callback) {
    // Passing a full url bypasses the current base, which is why the command is written a second
    // time in the address.
    sendFixed({"getaddr", false, false, false, false}, ValueMap{{"version", Value(getApplicationVersionNumber())}},
              callback, SystemData::builtInUrl() + "/getaddr");
}

void ChatByNet::checkVersion(const Callback& callback) {
    sendFixed({"checkversion", false, false, false, false}, ValueMap{{"channel", Value("GOOGLE_PLAY")}}, callback);
}

void ChatByNet::getUpgradeInfo(const std::string& serverUrl, const std::string& server, const Callback& callback) {
    // The path is appended to serverUrl with its own slash, so serverUrl should come without a
    // trailing one. "jump" is sent as the text "0", not as a number.
    sendFixed({"getupginfo", false, false, false, false},
              ValueMap{{"server", Value(server)}, {"channel", Value("GOOGLE_PLAY")}, {"jump", Value("0")}}, callback,
              serverUrl + "/getupginfo");
}

void ChatByNet::fbLogin(const FacebookPersonalMsg& account, const Callback& callback) {
    // The account's timeToken goes out as "atoken", the key that regist() and login() fill from an
    // argument. No "code" is sent, and the tip is on, unlike in those two.
    sendFixed({"fblogin", false, false, true, false},
              ValueMap{{"fb", Value(account.id)}, {"fbname", Value(account.name)}, {"atoken", Value(account.timeToken)}},
              callback);
}

void ChatByNet::fbBind(const FacebookPersonalMsg& account, const Callback& callback) {
    // The retry may run after this client is gone, so it holds only a weak token and tests it
    // before touching this.
    std::weak_ptr<int> life = lifeToken();
    // The account is a reference to the caller's object, so the retry needs its own copy. It calls
    // fbBind() again, which reads the user code afresh and attaches a new retry.
    FacebookPersonalMsg copy = account;
    sendFixed({"bindfb", true, false, true, true},
              ValueMap{{"code", Value(userCode())}, {"fb", Value(account.id)}, {"fbname", Value(account.name)}}, callback,
              std::string(), [this, life, copy, callback]() {
                  if (!life.expired()) fbBind(copy, callback);
              });
}

void ChatByNet::getMailListReq(int lastNotifyId, int lastMailId, int lastComId, const Callback& callback) {
    // One of the rows with a zero "tm". The three last ids come from the caller, while "lastfmid"
    // is fixed at 0.
    sendFixed({"maillist", true, true, true, true},
              ValueMap{{"code", Value(userCode())},
                       {"lastnotifyid", Value(lastNotifyId)},
                       {"lastmailid", Value(lastMailId)},
                       {"lastfmid", Value(0)},
                       {"lastcomid", Value(lastComId)}},
              callback);
}

void ChatByNet::sendUpdatestamin(const Callback& callback) {
    // The energy sync sends nothing but the user code; like the mail poll it has "tm" at 0.
    sendFixed({"updatestamin", true, true, true, true}, ValueMap{{"code", Value(userCode())}}, callback);
}

void ChatByNet::GMController(int item, int quantity, const Callback& callback) {
    // Item and quantity go out as given, with no range check on this side.
    sendFixed({"gm_getitem", true, false, true, true},
              ValueMap{{"code", Value(userCode())}, {"item", Value(item)}, {"quantity", Value(quantity)}}, callback);
}

void ChatByNet::rename(const std::string& name, const Callback& callback) {
    // The name is sent as given; an empty or overlong one is not caught here.
    sendFixed({"modifyname", true, false, true, false}, ValueMap{{"code", Value(userCode())}, {"name", Value(name)}},
              callback);
}

void ChatByNet::getRewardList(const Callback& callback) {
    // Shares the command "maillist" with getMailListReq() but sends no last ids and a real "tm",
    // so a change to that command concerns both senders.
    sendFixed({"maillist", true, false, true, false}, ValueMap{{"code", Value(userCode())}}, callback);
}

void ChatByNet::changeSkin(int skin, const Callback& callback) {
    sendFixed({"modifyskin", true, false, true, true}, ValueMap{{"code", Value(userCode())}, {"skin", Value(skin)}},
              callback);
}

void ChatByNet::fbUnbind(const FacebookPersonalMsg& account, const Callback& callback) {
    sendFixed({"unbindfb", true, false, true, true}, ValueMap{{"code", Value(userCode())}, {"fb", Value(account.id)}},
              callback);
}

void ChatByNet::getMailDetailReq(int id, int type, const Callback& callback) {
    // Type and id are sent together, as in getMailRewardReq(); both are plain ints, so callers
    // must keep the argument order id, type.
    sendFixed({"maildetail", true, false, true, true},
              ValueMap{{"code", Value(userCode())}, {"type", Value(type)}, {"id", Value(id)}}, callback);
}

void ChatByNet::getMailRewardReq(int id, int type, const Callback& callback) {
    sendFixed({"getmailreward", false, false, true, true},
              ValueMap{{"code", Value(userCode())},
                       {"type", Value(type)},
                       {"id", Value(id)},
                       {"stamina", Value(gameData().getEnergy())}},
              callback);
}

void ChatByNet::saveNewGuideId(int guideId, const Callback& callback) {
    sendFixed({"updateguideid", true, false, true, true},
              ValueMap{{"code", Value(userCode())}, {"guid_id", Value(guideId)}}, callback);
}

void ChatByNet::getTaskSchedule(const Callback& callback) {
    sendFixed({"getwtstatus", true, false, true, true}, ValueMap{{"code", Value(userCode())}}, callback);
}

void ChatByNet::finishTaskByMoney(int mbType, int tid, int conId, const Callback& callback) {
    // Arguments come as mbType, tid, conId but are listed with "tid" first; all are ints, so a
    // mix-up compiles silently. The keys, not the order, tie each value to its meaning.
    sendFixed({"accwt", true, false, true, true},
              ValueMap{{"code", Value(userCode())}, {"tid", Value(tid)}, {"mb_type", Value(mbType)}, {"con_id", Value(conId)}},
              callback);
}

void ChatByNet::setTaskIsNotNew(int mbType, int tid, const Callback& callback) {
    // Names the task by the same "tid" and "mb_type" pair as finishTaskByMoney(), without a
    // "con_id".
    sendFixed({"updatetaskstatus", true, false, true, true},
              ValueMap{{"code", Value(userCode())}, {"tid", Value(tid)}, {"mb_type", Value(mbType)}}, callback);
}

void ChatByNet::setOpenState(int type, const Callback& callback) {
    sendFixed({"setlevellockstatus", true, false, true, true}, ValueMap{{"code", Value(userCode())}, {"type", Value(type)}},
              callback);
}
