#pragma once

#include <jni.h>

#include <cstddef>
#include <string>

extern "C" {

// The native method CPPNativeCallHandler(String) of the app's bridge class: Java sends one
// message object as JSON text.
//
// Threading: on the engine's main thread the message is handled before this returns. Java may
// call from any other thread too; the text is then copied and handled on the main thread at the
// start of its next tick (Director::performInMainThread), so the selector table, the stored
// settings and the scene graph are only ever touched there.
//
// The hand-over is bounded: while kMaxWaitingJavaMessages messages, or kMaxWaitingJavaBytes of
// text, wait for the engine thread, further messages from other threads are dropped, and the
// engine thread writes one error line with their count before it handles the next message.
// A Java side gone wrong (a loop sending replies) thus costs a bounded amount of memory; the
// game's own traffic is a few messages a minute.
JNIEXPORT void JNICALL Java_com_zq_Quillomat_AndroidNDKHelper_CPPNativeCallHandler(JNIEnv* env,
                                                                                   jclass caller,
                                                                                   jstring json);
}

// The bounds of the hand-over to the engine thread (see above).
inline constexpr size_t kMaxWaitingJavaMessages = 4096;
inline constexpr size_t kMaxWaitingJavaBytes = size_t{4} << 20;

// Messages from other threads that wait for the engine thread now.
[[nodiscard]] size_t javaMessagesWaiting();

// Handles one message text from Java; main thread only. Traces the text as "java-in" (once, here,
// where it takes effect), parses it and hands its name and parameters to NDKHelper::HandleMessage.
// Text that is not JSON writes "error: on line N: <reason>" to the log and to stderr and changes
// nothing.
void receiveJavaMessage(const std::string& json);
