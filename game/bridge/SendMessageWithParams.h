#pragma once

#include "engine/core/Value.h"

#include <string>

// Sends one message to the app's Java side: the object {"calling_method_name": name} with
// "calling_method_params" = the parameters converted by NDKHelper::GetJsonFromObject when they are
// given and convert, printed as compact JSON with every non-ASCII character escaped, handed to the
// static Java method RecieveCppMessage. An empty name sends nothing. Without a Java VM, or when
// the Java class or method is missing, the message is dropped with one log line.
//
// Any thread that can reach the Java VM may call it; a thread not yet attached is attached. The
// Java side sees the message before this returns.
void SendMessageWithParams(const std::string& name, const engine::Value& params = engine::Value());
