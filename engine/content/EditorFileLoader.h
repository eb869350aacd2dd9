#pragma once

#include <string>

namespace engine {

class Node;
class Timeline;

// Builds live objects from editor files (".csb"), found through the file lookup. The file is
// parsed once and shared; every call builds a new, independent tree or timeline. A file that
// is missing or corrupt gives one error line naming it and what is wrong; the game then gets
// an empty node or an empty timeline (never null, so a screen still builds).
class EditorFileLoader {
public:
    static Node* createNode(const std::string& fileName);
    static Timeline* createTimeline(const std::string& fileName);
};

} // namespace engine
