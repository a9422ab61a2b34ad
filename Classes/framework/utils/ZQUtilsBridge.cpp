// The bridge to the Java shell: outgoing calls by action code, and the answer entry with its
// handled-action table and next-frame delivery.
#include "framework/utils/ZQUtils.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ZQUtilsDetail.h"
#include "framework/utils/ZQUtilsTimer.h"

#include "engine/base/Macros.h"
#include "engine/base/Value.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/JavaBridge.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"

#include <utility>
#include <vector>

using engine::JavaBridge;

namespace {

// Owns a copy of the text, since the answer waits here after the shell's call has returned.
struct Answer {
    int value;
    std::string data;
    int action;
};

struct BridgeState {
    ZQUtils::ActionCallback callback;          // replaced by every callback call
    ZQUtils::ActionCallback purchaseCallback;  // of the last purchase or restore call
    int lastCallbackAction = -1;
    // These last values are how handleActionCallback gets its input: the answer entry writes them
    // first, then calls it without arguments.
    int lastValue = 0;
    int lastAction = 0;
    std::string lastData;
    std::vector<Answer> pending;  // for the next frame, in arrival order
    bool nativeRegistered = false;
};

BridgeState& bridge() {
    static BridgeState state;
    return state;
}

// A purchase call and a restore call, which keep a handler of their own.
bool isPurchaseAction(int action) { return action == 11 || action == 37; }

// The handler an answer of this action goes to.
const ZQUtils::ActionCallback& handlerFor(int action) {
    BridgeState& b = bridge();
    // A later callback call replaces callback while a purchase may still be running. After action
    // 11 with handler A and action 20 with handler B, an answer for 11 still reaches A. Without a
    // purchase handler the answer falls back to callback.
    return isPurchaseAction(action) && b.purchaseCallback ? b.purchaseCallback : b.callback;
}

engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

void dispatch(const std::string& name, void* userData = nullptr) { dispatcher()->dispatchCustomEvent(name, userData); }

void dispatchText(const std::string& name, const std::string& text) {
    // Listeners get a pointer to this local value, so it is gone once the dispatch returns; a
    // listener that needs the text later has to copy it.
    engine::Value value(text);
    dispatch(name, &value);
}

void dispatchInt(const std::string& name, int number) {
    engine::Value value(number);
    dispatch(name, &value);
}

// Events of an answer reach listeners 0.1 s later, outside the shell's call.
void post(std::function<void()> events) {
    ZQUtilsTimer::delayExecute(0.1f, [events = std::move(events)](float) { events(); });
}

void postText(const char* name, const std::string& text) {
    // Name and text are captured by value, because the caller's strings may be gone when the delay
    // is over.
    post([name = std::string(name), text] { dispatchText(name, text); });
}

// Action 56: "<event>,<text>" is dispatched at once.
void dispatchNamedEvent(const std::string& data) {
    const size_t comma = data.find(',');
    // A text without a comma, or with nothing before it, is ignored. Only the first comma splits:
    // "shop,a,b" sends the text "a,b" to the event "shop".
    if (comma == std::string::npos || comma == 0) return;
    dispatchText(data.substr(0, comma), data.substr(comma + 1));
}

// A full-screen ad or video took the screen: silence, drop touches, stop the frames.
void adStarted(const char* event, const std::string& data) {
    ZQUtils::pauseGameSound();
    post([event = std::string(event), data] {
        dispatch("_kxGetFreeStartedZQBase");
        dispatchText(event, data);
    });
    engine::Director::getInstance()->stopAnimation();
}

void adClosed(const char* event, const std::string& data) {
    // Undoes adStarted in the opposite order: first the frames, then the sound.
    engine::Director::getInstance()->startAnimation();
    ZQUtils::resumeGameSound();
    postText(event, data);
}

}  // namespace

namespace zq_detail {

void registerNativeEntry() {
    BridgeState& b = bridge();
    // Every outgoing call comes through here before it reaches Java, so the answer entry is
    // registered before the shell has anything to answer. Later calls return at this check.
    if (b.nativeRegistered) return;
    b.nativeRegistered = true;
    JavaBridge::registerNative(JavaBridge::kUtilsClass, JavaBridge::kNativeCallback, Java_zq_utils_ZQUtils_cppcallback);
}

void deliverPendingAnswers() {
    std::vector<Answer> answers;
    // The swap empties the shared list before any handler runs. An answer queued by a handler goes
    // into the fresh list for a later delivery and cannot disturb this loop.
    answers.swap(bridge().pending);
    for (const Answer& answer : answers) {
        // A copy: the handler may replace itself while it runs.
        const ZQUtils::ActionCallback handler = handlerFor(answer.action);
        // The handler is looked up at delivery, so one cleared since the answer arrived is empty
        // here and its answer is skipped.
        if (handler) handler(answer.value, answer.data.c_str());
    }
}

}  // namespace zq_detail

void ZQUtils::callaction_void(int action, const char* text) {
    zq_detail::registerNativeEntry();
    JavaBridge::callStaticVoidMethod(JavaBridge::kUtilsClass, JavaBridge::kActionVoid, JavaBridge::kActionVoidSignature,
                                     {action, std::string(zq_detail::text(text))});
}

