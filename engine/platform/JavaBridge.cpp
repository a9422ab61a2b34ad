/*
 * Carries calls between native code and a Java side that is played by C++ functions in the same
 * process. A call towards Java is checked against its signature, looked up by class, method and
 * signature, recorded and run; a string result is then added to its record. A call towards native
 * code is looked up by class and method, recorded and run. Tables and record live in one Bridge
 * behind one mutex. Functions are copied out and run with that mutex released, because they may
 * call the bridge again and std::mutex is not recursive.
 */
#include "engine/platform/JavaBridge.h"

#include "engine/base/MainThread.h"
#include "engine/platform/Log.h"

#include <map>
#include <mutex>
#include <utility>

namespace engine {

namespace {

constexpr const char* kStringType = "Ljava/lang/String;";
constexpr const char* kNativeSignature = "(ILjava/lang/String;I)V";

// The newline keeps the parts apart: without it "ab" with "c" and "a" with "bc" would share a key.
// Native entries leave the signature out, so they cannot be overloaded.
std::string key(const std::string& className, const std::string& method, const std::string& signature = "") {
    return className + '\n' + method + '\n' + signature;
}

// Reads one type at pos: 'I' (int, not for results), 'V' (void, results only), 'S' (String);
// '\0' for anything else.
char readType(const std::string& signature, size_t* pos, bool result) {
    const size_t stringLength = std::char_traits<char>::length(kStringType);
    // compare() throws when the position lies beyond the end. shapeOf() passes at most the length
    // itself, where the comparison merely fails.
    if (signature.compare(*pos, stringLength, kStringType) == 0) {
        *pos += stringLength;
        return 'S';
    }
    char c = *pos < signature.size() ? signature[*pos] : '\0';
    if ((c == 'I' && !result) || (c == 'V' && result)) {
        ++*pos;
        return c;
    }
    return '\0';
}

// The parameter types, ')' and the result type of a signature ("IS)V" for
// "(ILjava/lang/String;)V"); "" when it has other types or is malformed.
std::string shapeOf(const std::string& signature) {
    if (signature.empty() || signature[0] != '(') return "";
    std::string shape;
    size_t pos = 1;
    while (pos < signature.size() && signature[pos] != ')') {
        char type = readType(signature, &pos, false);
        if (!type) return "";
        shape += type;
    }
    // Steps over ')'. Being at the end here means the bracket was missing.
    if (pos++ >= signature.size()) return "";
    char result = readType(signature, &pos, true);
    // Characters left over after the result type also make the signature malformed.
    if (!result || pos != signature.size()) return "";
    return shape + ')' + result;
}

bool argsMatch(const std::string& shape, const JavaBridge::Args& args, char result) {
    // A shape has one letter for each argument plus ')' and the result, hence + 2: "IS)V" has 4
    // letters and takes 2 arguments. The empty shape of a bad signature matches nothing.
    if (shape.empty() || shape.back() != result || shape.size() != args.size() + 2) return false;
    for (size_t i = 0; i < args.size(); ++i) {
        bool isInt = std::holds_alternative<int>(args[i]);
        if ((shape[i] == 'I') != isInt) return false;
    }
    return true;
}

// A missing argument reads as 0, but one that is present must hold an int, or std::get throws.
int intArg(const JavaBridge::Args& args, size_t i) { return i < args.size() ? std::get<int>(args[i]) : 0; }
// Needs at least one argument, the last of them a string.
const std::string& textArg(const JavaBridge::Args& args) { return std::get<std::string>(args.back()); }

struct Bridge {
    Bridge();  // with the default shell
    std::mutex mutex;  // guards everything below
    std::map<std::string, JavaBridge::JavaMethod> methods;
    std::map<std::string, JavaBridge::NativeEntry> natives;
    std::map<int, std::string> answers;
    std::map<int, JavaBridge::ActionHandler> handlers;
    std::vector<JavaBridge::Call> calls;
    uint64_t callsGeneration = 0;  // changes when the record is cleared
};

Bridge& bridge() {
    static Bridge instance;
    return instance;
}

// A handler wins over a fixed answer for the same action; with neither, the answer is "". The
// handler is copied under the lock and called after it, so it may itself change answers or
// handlers.
std::string answerAction(const JavaBridge::ActionCall& call) {
    JavaBridge::ActionHandler handler;
    std::string answer;
    {
        Bridge& b = bridge();
        std::lock_guard<std::mutex> lock(b.mutex);
        auto h = b.handlers.find(call.action);
        if (h != b.handlers.end()) handler = h->second;
        auto a = b.answers.find(call.action);
        if (a != b.answers.end()) answer = a->second;
    }
    return handler ? handler(call) : answer;
}

// Works on the Bridge it is given and takes no lock. The constructor calls it while the static in
// bridge() is still being built, where calling bridge() would enter that initialisation again, and
// reset() calls it with the mutex already held.
void defineDefaultShell(Bridge& b) {
    auto action = [](const char* method, bool withTag) {
        // method is kept as a pointer, so the text must outlive the table entry. The arguments are
        // the action, the tag if there is one, and the text last.
        return [method, withTag](const JavaBridge::Args& args) {
            JavaBridge::ActionCall call;
            call.method = method;
            call.action = intArg(args, 0);
            call.tag = withTag ? intArg(args, 1) : 0;
            call.text = textArg(args);
            return answerAction(call);
        };
    };
    b.methods[key(JavaBridge::kUtilsClass, JavaBridge::kActionVoid, JavaBridge::kActionVoidSignature)] =
        action(JavaBridge::kActionVoid, false);
    b.methods[key(JavaBridge::kUtilsClass, JavaBridge::kActionVoidCallback,
                  JavaBridge::kActionVoidCallbackSignature)] = action(JavaBridge::kActionVoidCallback, true);
    b.methods[key(JavaBridge::kUtilsClass, JavaBridge::kActionRetString, JavaBridge::kActionRetStringSignature)] =
        action(JavaBridge::kActionRetString, false);
    b.methods[key(JavaBridge::kSorvantaClass, JavaBridge::kLogFacebookEvent, JavaBridge::kTwoStringsSignature)] =
        [](const JavaBridge::Args&) { return std::string(); };
}

Bridge::Bridge() { defineDefaultShell(*this); }

// Records a call; returns its place so the answer can be filled in after the body ran.
std::pair<size_t, uint64_t> record(Bridge& b, JavaBridge::Call call) {
    std::lock_guard<std::mutex> lock(b.mutex);
    b.calls.push_back(std::move(call));
    // Clearing restarts the numbering, so the index is good only together with the generation it
    // was taken under.
    return {b.calls.size() - 1, b.callsGeneration};
}

// The call made from native code: checked, recorded, run. Returns whether it was sent.
bool invokeJava(const std::string& className, const std::string& method, const std::string& signature,
                const JavaBridge::Args& args, char result, std::string* answer) {
    Bridge& b = bridge();
    JavaBridge::Call call{false, className, method, signature, args, false, std::string()};
    if (!argsMatch(shapeOf(signature), args, result)) {
        log::error("bridge: %s.%s%s called with arguments of other kinds; nothing sent", className.c_str(),
                   method.c_str(), signature.c_str());
        // A refused call stays in the record with delivered false, as does one to an undefined
        // method further down.
        record(b, std::move(call));
        return false;
    }
    JavaBridge::JavaMethod body;
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        auto it = b.methods.find(key(className, method, signature));
        if (it != b.methods.end()) body = it->second;
    }
    call.delivered = static_cast<bool>(body);
    // Recorded before the body runs, so calls made by the body come after this one in the record.
    auto place = record(b, std::move(call));
    if (!body) return false;
    std::string reply = body(args);
    if (result == 'S') {
        std::lock_guard<std::mutex> lock(b.mutex);
        // The body, or another thread, may have cleared the record meanwhile. A place of {3, 0} is
        // then ignored under generation 1, where index 3 would belong to some other call.
        if (b.callsGeneration == place.second && place.first < b.calls.size()) b.calls[place.first].answer = reply;
    }
    if (answer) *answer = std::move(reply);
    return true;
}

}  // namespace

