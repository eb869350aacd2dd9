/*
 * Prints the registered screens one per line, marking those whose playbook has no `create`.
 */
#include "host/commands/ScreensCommand.h"

#include "host/autoplay/PlaybookRegistry.h"

#include <cstdio>

namespace host {

int ScreensCommand::run() {
    const PlaybookRegistry& registry = PlaybookRegistry::instance();
    for (const std::string& screen : registry.screens()) {
        // The name comes from this same registry, so a playbook is expected.
        const Playbook* playbook = registry.find(screen);
        std::printf("%s%s\n", screen.c_str(), playbook->create ? "" : " (no --scene factory)");
    }
    return 0;
}

} // namespace host
