/*
 * Splits DAIRY_EMULATOR into words and rebuilds them as a shell prefix. The environment is read
 * anew on each call, and an unset or blank variable gives no words.
 */
#include "support/engine/Emulator.h"

#include <cstdlib>
#include <sstream>

namespace testing_support {

std::vector<std::string> emulatorWords() {
    std::vector<std::string> words;
    const char* emulator = std::getenv("DAIRY_EMULATOR");
    // A null pointer can't initialise the stream's string.
    std::istringstream in(emulator ? emulator : "");
    std::string word;
    while (in >> word) {
        words.push_back(word);
    }
    return words;
}

std::string emulatorCommandPrefix() {
    std::string prefix;
    for (const std::string& word : emulatorWords()) {
        prefix += "'" + word + "' ";
    }
    return prefix;
}

bool runsUnderEmulation() {
    return !emulatorWords().empty();
}

} // namespace testing_support