bool JavaBridge::hasStaticMethod(const std::string& className, const std::string& method, const std::string& signature) {
    Bridge& b = bridge();
    std::lock_guard<std::mutex> lock(b.mutex);
    return b.methods.count(key(className, method, signature)) != 0;
}

bool JavaBridge::callStaticVoidMethod(const std::string& className, const std::string& method,
                                      const std::string& signature, const Args& args) {
    return invokeJava(className, method, signature, args, 'V', nullptr);
}

std::string JavaBridge::callStaticStringMethod(const std::string& className, const std::string& method,
                                               const std::string& signature, const Args& args, bool* found) {
    std::string answer;
    bool sent = invokeJava(className, method, signature, args, 'S', &answer);
    // Lets the caller tell a method that answered "" from a call that was not sent.
    if (found) *found = sent;
    return answer;
}

void JavaBridge::defineStaticMethod(const std::string& className, const std::string& method,
                                    const std::string& signature, JavaMethod body) {
    Bridge& b = bridge();
    std::lock_guard<std::mutex> lock(b.mutex);
    // Replaces an earlier definition under the same key. A call already under way finishes with
    // the body it copied.
    b.methods[key(className, method, signature)] = std::move(body);
}

void JavaBridge::removeStaticMethod(const std::string& className, const std::string& method,
                                    const std::string& signature) {
    Bridge& b = bridge();
    std::lock_guard<std::mutex> lock(b.mutex);
    b.methods.erase(key(className, method, signature));
}

