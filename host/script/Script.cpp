/*
 * Turns a parsed command back into script text for messages, using the fields that belong to its
 * kind.
 */
#include "host/script/Script.h"

#include <cstdio>

namespace host {

namespace {
std::string number(double value) {
    // %g gives six significant digits and no trailing zeros: 2.0 becomes 2 and 0.25 stays 0.25.
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}
} // namespace

std::string ScriptCommand::describe() const {
    switch (kind) {
    case Kind::Wait:
        return "wait " + number(seconds);
    case Kind::WaitScene:
        // The limit in `seconds` is left out of the text.
        return "wait-scene " + text;
    case Kind::Tap:
        return "tap " + at.describe();
    case Kind::Press:
        return "press " + at.describe();
    case Kind::Move:
        return "move " + at.describe() + " " + std::to_string(moves);
    case Kind::Release:
        return "release";
    case Kind::Drag:
        return "drag " + at.describe() + " " + to.describe() + " " + std::to_string(moves);
    case Kind::Key:
        return "key " + engine::keyName(key);
    case Kind::Background:
        return "background";
    case Kind::Foreground:
        return "foreground";
    case Kind::JavaSend:
        return "java-send " + text;
    }
    // Each listed kind returns above, so this serves only a value outside the enumeration.
    return "?";
}

} // namespace host
