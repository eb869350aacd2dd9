// BinaryPlist of a phone's build, which carries no libplist: the pack's property lists are all
// XML, so a binary one is refused by name, as any other file the engine cannot read.
#include "engine/content/BinaryPlist.h"

namespace engine {

std::optional<Value> BinaryPlist::parse(const std::string& /*bytes*/,
                                        const std::string& fileNameForErrors, std::string* error) {
    if (error) {
        *error = fileNameForErrors +
                 ": a binary property list, which this build does not read (XML only)";
    }
    return std::nullopt;
}

} // namespace engine
