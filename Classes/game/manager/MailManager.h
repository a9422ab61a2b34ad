#pragma once
// In-game mail (MailManager::getInstance(), made on first use): the player's mails of four
// kinds, the server's poll, read and claim commands, and the local encrypted cache.
//
//   MailManager* mail = MailManager::getInstance();
//   mail->poll();                           // "maillist" with the last ids
//   mail->reqMailsDetail(id, type);         // "maildetail": the text, the mail read
//   mail->reqgetMailReward(id, type);       // "getmailreward": rewards, award pop-up, removed
//
// Kinds (the mail's "type"): 1 notice (text only), 2 system mail (may carry an attachment),
// 3 friend mail (never sent by the server: its last id is always 0), 4 contest mail (a
// contest's result: "comid", "ranking", "vote", "para", "unworn", "collection"; its reward is
// claimed like an attachment).
//
// The cache: writable folder + "mails" + user code + ".db" holds the mails as a JSON array,
// AES-128-CBC (key and IV: LiveSettings) then Base64, read as text. It is written through a
// temporary file and a rename after every change, so a failed write leaves the previous file;
// a file that is unreadable, not Base64, not decryptable or not a JSON array reads as no mails
// with one warning. The same reader takes the server's "mails" array: members out of range
// (id not 1.., type not 1..4, counts not 0..10^9) drop that mail or that attachment, logged.
//
// Events: "EVENT_MAILLISTCHANGED" (null) after a poll or a removal changed the list;
// "EVENT_MAILDETAIL" (int* mail id) once a detail arrived; "EVENT_GETMAILREWARD" (int* mail
// id) after a claim was granted. Main thread only.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class JsonNode;
}  // namespace engine

struct MailData {
    enum Kind { NOTICE = 1, SYSTEM = 2, FRIEND = 3, CONTEST = 4 };

    int id = 0;
    int type = SYSTEM;
    std::string title;
    std::string content;     // filled by "maildetail"
    int64_t time = 0;        // server second it was sent
    int64_t expire = 0;      // server second it can no longer be claimed; 0: never
    std::vector<std::pair<std::string, int>> rewards;  // the attachment, goods id and count
    bool read = false;
    // Contest mails.
    std::string comid;
    int ranking = 0;
    int vote = 0;
    int para = 0;
    int unworn = 0;
    std::string collection;

    bool hasReward() const { return !rewards.empty() || (type == CONTEST && !comid.empty()); }
    bool isExpired(int64_t now) const { return expire > 0 && now >= expire; }
};

class MailManager {
public:
    static MailManager* getInstance();

    // The mails, newest first.
    const std::vector<MailData>& getMails() const { return _mails; }
    const MailData* findMail(int id, int type) const;
    int getLastNotifyId() const { return _lastNotifyId; }
    int getLastMailId() const { return _lastMailId; }
    int getLastComId() const { return _lastComId; }
    // Mails not read yet.
    int unreadCount() const;

    // --- Server commands -----------------------------------------------------------------
    void poll();
    void onMailList(int code, const engine::JsonNode* data);
    void reqMailsDetail(int id, int type);
    void onMailDetail(int code, const engine::JsonNode* data, int id, int type);
    // An expired mail is not sent: the "fid_mail_timeover" tip shows instead.
    void reqgetMailReward(int id, int type);
    void onMailReward(int code, const engine::JsonNode* data, int id, int type);

    // --- Cache -----------------------------------------------------------------------------
    static std::string cachePath(int userCode);
    // Loads the signed-in player's cache (replacing the mails in memory) and returns how many
    // mails it held; the last ids follow the mails.
    size_t loadCache();
    bool saveCache() const;
    // The cache text of mails and back; decode gives false (and no mails) for a bad text.
    static std::string encodeCache(const std::vector<MailData>& mails);
    static bool decodeCache(const std::string& text, std::vector<MailData>& mails);
    // Mails of a JSON array (the cache's and the server's "mails"), range-checked.
    static std::vector<MailData> readMails(const engine::JsonNode& array);
    static std::string writeMails(const std::vector<MailData>& mails);

    void clear();

private:
    void merge(std::vector<MailData> incoming);
    void updateLastIds();
    MailData* find(int id, int type);
    void remove(int id, int type);

    std::vector<MailData> _mails;
    int _lastNotifyId = 0;
    int _lastMailId = 0;
    int _lastComId = 0;
};
