#pragma once

#include <cctype>
#include <string>

namespace testing_support {

// A case's description as a GoogleTest parameter name (letters and digits only): "a swing
// repeated forever" becomes "ASwingRepeatedForever", so `ctest -R` can pick the case by it.
inline std::string caseName(const std::string& description) {
    std::string out;
    bool upper = true;
    for (const char c : description) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            upper = false;
        } else {
            upper = true;
        }
    }
    return out;
}

} // namespace testing_support
