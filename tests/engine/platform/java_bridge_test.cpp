/*
 * Drives JavaBridge in both directions and checks the calls it records. A call to Java is matched
 * by class, method and signature, then answered by its action code from a handler or a fixed
 * answer. Calls the other way reach a registered native entry, either at once through callNative()
 * or, through answerLater(), when the main thread queue is drained. Scripts, entries and the call
 * record are shared by the process, so the fixture resets them around each test.
 */
#include "engine/base/MainThread.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using ::testing::ElementsAre;
using JB = JavaBridge;

namespace {

// Its native entry writes each arrival into `received` as value|data|action, for example
// "1|first|3".
class JavaBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        JB::reset();
        JB::registerNative(JB::kUtilsClass, JB::kNativeCallback, [this](int value, const char* data, int action) {
            received.push_back(std::to_string(value) + "|" + data + "|" + std::to_string(action));
        });
    }
    // The queue is emptied first so that an undelivered answer cannot run in a later test. The
    // native entry must go too, because it holds a pointer to this fixture.
    void TearDown() override {
        main_thread_queue::clear();
        JB::registerNative(JB::kUtilsClass, JB::kNativeCallback, nullptr);
        JB::reset();
    }
    // `found` tells a missing method from one that answered with an empty text, as both return "".
    static std::string retString(int action, const std::string& text, bool* found = nullptr) {
        return JB::callStaticStringMethod(JB::kUtilsClass, JB::kActionRetString, JB::kActionRetStringSignature,
                                          {action, text}, found);
    }
    static bool actionVoid(int action, const std::string& text) {
        return JB::callStaticVoidMethod(JB::kUtilsClass, JB::kActionVoid, JB::kActionVoidSignature, {action, text});
    }
    static bool actionCallback(int action, int tag, const std::string& text) {
        return JB::callStaticVoidMethod(JB::kUtilsClass, JB::kActionVoidCallback, JB::kActionVoidCallbackSignature,
                                        {action, tag, text});
    }
    std::vector<std::string> received;
};

}  // namespace

TEST_F(JavaBridgeTest, ScriptedAnswersByActionCode) {
    JB::setActionAnswer(33, "Pixel 7");
    JB::setActionAnswer(64, "Y");
    std::vector<JB::ActionCall> seen;
    JB::setActionHandler(64, [&](const JB::ActionCall& call) {
        seen.push_back(call);
        return std::string("N");  // a handler goes before the fixed answer
    });
    // The handler runs for a void method as well, but its return value is dropped.
    JB::setActionHandler(3, [&](const JB::ActionCall& call) {
        seen.push_back(call);
        return std::string("ignored for void methods");
    });

    bool found = false;
    EXPECT_EQ(retString(33, "", &found), "Pixel 7");
    EXPECT_TRUE(found);
    EXPECT_EQ(retString(64, "probe"), "N");
    EXPECT_EQ(retString(105, "", &found), "");  // unscripted: an empty answer
    EXPECT_TRUE(found);
    EXPECT_TRUE(actionCallback(3, 42, "Title|Message"));
    EXPECT_TRUE(actionVoid(1, "https://example.org"));

    // Only codes 64 and 3 have handlers. The calls with 33, 105 and 1 leave no trace here.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, JB::kActionRetString);
    EXPECT_EQ(seen[0].text, "probe");
    EXPECT_EQ(seen[1].method, JB::kActionVoidCallback);
    EXPECT_EQ(seen[1].action, 3);
    EXPECT_EQ(seen[1].tag, 42);
    EXPECT_EQ(seen[1].text, "Title|Message");

    std::vector<JB::Call> calls = JB::calls();
    // The record also holds calls without a handler, in the order 33, 64, 105, 3, 1, so index 3 is
    // the callback call.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].answer, "Pixel 7");
    EXPECT_EQ(calls[3].signature, JB::kActionVoidCallbackSignature);
    EXPECT_EQ(calls[3].args, (JB::Args{3, 42, std::string("Title|Message")}));
    EXPECT_THAT(JB::textsSentFor(1), ElementsAre("https://example.org"));

    // The second utility class takes two texts.
    EXPECT_TRUE(JB::callStaticVoidMethod(JB::kSorvantaClass, JB::kLogFacebookEvent, JB::kTwoStringsSignature,
                                         {std::string("Purchase"), std::string("Currency||USD")}));
    EXPECT_EQ(JB::calls().back().args, (JB::Args{std::string("Purchase"), std::string("Currency||USD")}));
}

