/*
 * Answers the game's store, login, rewarded-video and social SDK calls in place of the Java side.
 * install registers the handlers; the store and login handlers read the shared Outcomes record at
 * each call, so a script can change the result between two calls. Videos work differently:
 * setVideoOutcome replaces the bridge's answer and handler themselves. Store and login answers are
 * posted to the game's native entries, video answers go through the main-thread queue, and SDK
 * callbacks run on threads of their own.
 */
#include "HostStandIns.h"

#include "game/manager/IapManager.h"
#include "game/manager/SocialManager.h"
#include "sdks/ktplay/KTPlayDelegate.h"
#include "utils/StringUtils4Me.h"

#include "engine/base/MainThread.h"
#include "engine/platform/JavaBridge.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using engine::JavaBridge;

// Shared by the setters and the bridge handlers. Whoever reads or changes it holds the lock
// throughout, so that values set together, such as store and sandbox, are also read together.
struct Outcomes {
    std::mutex lock;
    std::string store = "ok";
    bool sandbox = false;
    std::string social = "ok";
    std::string name = "Host Player";
    std::string unfinished;
    // Number of the last purchase token given out. It is raised before use, so the first token is
    // "host-1" and none repeats during the process.
    int tokens = 0;
};

Outcomes& outcomes() {
    // Built on first use, so the setters work before install as well as after it.
    static Outcomes kept;
    return kept;
}

// Store prices by the end of the product key; others 1.99.
std::string priceOf(const std::string& key) {
    // The dot is part of the suffix: "pack.60" costs 0.99, while "pack.160" matches no entry and
    // gets 1.99.
    static const std::map<std::string, std::pair<const char*, const char*>> kPrices = {
        {".60", {"$0.99", "0.99"}}, {".330", {"$4.99", "4.99"}}, {".700", {"$9.99", "9.99"}},
        {".starter", {"$1.99", "1.99"}}, {".summer", {"$6.99", "6.99"}}};
    for (const auto& [suffix, price] : kPrices) {
        // The size test must come first: for a key shorter than the suffix the unsigned
        // subtraction would wrap around.
        if (key.size() >= suffix.size() && key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0)
            return key + "," + price.first + "," + price.second + ",USD,";
    }
    return key + ",$1.99,1.99,USD,";
}

constexpr int kVideoPlay = 51;
constexpr int kVideoReady = 52;
constexpr int kVideoRewarded = 53;
constexpr int kVideoStarted = 54;
constexpr int kVideoClosed = 55;

// The shell's callback answers, in order, at the next drain of the main-thread queue: all in
// one frame, since a started video stops the director's frames (and with them the drains)
// until the close starts them again.
void answerNextFrame(std::vector<int> actions) {
    engine::runOnMainThread([actions = std::move(actions)] {
        for (int action : actions) JavaBridge::callNative(JavaBridge::kUtilsClass, JavaBridge::kNativeCallback, 0, "", action);
    });
}

void answerStore(int value, const std::string& data, int action) {
    JavaBridge::postToNative(JavaBridge::kSorvantaClass, IapManager::kStoreEntry, value, data, action);
}

// The social SDK: logged in once a login succeeded; every callback from a thread of its own,
// joined when the stand-in goes.
class ThreadedKTPlay : public KTPlaySdk {
public:
    ~ThreadedKTPlay() override {
        // A std::thread destroyed while joinable ends the program, and the login thread still
        // writes to this object.
        for (std::thread& t : _threads) t.join();
    }
    bool isLoggedIn() override { return _loggedIn.load(); }
    void loginWithGameUser(const std::string& id, LoginCallback callback) override {
        // The id and callback are captured by value because the thread can outlive this call. The
        // flag is set before the callback, so a callback that asks isLoggedIn gets true.
        _threads.emplace_back([this, id, callback] {
            _loggedIn = true;
            callback(true, id);
        });
    }
    void updateProfile(const std::string&, const std::string&, int, ProfileCallback callback) override {
        _threads.emplace_back([callback] { callback(true); });
    }
    void show() override {}
    void setNotificationEnabled(bool) override {}
    bool isEnabled() override { return true; }

private:
    std::atomic<bool> _loggedIn{false};
    // Finished threads stay here until the destructor joins them. The list has no lock, so login
    // and profile calls must not overlap.
    std::vector<std::thread> _threads;
};

}  // namespace

