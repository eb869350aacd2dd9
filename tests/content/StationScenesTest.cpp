// The editor files of the tap stations (milk pouring, wheel and burner, wheels and switches,
// pouring buttons, handles and grinder, packing machines), beyond what their scenes declare and
// the asset checker proves (the nodes and animations looked up, the animations' lengths): their
// loops join up, the nodes the scene moves itself carry no tracks, and each step's touch target,
// while the step waits for it, lies on screen apart from every other target and from the corner
// buttons.
#include "engine/content/AssetCheck.h"
#include "engine/content/CsbCache.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace engine {
// Key values in failure messages, in the file's own terms.
void PrintTo(const CsbValue& v, std::ostream* os) {
    *os << "[" << v.vector.x << ", " << v.vector.y << "] / " << v.number << " / "
        << (v.flag ? "true" : "false") << " / \"" << v.image << "\"";
}
} // namespace engine

using namespace engine;
using Req = AssetRequirement;

namespace {

struct Step {
    const char* node; // the node the step waits for a touch on
    const char* hint; // the looping animation shown while it waits, or null
    int heldFrame;    // without a hint: the frame the timeline rests on while it waits
};

struct Station {
    const char* file;
    const char* nextParticle;
    std::vector<const char*> loops;
    std::vector<Step> steps;
    std::vector<const char*> codeDriven; // shown, hidden, faded or bobbed by the scene code
    int holdFrame = -1;                  // a frame the scene goes to and pauses on
};

const std::vector<Station>& stations() {
    static const std::vector<Station> all = {
        {"Scene8.csb",
         "Particle_2",
         {"jar1Indi", "wheel1Ani", "wheel2Ani", "wheel3Ani"},
         {{"jar", "jar1Indi", 0},
          {"wheel1", "wheel1Ani", 0},
          {"wheel2", "wheel2Ani", 0},
          {"wheel3", "wheel3Ani", 0}},
         {"tank1", "tank2"}},
        {"Scene9.csb",
         "nextParticle",
         {"ani1", "ani2", "ani3", "ani4", "ani5"},
         {{"wheel1", "ani1", 0},
          {"wheel2", "ani2", 0},
          {"wheel3", "ani3", 0},
          {"wheel4", "ani4", 0},
          {"wheel3", "ani5", 0}},
         {}},
        {"scene10.csb",
         "Particle_1",
         {"handAni1", "handAni2", "handAni3", "handAni4", "handAni5", "handAniBtn1", "handAniBtn2",
          "vibrate1", "vibrate2"},
         {{"wheel1", "handAni1", 0},
          {"wheel2", "handAni2", 0},
          {"off1", "handAniBtn1", 0},
          {"wheel3", "handAni3", 0},
          {"wheel4", "handAni4", 0},
          {"off2", "handAniBtn2", 0},
          {"wheel5", "handAni5", 0}},
         {"off1", "on1", "off2", "on2", "handP"}},
        {"scene11.csb",
         "nextParticle",
         {"handAni1", "handAni2", "handAni3", "handAni4", "handAni5", "handAni6", "handAni7"},
         {{"wheel1", "handAni1", 0},
          {"wheel2", "handAni2", 0},
          {"btn1", "handAni3", 0},
          {"wheel3", "handAni4", 0},
          {"btn2", "handAni5", 0},
          {"wheel6", "handAni6", 0},
          {"wheel4", "handAni7", 0}},
         {}},
        {"scene12.csb",
         "nextParticle",
         {"indi1", "indi2", "indi3", "indi4", "btnIndi1", "btnIndi2", "btnIndi3"},
         {{"wheel1", "indi1", 0},
          {"wheel2", "indi2", 0},
          {"wheel3", "indi3", 0},
          {"wheel4", "indi4", 0},
          {"grinder_pipe1", "btnIndi1", 0},
          {"grinder_pipe2", "btnIndi2", 0},
          {"grinder_pipe3", "btnIndi3", 0}},
         {}},
        // Each switch waits a second time on the pose its first run ended in; the third one
        // waits on frame 1020, where the scene holds the timeline.
        {"scene13.csb",
         "nextParticle",
         {"handAni1", "handAni2", "handIndi3", "handIndi4", "handIndi5"},
         {{"wheel1", "handAni1", 0},
          {"wheel2", "handAni2", 0},
          {"off1", "handIndi3", 0},
          {"off1", nullptr, 600},
          {"off2", "handIndi4", 0},
          {"off2", nullptr, 810},
          {"off3", "handIndi5", 0},
          {"off3", nullptr, 1020}},
         {"handPa1", "handPa2", "handPa3"},
         1020},
    };
    return all;
}

AssetResolver packResolver() {
    return AssetCheck::searchPathResolver(DAIRY_ASSETS,
                                          {"Armature", "misc", "scenes", "sounds", "adLoading"});
}

std::shared_ptr<const CsbDocument> load(const char* file) {
    std::string error;
    auto doc = CsbCache::instance().load(packResolver()(file), &error);
    EXPECT_TRUE(doc) << file << ": " << error;
    return doc;
}

std::string describe(const Rect& r) {
    std::ostringstream out;
    out << "(" << r.minX() << ", " << r.minY() << ")-(" << r.maxX() << ", " << r.maxY() << ")";
    return out.str();
}

// Failures recorded so far in the running test.
int failuresSoFar() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
}

