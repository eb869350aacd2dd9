#pragma once

namespace host {

// `dairy screens`: the screens that have an autoplay playbook, in the chain's order.
class ScreensCommand {
public:
    // Answers the exit status.
    static int run();
};

} // namespace host
