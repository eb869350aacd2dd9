#pragma once

// The Java side stand-in (com.zq.Quillomat.AndroidNDKHelper) as tests drive it: plain JNI calls
// on its static methods, so that checks never go through the bridge under test. Only in programs
// with the test JVM.
#ifdef DAIRY_WITH_JVM

#include <string>
#include <vector>

namespace game::test {

class JavaSide {
public:
    // The game library this process runs (found from one of its symbols).
    [[nodiscard]] static std::string gameLibraryPath();
    // Has the stand-in load that library with System.load, once per process, as the app does.
    static bool loadGame();

    static void reset();
    // Messages native code sent since the last call, oldest first.
    [[nodiscard]] static std::vector<std::string> takeMessages();
    [[nodiscard]] static std::vector<std::string> pendingAnswers();
    // Sends the queued answers to native code from the calling thread; returns how many.
    static int deliverPending();
    static void setAnswersEnabled(bool enabled);
    static void setBannerHeight(const std::string& height);
    // The stand-in's next `count` receives throw, as a broken app handler would.
    static void failNextReceives(int count);
    static void scriptReply(const std::string& request, const std::string& replyJson);
    // Java calls its native method CPPNativeCallHandler with `json`, on the calling thread.
    static void send(const std::string& json);
    // The same from a new Java thread, which has ended when this returns.
    static void sendFromJavaThread(const std::string& json);

    // Delivers the pending answers at the end of every tick, as the host does; returns the
    // director's hook id. Director::reset() removes it.
    static int deliverEveryFrame();
};

} // namespace game::test

#endif