void JavaBridge::setActionAnswer(int action, const std::string& answer) {
    Bridge& b = bridge();
    std::lock_guard<std::mutex> lock(b.mutex);
    b.answers[action] = answer;
}

void JavaBridge::setActionHandler(int action, ActionHandler handler) {
    Bridge& b = bridge();
    std::lock_guard<std::mutex> lock(b.mutex);
    // An empty handler removes the entry, after which the fixed answer, if set, applies again.
    if (handler) b.handlers[action] = std::move(handler);
    else b.handlers.erase(action);
}

void JavaBridge::registerNative(const std::string& className, const std::string& method, NativeEntry entry) {
    Bridge& b = bridge();
    std::lock_guard<std::mutex> lock(b.mutex);
    // An empty entry ends the registration; later calls are then recorded as not delivered.
    if (entry) b.natives[key(className, method)] = std::move(entry);
    else b.natives.erase(key(className, method));
}

bool JavaBridge::callNative(const std::string& className, const std::string& method, int value,
                            const std::string& data, int action) {
    Bridge& b = bridge();
    NativeEntry entry;
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        auto it = b.natives.find(key(className, method));
        if (it != b.natives.end()) entry = it->second;
    }
    // Recorded whether or not an entry exists, and before it runs, so calls the entry makes in
    // turn follow in the record.
    record(b, Call{true, className, method, kNativeSignature, Args{value, data, action}, static_cast<bool>(entry),
                   std::string()});
    if (!entry) {
        log::warn("bridge: no native entry %s.%s; the answer to action %d is dropped", className.c_str(),
                  method.c_str(), action);
        return false;
    }
    // Runs on the calling thread. The text pointer belongs to data and is good only during the
    // call, so an entry that keeps the text must copy it.
    entry(value, data.c_str(), action);
    return true;
}

void JavaBridge::postToNative(const std::string& className, const std::string& method, int value,
                              const std::string& data, int action) {
    // The capture copies the strings, so the work does not depend on the caller's ones staying
    // alive. The entry is looked up when the work runs, not when it is posted.
    runOnMainThread([=] { callNative(className, method, value, data, action); });
}

void JavaBridge::answerLater(int value, const std::string& data, int action) {
    postToNative(kUtilsClass, kNativeCallback, value, data, action);
}

std::vector<JavaBridge::Call> JavaBridge::calls() {
    Bridge& b = bridge();
    std::lock_guard<std::mutex> lock(b.mutex);
    // A copy made under the lock, so the caller can walk through it while other threads go on
    // recording.
    return b.calls;
}

std::vector<JavaBridge::Call> JavaBridge::callsFrom(size_t first) {
    Bridge& b = bridge();
    std::lock_guard<std::mutex> lock(b.mutex);
    // With 5 calls recorded, first = 3 gives the last two, and 5 or more gives none. Positions
    // start again at 0 after the record is cleared.
    if (first >= b.calls.size()) return {};
    return std::vector<Call>(b.calls.begin() + static_cast<std::ptrdiff_t>(first), b.calls.end());
}

std::vector<std::string> JavaBridge::textsSentFor(int action) {
    std::vector<std::string> texts;
    for (const Call& call : calls()) {
        // Keeps delivered calls towards Java that have room for an action and a text. The text is
        // taken from the last argument, so a tag between the two does not matter.
        if (call.toNative || !call.delivered || call.className != kUtilsClass || call.args.size() < 2) continue;
        if (std::get_if<int>(&call.args[0]) && std::get<int>(call.args[0]) == action)
            texts.push_back(textArg(call.args));
    }
    return texts;
}

void JavaBridge::clearCalls() {
    Bridge& b = bridge();
    std::lock_guard<std::mutex> lock(b.mutex);
    b.calls.clear();
    // Tells an invokeJava() still running its body that the place it holds is no longer valid.
    ++b.callsGeneration;
}

void JavaBridge::reset() {
    Bridge& b = bridge();
    std::lock_guard<std::mutex> lock(b.mutex);
    b.methods.clear();
    // Puts the default methods back after the table was emptied, under the lock already held.
    // Registered native entries are left in place.
    defineDefaultShell(b);
    b.answers.clear();
    b.handlers.clear();
    b.calls.clear();
    ++b.callsGeneration;
}

}  // namespace engine
