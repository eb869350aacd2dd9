#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Keys the engine reports. KEY_BACK is the device's back key and the desktop's Escape.
enum class KeyCode {
    KEY_NONE,
    KEY_BACK,
    KEY_BACKSPACE,
    KEY_ENTER,
    KEY_SPACE,
    KEY_TAB,
    KEY_MENU,
    KEY_UP_ARROW,
    KEY_DOWN_ARROW,
    KEY_LEFT_ARROW,
    KEY_RIGHT_ARROW,
    KEY_A,
    KEY_B,
    KEY_C,
    KEY_D,
    KEY_E,
    KEY_F,
    KEY_G,
    KEY_H,
    KEY_I,
    KEY_J,
    KEY_K,
    KEY_L,
    KEY_M,
    KEY_N,
    KEY_O,
    KEY_P,
    KEY_Q,
    KEY_R,
    KEY_S,
    KEY_T,
    KEY_U,
    KEY_V,
    KEY_W,
    KEY_X,
    KEY_Y,
    KEY_Z,
    KEY_0,
    KEY_1,
    KEY_2,
    KEY_3,
    KEY_4,
    KEY_5,
    KEY_6,
    KEY_7,
    KEY_8,
    KEY_9,
};

// The key's name in traces and scripts: "back", "backspace", "enter", "a", "7", ...
[[nodiscard]] std::string keyName(KeyCode code);
// The key of a name as keyName() writes it ("escape" is also the back key); none if unknown.
[[nodiscard]] std::optional<KeyCode> keyFromName(std::string_view name);

} // namespace engine
