#pragma once
// The Java side of the application, standing in for JNI.
//
// Native code calls static Java methods by class, method name and signature, as it would
// through JNI; here each method is a function that the host or a test defines. A method that
// is not defined is missing: a void call sends nothing and returns false, a String call
// answers "". Arguments are ints ("I") and texts ("Ljava/lang/String;"); a call whose
// arguments do not match the signature is an error (logged, nothing sent).
//
// The other way, the Java side calls native entries: plain C++ functions
// (value, data, action) that the game registers under a class and method name, as JNI's
// RegisterNatives would. callNative() runs one at once on the calling thread (the Java side
// calls on whatever thread it likes); postToNative() runs it on the main thread's next queue
// drain, the way an answer arrives after the frame that asked.
//
// Out of the box the shell is the one the game talks to:
//   "zq/utils/ZQUtils": "cpp_actionvoid" (ILjava/lang/String;)V,
//       "cpp_actionvoid_callback" (IILjava/lang/String;)V,
//       "cpp_action_retstring" (ILjava/lang/String;)Ljava/lang/String;
//   "com/ostrel/utils/KXSorvantaUtils": "logFacebookEvent" (Ljava/lang/String;Ljava/lang/String;)V
// The ZQUtils methods route by action code to scripted answers (setActionAnswer) or handlers
// (setActionHandler); an unscripted action answers "". Every call either way is recorded in
// order (calls()). Thread-safe; handlers run without the bridge's lock held.
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class JavaBridge {
public:
    static constexpr const char* kUtilsClass = "zq/utils/ZQUtils";
    static constexpr const char* kActionVoid = "cpp_actionvoid";
    static constexpr const char* kActionVoidSignature = "(ILjava/lang/String;)V";
    static constexpr const char* kActionVoidCallback = "cpp_actionvoid_callback";
    static constexpr const char* kActionVoidCallbackSignature = "(IILjava/lang/String;)V";
    static constexpr const char* kActionRetString = "cpp_action_retstring";
    static constexpr const char* kActionRetStringSignature = "(ILjava/lang/String;)Ljava/lang/String;";
    static constexpr const char* kSorvantaClass = "com/ostrel/utils/KXSorvantaUtils";
    static constexpr const char* kLogFacebookEvent = "logFacebookEvent";
    static constexpr const char* kTwoStringsSignature = "(Ljava/lang/String;Ljava/lang/String;)V";
    // The native entry through which the ZQUtils class answers.
    static constexpr const char* kNativeCallback = "cppcallback";

    using Arg = std::variant<int, std::string>;
    using Args = std::vector<Arg>;

    // One recorded call.
    struct Call {
        bool toNative = false;  // false: native code called Java; true: Java called a native entry
        std::string className;
        std::string method;
        std::string signature;  // "(ILjava/lang/String;I)V" for native entries
        Args args;              // (value, data, action) for native entries
        bool delivered = false; // false: the method or entry was missing, nothing was sent
        std::string answer;     // what a String method answered
    };

    // --- Native code calling Java ---
    static bool hasStaticMethod(const std::string& className, const std::string& method, const std::string& signature);
    // False when the method is missing (nothing is sent).
    static bool callStaticVoidMethod(const std::string& className, const std::string& method,
                                     const std::string& signature, const Args& args);
    // "" when the method is missing; found tells the two apart.
    static std::string callStaticStringMethod(const std::string& className, const std::string& method,
                                              const std::string& signature, const Args& args,
                                              bool* found = nullptr);

    // --- The Java side (host and tests) ---
    // The method's body; its answer is returned by String methods and ignored for void ones.
    using JavaMethod = std::function<std::string(const Args& args)>;
    static void defineStaticMethod(const std::string& className, const std::string& method,
                                   const std::string& signature, JavaMethod body);
    static void removeStaticMethod(const std::string& className, const std::string& method,
                                   const std::string& signature);

    // A call of one of the ZQUtils methods (tag 0 for the two without one).
    struct ActionCall {
        std::string method;
        int action = 0;
        int tag = 0;
        std::string text;
    };
    using ActionHandler = std::function<std::string(const ActionCall& call)>;
    // The fixed answer of an action; a handler, when set, takes precedence.
    static void setActionAnswer(int action, const std::string& answer);
    static void setActionHandler(int action, ActionHandler handler);

    // --- Native entries ---
    using NativeEntry = std::function<void(int value, const char* data, int action)>;
    static void registerNative(const std::string& className, const std::string& method, NativeEntry entry);
    // Runs the entry now, on the calling thread; false when none is registered.
    static bool callNative(const std::string& className, const std::string& method, int value,
                           const std::string& data, int action);
    // Runs it on the main thread at the next drain of its queue; answers posted in one frame
    // arrive in posting order.
    static void postToNative(const std::string& className, const std::string& method, int value,
                             const std::string& data, int action);
    // The ZQUtils answer: postToNative(kUtilsClass, kNativeCallback, value, data, action).
    static void answerLater(int value, const std::string& data, int action);

    // --- The record ---
    static std::vector<Call> calls();
    // The record from its place first on (nothing when it holds no more): a reader that
    // follows the record keeps its own place instead of copying it whole each time.
    static std::vector<Call> callsFrom(size_t first);
    // The texts sent with one action code through the ZQUtils methods, in order.
    static std::vector<std::string> textsSentFor(int action);
    static void clearCalls();
    // Back to the default shell: scripted answers, handlers, redefined methods and the
    // record are dropped; registered native entries stay.
    static void reset();
};

}  // namespace engine