// There is one general handler, not one for each action or tag: a new call replaces it even while
// an earlier call still waits for its answer. An empty callback clears the handler in the same
// way.
void ZQUtils::callaction_void_callback(int action, int tag, const char* text, const ActionCallback& callback) {
    zq_detail::registerNativeEntry();
    BridgeState& b = bridge();
    // The action and handlers are stored before the Java call, so an answer that comes in during
    // that call already finds them.
    b.lastCallbackAction = action;
    b.callback = callback;
    if (isPurchaseAction(action)) b.purchaseCallback = callback;
    JavaBridge::callStaticVoidMethod(JavaBridge::kUtilsClass, JavaBridge::kActionVoidCallback,
                                     JavaBridge::kActionVoidCallbackSignature,
                                     {action, tag, std::string(zq_detail::text(text))});
}

// The answer is the return value of the Java call itself; no handler, queue or last action is
// touched.
std::string ZQUtils::callaction_retstr(int action, const char* text) {
    zq_detail::registerNativeEntry();
    return JavaBridge::callStaticStringMethod(JavaBridge::kUtilsClass, JavaBridge::kActionRetString,
                                              JavaBridge::kActionRetStringSignature,
                                              {action, std::string(zq_detail::text(text))});
}

// Queued answers stay in pending. They are skipped at delivery, unless a new handler has been set
// by then, which would receive them.
void ZQUtils::clearActionCallback() {
    bridge().callback = nullptr;
    bridge().purchaseCallback = nullptr;
}

int ZQUtils::getLastActionCallbackType() { return bridge().lastCallbackAction; }

void ZQUtils::clearIAPActionCallback() {
    BridgeState& b = bridge();
    // The general handler is dropped only if the last callback call was a purchase or restore.
    // After action 11 and then action 20 it belongs to 20 and stays.
    if (isPurchaseAction(b.lastCallbackAction)) b.callback = nullptr;
    b.purchaseCallback = nullptr;
}

// Works on the answer stored last. True means it was dealt with here and no handler will see it;
// false lets the answer entry queue it.
bool ZQUtils::handleActionCallback() {
    const BridgeState& b = bridge();
    const std::string data = b.lastData;
    const int value = b.lastValue;
    switch (b.lastAction) {
        case 16:
            engine::Director::getInstance()->end();
            return true;
        case 53: {
            // The unlock is stored at once and the event follows through the delay, so listeners
            // already find it unlocked. With no key nothing is unlocked, but the event is still
            // sent.
            const std::string key = getLastRewardVideoLockKey();
            if (!key.empty()) setGetFreeUnlocked(key.c_str(), true);
            post([value] { dispatchInt("kxGetFreeRewardNotif", value); });
            return true;
        }
        case 54:
            adStarted("kxGetFreeStartedNotif", data);
            return true;
        case 55:
            adClosed("kxGetFreeClosedNotif", data);
            return true;
        case 68:
        case 69:
        case 70: {
            static const char* const kMoreGame[] = {"show", "close", "selected"};
            // Action 68 gives "show", 69 "close" and 70 "selected". The strings are static, so the
            // pointer outlives the delay. Listeners get plain characters here, not a Value, and
            // must not write to them.
            const char* what = kMoreGame[b.lastAction - 68];
            post([what] { dispatch("kxMoreGameEvent", const_cast<char*>(what)); });
            return true;
        }
        case 76:
        case 95:
            resumeGameSound();
            return true;
        case 91:
            post([value] { dispatchInt("kxOfferwallNotifi", value); });
            return true;
        case 94:
            pauseGameSound();
            return true;
        case 119:
            adStarted("kxInterstitialStartedNotif", data);
            return true;
        case 120:
            adClosed("kxInterstitialClosedNotif", data);
            return true;
        case 121:
            postText("kxInterstitialFailNotif", data);
            return true;
        case 122:
            postText("kxAdsClick", data);
            return true;
        case 127:
            postText("kxSubscription", data);
            return true;
        case 129:
            postText("kxInAppPurchaseFail", data);
            return true;
        case 6002:
            // The permission list is copied now, so a new request during the delay does not change
            // what this event reports. Any answer other than "Y" sends an empty text.
            postText("kxAndroidPermissionNotif", data == "Y" ? zq_detail::requestedPermissions() : std::string());
            return true;
        default:
            return false;  // purchases, restores and every other answer go to the handler
    }
}

extern "C" void Java_zq_utils_ZQUtils_cppcallback(int value, const char* data, int action) {
    // The bridge state has no lock; it relies on every answer coming in on the main thread.
    ENGINE_ASSERT_MAIN_THREAD();
    const std::string text = zq_detail::text(data);
    // Tested before the action: an answer with this value only purges textures and leaves the last
    // answer and the handlers alone.
    if (value == 15) {
        engine::TextureCache::getInstance()->removeUnusedTextures();
        return;
    }
    // Handled before the last answer is stored, and dispatched inside the shell's call, without
    // the delay of post.
    if (action == 56) {
        dispatchNamedEvent(text);
        return;
    }
    BridgeState& b = bridge();
    b.lastValue = value;
    b.lastAction = action;
    b.lastData = text;
    // The three fields above must be set before this call, which reads them.
    if (ZQUtils::handleActionCallback()) return;
    if (!handlerFor(action)) {
        game_log::debug(__func__, "no handler, answer dropped for action " + std::to_string(action));
        return;
    }
    // Queued instead of called, so that the handler runs outside the shell's call. Start the timer
    // only after the answer is in the list.
    b.pending.push_back({value, text, action});
    ZQUtilsTimer::getInstance()->start();
}
