#include "game/scenes/play/GamePlaySceneFour.h"
#include "engine/scene/Node.h"
#include "host/autoplay/PlaybookRegistry.h"
#include "host/fingers/NodeFinder.h"

#include <string>

namespace host {
namespace {
// The node's own opacity has reached `opacity`, rising (`rising`) or falling: how far the
// rubbing has come, since the washing keeps its progress in the bubbles' and drops' opacity.
Condition opacityReached(const std::string& node, int opacity, bool rising) {
    return Condition(node + " at opacity " + std::to_string(opacity),
                     [node, opacity, rising](const Observation& o) {
                         const engine::Node* found = NodeFinder::find(o.scene(), node);
                         if (!found) {
                             return false;
                         }
                         const int now = found->getOpacity();
                         return rising ? now >= opacity : now <= opacity;
                     });
}

// Back and forth over the cow ("rect"), every move a rub.
std::vector<Step> rubOverTheCow() {
    return {moveTo(point(440, 290), 5), moveTo(point(460, 300), 5)};
}

// Rub the foam until the bubbles are opaque, the one more move that finds them so, let go; tap
// the shower once its hint loops; rub the towel until the drops are gone the same way.
const PlaybookRegistration kPlaybook{
    Playbook{"GamePlaySceneFour",
             {waitFor(looping("ani1")), press("foam_2"),
              repeatUntil(opacityReached("WashingBubble1", 250, true), rubOverTheCow()),
              moveTo(point(450, 290), 1), release(), waitFor(looping("ani2")), tap("pipe"),
              waitFor(looping("ani4")), press("napkin_4"),
              repeatUntil(opacityReached("drops", 20, false), rubOverTheCow()),
              moveTo(point(450, 290), 1), release(), waitFor(visible("nextIndi")), tap("nextIndi")},
             &GamePlaySceneFour::createScene}};
} // namespace
} // namespace host
