/*
 * Converts between key codes and their text names. Both directions use kNamedKeys for the special
 * keys and compute letters and digits by offset from KEY_A and KEY_0, which needs A to Z and 0 to
 * 9 to stay consecutive in the enum.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <utility>

namespace engine {

namespace {
// A key that is neither a letter nor a digit must have an entry here, or keyName() would treat it
// as a digit.
constexpr std::array<std::pair<KeyCode, std::string_view>, 11> kNamedKeys = {{
    {KeyCode::KEY_NONE, "none"},
    {KeyCode::KEY_BACK, "back"},
    {KeyCode::KEY_BACKSPACE, "backspace"},
    {KeyCode::KEY_ENTER, "enter"},
    {KeyCode::KEY_SPACE, "space"},
    {KeyCode::KEY_TAB, "tab"},
    {KeyCode::KEY_MENU, "menu"},
    {KeyCode::KEY_UP_ARROW, "up"},
    {KeyCode::KEY_DOWN_ARROW, "down"},
    {KeyCode::KEY_LEFT_ARROW, "left"},
    {KeyCode::KEY_RIGHT_ARROW, "right"},
}};
} // namespace

std::string keyName(KeyCode code) {
    for (const auto& [key, name] : kNamedKeys) {
        if (key == code) {
            return std::string(name);
        }
    }
    const int value = static_cast<int>(code);
    if (code >= KeyCode::KEY_A && code <= KeyCode::KEY_Z) {
        // KEY_C is two after KEY_A, so it gives 'a' + 2 = 'c'.
        return std::string(1, static_cast<char>('a' + value - static_cast<int>(KeyCode::KEY_A)));
    }
    return std::string(1, static_cast<char>('0' + value - static_cast<int>(KeyCode::KEY_0)));
}

std::optional<KeyCode> keyFromName(std::string_view name) {
    // An alias in this direction only: keyName() writes "back".
    if (name == "escape") {
        return KeyCode::KEY_BACK;
    }
    for (const auto& [key, keyText] : kNamedKeys) {
        if (keyText == name) {
            return key;
        }
    }
    if (name.size() == 1) {
        const char c = name[0];
        if (c >= 'a' && c <= 'z') {
            return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_A) + (c - 'a'));
        }
        // Capitals are accepted too: "C" and "c" give the same key.
        if (c >= 'A' && c <= 'Z') {
            return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_A) + (c - 'A'));
        }
        if (c >= '0' && c <= '9') {
            return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_0) + (c - '0'));
        }
    }
    return std::nullopt;
}

} // namespace engine