void HostStandIns::install() {
    // The native entries are registered before the handlers that post answers to them.
    IapManager::registerNativeEntry();
    SocialManager::registerNativeEntry();
    JavaBridge::setActionHandler(IapManager::kPurchaseAction, [](const JavaBridge::ActionCall& call) {
        Outcomes& o = outcomes();
        std::lock_guard<std::mutex> guard(o.lock);
        if (o.store == "ok") {
            // The first purchase of "pack.60" with the sandbox flag set answers
            // "pack.60|host-1|1".
            answerStore(0, call.text + "|host-" + std::to_string(++o.tokens) + "|" + (o.sandbox ? "1" : "0"),
                        IapManager::kPurchaseSuccess);
        } else {
            // A failure and a cancel share the action and differ in the value, 1 or 0. An outcome
            // text other than "ok" and "fail" counts as a cancel.
            answerStore(o.store == "fail" ? 1 : 0, "", IapManager::kPurchaseNone);
        }
        return std::string();
    });
    JavaBridge::setActionHandler(IapManager::kPriceAction, [](const JavaBridge::ActionCall& call) {
        std::string answer;
        for (const std::string& key : StringUtils4Me::split(call.text, "||")) {
            // Empty pieces are skipped, so "a.60||b.330" gives
            // "a.60,$0.99,0.99,USD,||b.330,$4.99,4.99,USD,".
            if (!key.empty()) answer += (answer.empty() ? "" : "||") + priceOf(key);
        }
        answerStore(0, answer, IapManager::kPriceAction);
        return std::string();
    });
    JavaBridge::setActionHandler(137, [](const JavaBridge::ActionCall&) {
        Outcomes& o = outcomes();
        std::lock_guard<std::mutex> guard(o.lock);
        answerStore(0, o.unfinished, IapManager::kUnfinished);
        return std::string();
    });
    JavaBridge::setActionHandler(SocialManager::kAuth, [](const JavaBridge::ActionCall&) {
        Outcomes& o = outcomes();
        std::lock_guard<std::mutex> guard(o.lock);
        int action = SocialManager::kAuthSuccess;
        std::string text;
        if (o.social == "ok") text = std::string("id:") + kSocialId + ";name:" + o.name;
        else action = o.social == "fail" ? SocialManager::kAuthFail : SocialManager::kAuthCancel;
        JavaBridge::postToNative(JavaBridge::kSorvantaClass, SocialManager::kNativeEntry, 0, text, action);
        return std::string();
    });
    KTPlayDelegate::setSdk(std::make_shared<ThreadedKTPlay>());
}

void HostStandIns::setStoreOutcome(const std::string& outcome, bool sandbox) {
    Outcomes& o = outcomes();
    std::lock_guard<std::mutex> guard(o.lock);
    o.store = outcome;
    o.sandbox = sandbox;
}

void HostStandIns::setSocialOutcome(const std::string& outcome, const std::string& name) {
    Outcomes& o = outcomes();
    std::lock_guard<std::mutex> guard(o.lock);
    o.social = outcome;
    // An empty name keeps the one set before.
    if (!name.empty()) o.name = name;
}

void HostStandIns::setVideoOutcome(const std::string& outcome) {
    if (outcome == "none") {
        JavaBridge::setActionAnswer(kVideoReady, "0");
        // Clears the handler of an earlier outcome, which would otherwise still answer a play
        // call.
        JavaBridge::setActionHandler(kVideoPlay, nullptr);
        return;
    }
    JavaBridge::setActionAnswer(kVideoReady, "1");
    // The answers are fixed here and copied into the handler, so a later change of outcome does
    // not alter a video already queued. Texts other than "none" and "rewarded" count as closed.
    const std::vector<int> answers = outcome == "rewarded" ? std::vector<int>{kVideoStarted, kVideoRewarded, kVideoClosed}
                                                           : std::vector<int>{kVideoClosed};
    JavaBridge::setActionHandler(kVideoPlay, [answers](const JavaBridge::ActionCall&) {
        answerNextFrame(answers);
        return std::string();
    });
}

void HostStandIns::setUnfinished(const std::string& records) {
    Outcomes& o = outcomes();
    std::lock_guard<std::mutex> guard(o.lock);
    o.unfinished = records;
}
