#pragma once

#include <string>
#include <vector>

namespace testing_support {

// Programs the tests start (the host, the asset checker, a test program itself) are built for
// the target. In a cross build they run under its emulator (DAIRY_EMULATOR, set by CTest, for
// instance "qemu-aarch64"): no binfmt handler starts them by themselves.

// The emulator's words, split at spaces; none in a native build.
std::vector<std::string> emulatorWords();
// The same as the start of a shell command: each word quoted and followed by a space, or "".
std::string emulatorCommandPrefix();
// Whether this test program runs under an emulator.
bool runsUnderEmulation();

} // namespace testing_support
