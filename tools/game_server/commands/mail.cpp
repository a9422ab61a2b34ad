// The mail commands: "maillist" (the mails after the client's last ids, per kind), "maildetail"
// (the text; the mail read) and "getmailreward" (the attachment granted and the mail gone).
// A new save gets the welcome mail with an attachment. Mails are kept in the save file.
#include "SaveGoods.h"

namespace game_server {

namespace {

using engine::Value;
using engine::ValueMap;

// Builds the reply form of one mail. The text goes in only when withContent is set, and the six
// contest fields only for type 4, so a client must not expect them on other mails.
ValueMap mailValue(const ServerMail& mail, bool withContent) {
    ValueMap rewards;
    for (const auto& [id, n] : mail.rewards) rewards.emplace(id, Value(n));
    ValueMap out{{"id", Value(mail.id)},
                 {"type", Value(mail.type)},
                 {"title", Value(mail.title)},
                 {"time", Value(static_cast<int64_t>(mail.time))},
                 {"expire", Value(static_cast<int64_t>(mail.expire))},
                 {"rewards", Value(std::move(rewards))},
                 {"read", Value(mail.read ? 1 : 0)}};
    if (withContent) out.emplace("content", Value(mail.content));
    if (mail.type == 4) {
        out.emplace("comid", Value(mail.comid));
        out.emplace("ranking", Value(mail.ranking));
        out.emplace("vote", Value(mail.vote));
        out.emplace("para", Value(mail.para));
        out.emplace("unworn", Value(mail.unworn));
        out.emplace("collection", Value(mail.collection));
    }
    return out;
}

// Finds the mail by "id" and "type" together, and gives null when either is not a number or no
// mail matches; the callers turn null into a refusal. The pointer goes into save.mails, so it must
// not be used after the list grows or shrinks.
ServerMail* findMail(Save& save, const CommandContext& c) {
    const engine::JsonNode id = c.data.item("id");
    const engine::JsonNode type = c.data.item("type");
    if (!id.isNumber() || !type.isNumber()) return nullptr;
    for (ServerMail& mail : save.mails) {
        if (mail.id == id.asInt() && mail.type == type.asInt()) return &mail;
    }
    return nullptr;
}

}  // namespace

// Overwrites whatever id the caller set: with lastMailId at 4 the mail gets 5. All types share
// this counter, and it does not fall when a mail is erased, so ids are not reused. Storing the
// save is left to the caller.
void addMail(Save& save, ServerMail mail) {
    mail.id = ++save.lastMailId;
    save.mails.push_back(std::move(mail));
}

void addWelcomeMail(Save& save, int64_t now) {
    ServerMail welcome;
    welcome.type = 2;
    welcome.title = "Welcome to the salon";
    welcome.content = "Thank you for opening your salon! Here is a little something to start with.";
    welcome.time = now;
    welcome.rewards = {{"1001", 500}, {"1002", 20}};
    addMail(save, std::move(welcome));
}

void registerMailCommands(CommandTable& table) {
    table["maillist"] = {true, [](CommandContext& c) {
        const int lastNotify = c.data.getInt("lastnotifyid");
        const int lastMail = c.data.getInt("lastmailid");
        const int lastCom = c.data.getInt("lastcomid");
        // Must run before the list is built, so that result mails added now can go out in this
        // same answer. The save is stored only when the call reports something above 0.
        if (addContestResultMails(c.server, *c.account) > 0) c.state.store(*c.account);
        engine::ValueVector list;
        for (const ServerMail& mail : c.account->save.mails) {
            // Type 1 is measured against lastnotifyid, type 4 against lastcomid and every other
            // type against lastmailid. With lastmailid 7, a type 2 mail with id 7 is left out and
            // one with id 8 is sent.
            const int last = mail.type == 1 ? lastNotify : mail.type == 4 ? lastCom : lastMail;
            if (mail.id > last) list.emplace_back(mailValue(mail, false));
        }
        return replyOk({{"mails", Value(std::move(list))}});
    }};
    table["maildetail"] = {true, [](CommandContext& c) {
        ServerMail* mail = findMail(c.account->save, c);
        if (!mail) return replyRefused(3, 1);
        mail->read = true;
        c.state.store(*c.account);
        return replyOk({{"content", Value(mail->content)}});
    }};
    table["getmailreward"] = {true, [](CommandContext& c) {
        Save& save = c.account->save;
        ServerMail* mail = findMail(save, c);
        if (!mail) return replyRefused(3, 1);
        // An expire of 0 or less means no end. Otherwise the end second itself is already too
        // late: expire 1000 is refused at 1000 and granted at 999.
        if (mail->expire > 0 && c.server.nowSeconds() >= mail->expire) return replyRefused(3, 10);
        ValueMap rewards;
        for (const auto& [id, n] : mail->rewards) {
            save_goods::add(save, id, n);
            rewards.emplace(id, Value(n));
        }
        // Copied out first because remove_if moves elements within the vector, so the object
        // behind the pointer may change while the lambda is still comparing.
        const int id = mail->id, type = mail->type;
        save.mails.erase(std::remove_if(save.mails.begin(), save.mails.end(),
                                        [&](const ServerMail& m) { return m.id == id && m.type == type; }),
                         save.mails.end());
        // Stored after both the grant and the erase, so the saved state holds the goods without
        // the mail and the attachment cannot be claimed again.
        c.state.store(*c.account);
        return replyOk({{"rewards", Value(std::move(rewards))},
                        {"costs", Value(ValueMap{})},
                        {"stamina", Value(save_goods::owned(save, "1004"))}});
    }};
}

}  // namespace game_server
