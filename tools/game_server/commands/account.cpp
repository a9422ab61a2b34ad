// The sign-in commands: address, time token, device registration and login, the save.
#include "../GameServer.h"

namespace game_server {

namespace {

using engine::Value;
using engine::ValueMap;

CommandReply ok(ValueMap data = {}) { return replyOk(std::move(data)); }
CommandReply refused(int rt, int errCode) { return replyRefused(rt, errCode); }

}  // namespace

// The flag beside each handler matches its use of c.account: the handlers marked true dereference
// it with no null check, while those marked false find or create their account themselves or need
// none.
void registerAccountCommands(CommandTable& table) {
    table["getaddr"] = {false, [](CommandContext& c) {
        return ok({{"addr", Value("http://" + c.host)}});
    }};
    table["getatoken"] = {false, [](CommandContext& c) {
        // The remainder stays below 1000000000, so the cast to int cannot overflow: 1700000123
        // seconds gives 700000123. "time" carries the full count in 64 bits.
        return ok({{"atoken", Value(static_cast<int>(c.server.nowSeconds() % 1000000000))},
                   {"time", Value(static_cast<int64_t>(c.server.nowSeconds()))}});
    }};
    table["aregist"] = {false, [](CommandContext& c) {
        // Filled through the reference parameter. The account keeps only a digest, so this reply
        // is where the client learns the password.
        std::string password;
        Account& account = c.state.createAccount(password);
        return ok({{"code", Value(account.code)}, {"pw", Value(password)}});
    }};
    table["alogin"] = {false, [](CommandContext& c) {
        engine::JsonNode code = c.data.item("code");
        // A code that is not a number ends like an unknown one, as null, which the next line must
        // test before it dereferences the account.
        Account* account = code.isNumber() ? c.state.find(code.asInt()) : nullptr;
        if (!account || !c.state.passwordMatches(*account, c.data.getString("pw"))) return refused(2, 2);
        std::string token = c.state.login(*account);
        return ok({{"token", Value(token)}, {"code", Value(account->code)}});
    }};
    table["fblogin"] = {false, [](CommandContext& c) {
        // The social account's id is sent as a whole number; a new id gets an account and a save.
        const engine::JsonNode fb = c.data.item("fb");
        const double id = fb.isNumber() ? fb.asDouble() : -1;
        // Written as a negated range so that NaN is refused too, and tested before the casts
        // because an out-of-range double has no defined int64_t value. A fraction fails the second
        // test: 12.5 becomes 12.
        if (!(id >= 1 && id < 1e18) || id != static_cast<double>(static_cast<int64_t>(id))) return refused(3, 1);
        const std::string facebookId = std::to_string(static_cast<int64_t>(id));
        Account* account = c.state.findBySocialId(facebookId);
        if (!account) {
            std::string password;
            account = &c.state.createAccount(password);
            account->save.socialId = facebookId;
            account->save = ServerState::newSave();
            account->save.name = c.data.getString("fbname").substr(0, 64);
            account->save.socialName = account->save.name;
            c.state.store(*account);
        }
        std::string token = c.state.login(*account);
        return ok({{"token", Value(token)}, {"code", Value(account->code)}});
    }};
    table["initsave"] = {true, [](CommandContext& c) {
        Account& account = *c.account;
        // A repeated call keeps the existing save and still answers ok. The mail is added after
        // the assignment, which replaces the whole save, and before store, so that it is written
        // too.
        if (!account.save.created) {
            account.save = ServerState::newSave();
            addWelcomeMail(account.save, c.server.nowSeconds());
            c.state.store(account);
        }
        return ok();
    }};
    table["getsave"] = {true, [](CommandContext& c) {
        Account& account = *c.account;
        if (!account.save.created) return refused(2, 2);
        // Runs before the conversion, so whatever it changes in the save reaches the reply.
        prepareProgress(c.server, account.save);
        engine::ValueMap save = c.state.saveAsValue(account);
        save["daily_vote"] = Value(contestVotesToday(c.server, account.save));
        addSignState(c.server, account.save, save);
        return ok({{"save", Value(std::move(save))}});
    }};
}

}  // namespace game_server
