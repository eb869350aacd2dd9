#pragma once

#include <jni.h>

#include <string>

extern "C" {

// The native method CPPNativeCallHandler(String) of the app's bridge class: Java sends one
// message object as JSON text.
//
// Threading: on the engine's main thread the message is handled before this returns. Java may
// call from any other thread too; the text is then copied and handled on the main thread at the
// start of its next tick (Director::performInMainThread), so the selector table, the stored
// settings and the scene graph are only ever touched there.
JNIEXPORT void JNICALL Java_com_zq_Quillomat_AndroidNDKHelper_CPPNativeCallHandler(JNIEnv* env,
                                                                                   jclass caller,
                                                                                   jstring json);
}

// Handles one message text from Java; main thread only. Traces the text as "java-in" (once, here,
// where it takes effect), parses it and hands its name and parameters to NDKHelper::HandleMessage.
// Text that is not JSON writes "error: on line N: <reason>" to the log and to stderr and changes
// nothing.
void receiveJavaMessage(const std::string& json);
