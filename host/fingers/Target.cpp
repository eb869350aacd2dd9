/*
 * Writes a target as text; %g prints whole coordinates without a decimal point.
 */
#include "host/fingers/Target.h"

#include <cstdio>

namespace host {

std::string Target::describe() const {
    if (isNode()) {
        return node;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%g,%g", point.x, point.y);
    return text;
}

} // namespace host
