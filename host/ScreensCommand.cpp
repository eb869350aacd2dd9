/*
 * Prints the screens that have a playbook, one a line, and marks those without a factory.
 */
#include "host/ScreensCommand.h"

#include "host/PlaybookRegistry.h"

#include <cstdio>

namespace host {

int ScreensCommand::run() {
    const PlaybookRegistry& registry = PlaybookRegistry::instance();
    if (registry.empty()) {
        std::printf("no screen has a playbook yet\n");
        return 0;
    }
    for (const std::string& screen : registry.screens()) {
        // Never null here: screens() lists only names the registry holds.
        const Playbook* playbook = registry.find(screen);
        std::printf("%s%s\n", screen.c_str(), playbook->create ? "" : " (no --scene factory)");
    }
    return 0;
}

} // namespace host
