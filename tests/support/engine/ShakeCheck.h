#pragma once

#include <initializer_list>

namespace engine {
class Node;
} // namespace engine

namespace testing_support {

// Checks that `node` shakes as the game's shake helper makes it: from where it stands now to
// (dx, dy) away and back, linearly, one full swing every `period` seconds (twice the helper's
// duration), and on after that. Ticks the director through two swings, checking the node's
// position at every frame. Call it before the first frame of the shake has been ticked.
void expectShake(const engine::Node* node, float dx, float dy, double period);
// The same for nodes that shake together, in step.
void expectShake(std::initializer_list<const engine::Node*> nodes, float dx, float dy,
                 double period);

} // namespace testing_support