TEST_F(JavaBridgeTest, AMissingMethodSendsNothing) {
    JB::removeStaticMethod(JB::kUtilsClass, JB::kActionRetString, JB::kActionRetStringSignature);
    // An answer is scripted although the method is gone, so the empty result below shows that the
    // method is looked up first.
    JB::setActionAnswer(33, "Pixel 7");
    EXPECT_FALSE(JB::hasStaticMethod(JB::kUtilsClass, JB::kActionRetString, JB::kActionRetStringSignature));
    // Starts as true to show that the call itself sets it to false.
    bool found = true;
    EXPECT_EQ(retString(33, "", &found), "");
    EXPECT_FALSE(found);
    EXPECT_FALSE(JB::callStaticVoidMethod("zq/utils/Other", JB::kActionVoid, JB::kActionVoidSignature, {1, std::string()}));
    // A wrong signature is another method: missing too.
    EXPECT_FALSE(JB::callStaticVoidMethod(JB::kUtilsClass, JB::kActionVoid, "(Ljava/lang/String;)V", {std::string()}));
    EXPECT_TRUE(JB::textsSentFor(33).empty());
    std::vector<JB::Call> calls = JB::calls();
    // Failed calls are recorded too, marked as not delivered, while textsSentFor() leaves them
    // out.
    ASSERT_EQ(calls.size(), 3u);
    for (const JB::Call& call : calls) EXPECT_FALSE(call.delivered);

    // Arguments that do not fit the signature are refused, logged.
    LogCapture capture;
    EXPECT_FALSE(JB::callStaticVoidMethod(JB::kUtilsClass, JB::kActionVoid, JB::kActionVoidSignature,
                                          {std::string("1"), std::string()}));
    // One argument is missing here, while the call above has a text where the number belongs.
    EXPECT_FALSE(JB::callStaticVoidMethod(JB::kUtilsClass, JB::kActionVoid, JB::kActionVoidSignature, {1}));
    EXPECT_EQ(JB::callStaticStringMethod(JB::kUtilsClass, JB::kActionVoid, JB::kActionVoidSignature, {1, std::string()}),
              "");  // a void method called for a String
    // One log line for each of the three refusals: a wrong kind, a missing argument and a wrong
    // return type.
    EXPECT_EQ(capture.count("other kinds"), 3u);

    // reset() brings the default shell back.
    JB::reset();
    // The scripted "Pixel 7" is gone after the reset, while the removed method is there again.
    EXPECT_EQ(retString(33, ""), "");
    EXPECT_TRUE(JB::hasStaticMethod(JB::kUtilsClass, JB::kActionRetString, JB::kActionRetStringSignature));
}

TEST_F(JavaBridgeTest, TwoAnswersInOneFrameArriveInOrderAfterTheCall) {
    // The yes/no box answers twice before the next frame.
    JB::setActionHandler(3, [&](const JB::ActionCall&) {
        JB::answerLater(1, "first", 3);
        JB::answerLater(2, "second", 3);
        return std::string();
    });
    EXPECT_TRUE(actionCallback(3, 0, "Quit?"));
    EXPECT_TRUE(received.empty());  // never inside the Java call
    // drain() returns how many queued answers it ran, and they reach the native entry in the order
    // they were queued.
    EXPECT_EQ(main_thread_queue::drain(), 2u);
    EXPECT_THAT(received, ElementsAre("1|first|3", "2|second|3"));

    std::vector<JB::Call> calls = JB::calls();
    // The call to Java is recorded before the answers its handler queued, so it comes first with
    // toNative false.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_FALSE(calls[0].toNative);
    EXPECT_TRUE(calls[1].toNative && calls[2].toNative);
    EXPECT_EQ(calls[1].method, JB::kNativeCallback);
    EXPECT_EQ(calls[2].args, (JB::Args{2, std::string("second"), 3}));
}

TEST_F(JavaBridgeTest, AnswersWithoutANativeEntryAreDropped) {
    // callNative() does not go through the queue, so the text is there without a drain.
    EXPECT_TRUE(JB::callNative(JB::kUtilsClass, JB::kNativeCallback, 15, "", 0));
    EXPECT_THAT(received, ElementsAre("15||0"));
    LogCapture capture;
    // No entry is registered under this name. The log may name the entry but not its data, and the
    // call is still recorded as undelivered.
    EXPECT_FALSE(JB::callNative(JB::kSorvantaClass, "iapCppCallback", 1, "receipt", 400001));
    EXPECT_TRUE(capture.contains("iapCppCallback"));
    EXPECT_FALSE(capture.contains("receipt"));
    EXPECT_FALSE(JB::calls().back().delivered);
}
