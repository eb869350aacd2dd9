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

    // The direct child `childName` of `root`, a tree built from `fileName`. When the file lacks
    // it (a broken install) this writes one error line naming the file and the node and adds an
    // empty, invisible node of that name in its place, so that the screen builds, code that
    // moves or animates the node does no harm, and later look-ups find it without another line.
    // The stand-in sits far outside the screen, so no touch hits it: a step that waits for a
    // touch on the missing node can never be done.
    // A root that is itself the stand-in for a file that could not be loaded gets its stand-in
    // children without a line: the file has been reported.
    static Node* requireChild(Node* root, const std::string& childName,
                              const std::string& fileName);
};

} // namespace engine