// The value a node has in the tree, for the property of a track.
CsbValue treeValue(const CsbNodeSpec& node, CsbProperty property) {
    CsbValue v;
    switch (property) {
    case CsbProperty::Position:
        v.vector = node.position;
        break;
    case CsbProperty::Scale:
        v.vector = node.scale;
        break;
    case CsbProperty::Rotation:
        v.number = node.rotation;
        break;
    case CsbProperty::Opacity:
        v.number = node.opacity;
        break;
    case CsbProperty::Visible:
        v.flag = node.visible;
        break;
    case CsbProperty::Image:
        v.image = node.image;
        break;
    }
    return v;
}

} // namespace

// The nodes and animations each station looks up are its own declarations, proved against the
// pack by the asset checker. What they do not say: a step's node is a child of the root itself
// (names are looked up among the root's children only), and a held frame lies within the file.
TEST(StationScenes, StepNodesAreTheRootsChildrenAndHeldFramesAreInTheFile) {
    for (const Station& s : stations()) {
        const auto doc = load(s.file);
        ASSERT_TRUE(doc);
        for (const Step& step : s.steps) {
            EXPECT_TRUE(doc->root().child(step.node)) << s.file << ": " << step.node;
        }
        if (s.holdFrame >= 0) {
            EXPECT_LE(s.holdFrame, doc->timeline().duration) << s.file;
        }
    }
}

TEST(StationScenes, TimelinesStartFromTheTreeAndLoopsJoinUp) {
    for (const Station& s : stations()) {
        const auto doc = load(s.file);
        ASSERT_TRUE(doc);
        const CsbTimelineSpec& timeline = doc->timeline();
        for (const CsbTrack& track : timeline.tracks) {
            // The tree is what shows before the first animation: it must be frame 0's pose.
            const CsbNodeSpec* node = doc->findNode(track.node);
            ASSERT_TRUE(node);
            EXPECT_EQ(CsbTimelineSpec::sample(track, 0), treeValue(*node, track.property))
                << s.file << ": " << track.node << " " << csbPropertyName(track.property);
        }
        for (const char* name : s.loops) {
            const CsbAnimation* loop = doc->findAnimation(name);
            ASSERT_TRUE(loop) << s.file << ": " << name;
            EXPECT_GE(loop->length(), 30) << s.file << ": " << name;
            for (const CsbTrack& track : timeline.tracks) {
                EXPECT_EQ(CsbTimelineSpec::sample(track, loop->start),
                          CsbTimelineSpec::sample(track, loop->end))
                    << s.file << ": " << name << " jumps " << track.node << " "
                    << csbPropertyName(track.property) << " when it starts over";
            }
        }
    }
}

TEST(StationScenes, NodesTheSceneDrivesCarryNoTracks) {
    for (const Station& s : stations()) {
        const auto doc = load(s.file);
        ASSERT_TRUE(doc);
        std::vector<const char*> nodes = s.codeDriven;
        nodes.push_back("nextIndi");
        nodes.push_back(s.nextParticle);
        for (const char* node : nodes) {
            EXPECT_TRUE(doc->timeline().tracksOf(node).empty()) << s.file << ": " << node;
        }
    }
}

TEST(StationScenes, EachWaitingTargetIsOnScreenAndApart) {
    const Rect playArea(140, 20, 800, 520);
    // The home and sound buttons, and the strip of the hidden next and rate buttons.
    const std::vector<Rect> buttons = {Rect(0, 550, 130, 90), Rect(890, 360, 70, 210)};
    const AssetResolver resolve = packResolver();
    for (const Station& s : stations()) {
        const auto doc = load(s.file);
        ASSERT_TRUE(doc);
        std::vector<std::string> targets = {"nextIndi"};
        for (const Step& step : s.steps) {
            targets.emplace_back(step.node);
        }
        for (const Step& step : s.steps) {
            std::vector<int> frames;
            if (step.hint) {
                const CsbAnimation* hint = doc->findAnimation(step.hint);
                ASSERT_TRUE(hint) << s.file << ": " << step.hint;
                for (int f = hint->start; f <= hint->end; ++f) {
                    frames.push_back(f);
                }
            } else {
                frames.push_back(step.heldFrame);
            }
            const int before = failuresSoFar();
            // The first frame that goes wrong says it all: the rest of the loop repeats it.
            for (size_t i = 0; i < frames.size() && failuresSoFar() == before; ++i) {
                const int frame = frames[i];
                std::string error;
                const auto box = AssetCheck::nodeBox(*doc, step.node, frame, {}, resolve, &error);
                ASSERT_TRUE(box) << s.file << ": " << step.node << ": " << error;
                const std::string at =
                    std::string(s.file) + ": " + step.node + " at frame " + std::to_string(frame);
                EXPECT_GE(box->minX(), playArea.minX()) << at << " " << describe(*box);
                EXPECT_LE(box->maxX(), playArea.maxX()) << at << " " << describe(*box);
                EXPECT_GE(box->minY(), playArea.minY()) << at << " " << describe(*box);
                EXPECT_LE(box->maxY(), playArea.maxY()) << at << " " << describe(*box);
                for (const Rect& button : buttons) {
                    EXPECT_FALSE(box->intersectsRect(button)) << at << " " << describe(*box);
                }
                for (const std::string& other : targets) {
                    if (other == step.node) {
                        continue;
                    }
                    const auto otherBox =
                        AssetCheck::nodeBox(*doc, other, frame, {}, resolve, &error);
                    ASSERT_TRUE(otherBox) << s.file << ": " << other << ": " << error;
                    EXPECT_FALSE(box->intersectsRect(*otherBox))
                        << at << " " << describe(*box) << " overlaps " << other << " "
                        << describe(*otherBox);
                }
            }
        }
    }
}
