// The editor files of the cow door, washing, pipe, truck loading, butter boxing, box packing and
// market scenes (scene3 to scene6, scene14 to scene16): beyond the nodes and animations their
// scenes declare (proved against the pack by the asset checker), the layout, poses and timing
// their touch steps rely on. A timeline applies every track of its file while any of its
// animations plays, so these files keep tracks off whatever the code moves, fades, shows or
// shakes itself.
#include "engine/content/AssetCheck.h"
#include "engine/content/CsbCache.h"
#include "engine/content/PngImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace engine;
using Req = AssetRequirement;

namespace {

const std::vector<std::string> kSearchPaths = {"Armature", "misc", "scenes", "sounds", "adLoading"};
const Rect kScreen(0, 0, 960, 640);
// Where touch targets go: clear of the screen's edges, the corner buttons and the right strip.
const Rect kTouchArea(140, 20, 800, 520);
// The home and sound buttons of every gameplay scene.
const Rect kButtonCorner(0, 540, 130, 100);
// The hidden "next.png" and "rateUs.png" sprites (64x64 at (926.59, 531.36) and (926.59, 403.5)).
const Rect kHiddenNext(894.59f, 499.36f, 64, 64);
const Rect kHiddenRate(894.59f, 371.5f, 64, 64);

AssetResolver packResolver() {
    return AssetCheck::searchPathResolver(DAIRY_ASSETS, kSearchPaths);
}

std::shared_ptr<const CsbDocument> load(const std::string& file) {
    std::string error;
    const std::string full = packResolver()(file);
    auto doc = full.empty() ? nullptr : CsbCache::instance().load(full, &error);
    EXPECT_TRUE(doc) << file << ": " << (full.empty() ? "not in the pack" : error);
    return doc;
}

std::string describe(const Rect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g x %g)", r.minX(), r.minY(), r.size.width,
                  r.size.height);
    return text;
}

Rect boxAt(const CsbDocument& doc, const std::string& path, double frame) {
    std::string error;
    const std::optional<Rect> box =
        AssetCheck::nodeBox(doc, path, frame, {}, packResolver(), &error);
    EXPECT_TRUE(box) << doc.fileName() << ": " << path << ": " << error;
    return box.value_or(Rect());
}

// A property's value as the file's node tree gives it, in the member a track of it would use.
CsbValue fileValue(const CsbNodeSpec& node, CsbProperty property) {
    CsbValue value;
    switch (property) {
    case CsbProperty::Position:
        value.vector = node.position;
        break;
    case CsbProperty::Scale:
        value.vector = node.scale;
        break;
    case CsbProperty::Rotation:
        value.number = node.rotation;
        break;
    case CsbProperty::Opacity:
        value.number = node.opacity;
        break;
    case CsbProperty::Visible:
        value.flag = node.visible;
        break;
    case CsbProperty::Image:
        value.image = node.image;
        break;
    }
    return value;
}

// The node's own value of a property: its track's value at `frame`, else the file's.
CsbValue valueAt(const CsbDocument& doc, const std::string& path, CsbProperty property,
                 double frame) {
    for (const CsbTrack* track : doc.timeline().tracksOf(path)) {
        if (track->property == property) {
            return CsbTimelineSpec::sample(*track, frame);
        }
    }
    const CsbNodeSpec* node = doc.findNode(path);
    EXPECT_TRUE(node) << doc.fileName() << ": no node " << path;
    return node ? fileValue(*node, property) : CsbValue();
}

// Drawn at `frame`: the node and all its ancestors visible.
bool shownAt(const CsbDocument& doc, const std::string& path, double frame) {
    std::stringstream parts(path);
    std::string prefix;
    for (std::string name; std::getline(parts, name, '/');) {
        prefix += prefix.empty() ? name : "/" + name;
        if (!valueAt(doc, prefix, CsbProperty::Visible, frame).flag) {
            return false;
        }
    }
    return true;
}

int animationStart(const CsbDocument& doc, const std::string& name) {
    const CsbAnimation* a = doc.findAnimation(name);
    EXPECT_TRUE(a) << doc.fileName() << ": no animation " << name;
    return a ? a->start : 0;
}

int animationEnd(const CsbDocument& doc, const std::string& name) {
    const CsbAnimation* a = doc.findAnimation(name);
    EXPECT_TRUE(a) << doc.fileName() << ": no animation " << name;
    return a ? a->end : 0;
}

bool inside(const Rect& outer, const Rect& inner) {
    return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() &&
           inner.minY() >= outer.minY() && inner.maxY() <= outer.maxY();
}

Rect movedTo(const Rect& box, Vec2 from, Vec2 to) {
    return Rect(box.origin + (to - from), box.size);
}

// The box with a margin all round: "near" for a pointing hand.
Rect grown(const Rect& box, float by) {
    return Rect(box.minX() - by, box.minY() - by, box.size.width + 2 * by,
                box.size.height + 2 * by);
}

const char* const kFiles[] = {"scene3.csb",  "scene4.csb",  "scene5.csb", "scene6.csb",
                              "scene14.csb", "scene15.csb", "scene16.csb"};

} // namespace

// The nodes and animations each scene looks up are its own declarations, proved against the pack
// by the asset checker; what no declaration says is where the root goes and where the next
// indicator's burst plays.
TEST(StationFiles, RootsFillTheDesignAreaAndTheNextBurstPlaysOnTheIndicator) {
    for (const char* file : kFiles) {
        SCOPED_TRACE(file);
        const auto doc = load(file);
        ASSERT_TRUE(doc);
        // The root goes on the scene layer at the origin, unscaled: design points throughout.
        const CsbNodeSpec& root = doc->root();
        EXPECT_EQ(root.type, CsbNodeType::Node);
        EXPECT_EQ(root.size, Size(960, 640));
        EXPECT_EQ(root.position, Vec2(0, 0));
        EXPECT_EQ(root.anchor, Vec2(0, 0));
        EXPECT_EQ(root.scale, Vec2(1, 1));
        EXPECT_TRUE(doc->timeline().tracksOf("").empty());
        const CsbNodeSpec* next = root.child("nextIndi");
        // The market scene ends in its dialogue: no indicator, no burst.
        if (std::string(file) == "scene16.csb") {
            EXPECT_FALSE(next);
            continue;
        }
        const CsbNodeSpec* particle =
            root.child(std::string(file) == "scene14.csb" || std::string(file) == "scene15.csb"
                           ? "nextParticle"
                           : "ParticleNext");
        ASSERT_TRUE(particle && next);
        EXPECT_EQ(particle->plist, "particles/nextParticle.plist");
        EXPECT_EQ(particle->position, next->position) << "the burst belongs on the indicator";
    }
}

TEST(StationFiles, KeepTracksOffWhatTheCodeDrives) {
    using P = CsbProperty;
    const std::vector<P> all = {P::Position, P::Scale,   P::Rotation,
                                P::Opacity,  P::Visible, P::Image};
    struct Driven {
        const char* file;
        std::vector<const char*> nodes;
        std::vector<P> properties; // what the code sets on them
    };
    std::vector<Driven> driven = {
        {"scene3.csb", {"cow1", "cow2", "cow3"}, {P::Image}},
        {"scene4.csb", {"foam_2", "napkin_4"}, {P::Position}},
        {"scene4.csb",
         {"WashingBubble1", "WashingBubble2", "WashingBubble3", "WashingBubble4", "WashingBubble5",
          "WashingBubble6", "WashingBubble7", "WashingBubble8", "WashingBubble9", "drops"},
         {P::Opacity}},
        {"scene5.csb", {"leftPipe", "rightPipe", "centerPipe"}, {P::Position}},
        {"scene5.csb", {"hand1", "hand2"}, all},
        {"scene6.csb", {"jar1", "jar2", "jar3", "jar4"}, {P::Position, P::Visible}},
        {"scene6.csb", {"truck/jar1", "truck/jar2", "truck/jar3", "truck/jar4"}, {P::Visible}},
        {"scene6.csb", {"handP1", "handP2"}, all},
        {"scene14.csb", {"butter1", "butter2"}, {P::Position}},
        {"scene15.csb", {"butterBox1", "butterBox2", "butterBox3", "1", "2", "3"}, {P::Visible}},
        {"scene16.csb", {"dialogue/home", "dialogue/refresh"}, all},
    };
    for (const char* file : kFiles) {
        if (std::string(file) != "scene16.csb") {
            driven.push_back({file, {"nextIndi"}, all}); // shown and shaken at completion
        }
    }
    for (const Driven& d : driven) {
        const auto doc = load(d.file);
        ASSERT_TRUE(doc);
        for (const char* node : d.nodes) {
            for (const CsbTrack* track : doc->timeline().tracksOf(node)) {
                for (P property : d.properties) {
                    EXPECT_NE(track->property, property)
                        << d.file << ": " << node << " has a " << csbPropertyName(property)
                        << " track, which would undo what the code does with it";
                }
            }
        }
    }
}

TEST(StationFiles, ItemsRestWhereTheCodeSendsThemBack) {
    struct Rest {
        const char* file;
        const char* node;
        const char* afterAnimation; // "": the file's own position
        Vec2 position;
    };
    const std::vector<Rest> rests = {
        {"scene4.csb", "foam_2", "", {870.53f, 496.91f}},
        {"scene4.csb", "napkin_4", "", {858.59f, 187.59f}},
        {"scene5.csb", "leftPipe", "", {384.44f, 58.22f}},
        {"scene5.csb", "rightPipe", "", {565.2f, 75.51f}},
        {"scene5.csb", "centerPipe", "", {462.91f, 63.05f}},
        {"scene6.csb", "jar1", "", {914.65f, 123.43f}},
        {"scene6.csb", "jar2", "", {712.65f, 114.46f}},
        {"scene6.csb", "jar3", "", {812.82f, 114.51f}},
        {"scene6.csb", "jar4", "", {607.21f, 110.87f}},
        {"scene14.csb", "butter1", "", {281.09f, 262.06f}},
        {"scene14.csb", "butter2", "", {285.27f, 260.61f}},
        // The boxes come in by animation and slide back to where it leaves them.
        {"scene15.csb", "butterBox1", "boxCome1", {132.79f, 115.02f}},
        {"scene15.csb", "butterBox2", "boxCome2", {132.79f, 115.02f}},
        {"scene15.csb", "butterBox3", "boxCome3", {132.79f, 115.02f}},
    };
    for (const Rest& r : rests) {
        const auto doc = load(r.file);
        ASSERT_TRUE(doc);
        const double frame = *r.afterAnimation ? animationEnd(*doc, r.afterAnimation) : 0;
        const Vec2 at = *r.afterAnimation
                            ? valueAt(*doc, r.node, CsbProperty::Position, frame).vector
                            : doc->findNode(r.node)->position;
        EXPECT_NEAR(at.x, r.position.x, 1e-3) << r.file << ": " << r.node;
        EXPECT_NEAR(at.y, r.position.y, 1e-3) << r.file << ": " << r.node;
    }
    // A box that has not come in yet stays off screen, out of the way of the one that has.
    const auto doc = load("scene15.csb");
    ASSERT_TRUE(doc);
    const std::vector<std::pair<const char*, const char*>> later = {{"butterBox2", "boxCome2"},
                                                                    {"butterBox3", "boxCome3"}};
    for (const auto& [box, comes] : later) {
        for (const char* earlier : {"boxCome1", "handIndi1"}) {
            EXPECT_FALSE(boxAt(*doc, box, animationEnd(*doc, earlier)).intersectsRect(kScreen))
                << box << " at the end of " << earlier;
        }
        EXPECT_FALSE(boxAt(*doc, box, animationStart(*doc, comes)).intersectsRect(kScreen)) << box;
    }
}

TEST(StationFiles, LoopingHintsEndWhereTheyStart) {
    const std::vector<std::pair<const char*, const char*>> loops = {
        {"scene3.csb", "handIndi"},   {"scene4.csb", "ani1"},       {"scene4.csb", "ani2"},
        {"scene4.csb", "ani4"},       {"scene6.csb", "ani2"},       {"scene6.csb", "smallHandIndi"},
        {"scene14.csb", "handIndi1"}, {"scene14.csb", "handIndi2"}, {"scene15.csb", "handIndi1"},
        {"scene15.csb", "handIndi2"}, {"scene15.csb", "handIndi3"}, {"scene16.csb", "handIndi"},
    };
    for (const auto& [file, name] : loops) {
        const auto doc = load(file);
        ASSERT_TRUE(doc);
        const CsbAnimation* loop = doc->findAnimation(name);
        ASSERT_TRUE(loop) << file << ": " << name;
        EXPECT_GE(loop->length(), 30) << file << ": " << name;
        EXPECT_LE(loop->length(), 90) << file << ": " << name;
        for (const CsbTrack& track : doc->timeline().tracks) {
            EXPECT_TRUE(CsbTimelineSpec::sample(track, loop->start) ==
                        CsbTimelineSpec::sample(track, loop->end))
                << file << ": " << name << " jumps at its wrap: the "
                << csbPropertyName(track.property) << " of " << track.node << " differs at frames "
                << loop->start << " and " << loop->end;
        }
    }
}

TEST(StationFiles, FirstFrameIsThePoseTheFileBuilds) {
    // The tree shows the file's values until the first animation plays; frame 0 must agree,
    // or everything a track touches jumps when the intro starts.
    for (const char* file : kFiles) {
        const auto doc = load(file);
        ASSERT_TRUE(doc);
        for (const CsbTrack& track : doc->timeline().tracks) {
            const CsbNodeSpec* node = doc->findNode(track.node);
            ASSERT_TRUE(node) << file << ": " << track.node;
            const bool same = CsbTimelineSpec::sample(track, 0) == fileValue(*node, track.property);
            EXPECT_TRUE(same) << file << ": the " << csbPropertyName(track.property) << " of "
                              << track.node << " at frame 0 is not the file's";
        }
    }
}

TEST(StationFiles, TouchTargetsAreApartAndWithinReach) {
    struct Targets {
        const char* file;
        const char* atEndOf; // the pose they are tested in; "": the file's
        std::vector<const char*> nodes;
        const char* atTheEdge = ""; // a node whose fixed place keeps it out of kTouchArea
    };
    const std::vector<Targets> groups = {
        {"scene3.csb", "", {"rect", "nextIndi"}},
        {"scene4.csb", "", {"foam_2", "pipe", "napkin_4", "rect", "nextIndi"}},
        {"scene5.csb", "", {"leftPipe", "centerPipe", "rightPipe", "rect", "nextIndi"}},
        {"scene6.csb",
         "ani1",
         {"handle", "jar1", "jar2", "jar3", "jar4", "rect1", "rect2", "rect3", "rect4",
          "miniTruckRect", "nextIndi"}},
        // The two blocks are stacked on one plate; only one of them is ever armed.
        {"scene14.csb", "cube2Come", {"butter1", "box1Front", "box2Front", "nextIndi"}},
        {"scene14.csb", "cube2Come", {"butter2", "box1Front", "box2Front", "nextIndi"}},
        // The boxes wait at (132.79, 115.02), left of the touch area.
        {"scene15.csb", "boxCome1", {"butterBox1", "boxFront", "nextIndi"}, "butterBox1"},
        {"scene16.csb", "", {"truck"}},
        {"scene16.csb", "completionPopUp", {"dialogue/home", "dialogue/refresh"}},
    };
    for (const Targets& g : groups) {
        const auto doc = load(g.file);
        ASSERT_TRUE(doc);
        const double frame = *g.atEndOf ? animationEnd(*doc, g.atEndOf) : 0;
        std::vector<Rect> boxes;
        for (const char* node : g.nodes) {
            boxes.push_back(boxAt(*doc, node, frame));
            const Rect& box = boxes.back();
            const std::string where = std::string(g.file) + ": " + node + " " + describe(box);
            EXPECT_TRUE(inside(kScreen, box)) << where << " is not wholly on screen";
            if (std::string(node) != g.atTheEdge) {
                EXPECT_TRUE(inside(kTouchArea, box))
                    << where << " is outside " << describe(kTouchArea);
            }
            EXPECT_GE(box.size.width, 40) << where;
            EXPECT_GE(box.size.height, 40) << where;
            for (const Rect& keepOut : {kButtonCorner, kHiddenNext, kHiddenRate}) {
                EXPECT_FALSE(box.intersectsRect(keepOut))
                    << where << " overlaps " << describe(keepOut);
            }
        }
        for (size_t i = 0; i < boxes.size(); ++i) {
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                EXPECT_FALSE(boxes[i].intersectsRect(boxes[j]))
                    << g.file << ": " << g.nodes[i] << " " << describe(boxes[i]) << " and "
                    << g.nodes[j] << " " << describe(boxes[j]) << " overlap";
            }
        }
    }
}

TEST(StationFiles, CowDoorLetsTheCowsOutAndTheFramesFitTheCows) {
    const auto doc = load("scene3.csb");
    ASSERT_TRUE(doc);
    const Rect door = boxAt(*doc, "rect", 0);
    const int out = animationEnd(*doc, "cowOut");
    for (const char* cow : {"cow1", "cow2", "cow3"}) {
        const Rect before = boxAt(*doc, cow, animationEnd(*doc, "handIndi"));
        const Rect after = boxAt(*doc, cow, out);
        EXPECT_LT(before.maxX(), door.minX()) << cow << " starts inside the pen";
        EXPECT_GT(after.minX(), door.maxX()) << cow << " ends outside the door";
        EXPECT_TRUE(inside(kScreen, after)) << cow;
        EXPECT_FALSE(after.intersectsRect(boxAt(*doc, "nextIndi", out))) << cow;
    }
    EXPECT_LT(boxAt(*doc, "door", out).size.width, boxAt(*doc, "door", 0).size.width / 2)
        << "the door is open when the cows are out";
    // The pointing hand shows only while the door waits.
    EXPECT_FALSE(shownAt(*doc, "hand", animationEnd(*doc, "ani2")));
    EXPECT_TRUE(shownAt(*doc, "hand", animationStart(*doc, "handIndi")));
    EXPECT_FALSE(shownAt(*doc, "hand", animationStart(*doc, "cowOut")));
    EXPECT_TRUE(
        boxAt(*doc, "hand", animationStart(*doc, "handIndi")).intersectsRect(grown(door, 40)))
        << "the hint points at the door";

    // The code gives the cows the frames "cowAni/0.png" to "cowAni/2.png".
    const Size cowSize = *doc->findNode("cow1")->size;
    for (const char* frame : {"cowAni/0.png", "cowAni/1.png", "cowAni/2.png"}) {
        const std::string full = packResolver()(frame);
        ASSERT_FALSE(full.empty()) << frame;
        const std::optional<Image> image = decodePng(full);
        ASSERT_TRUE(image) << frame;
        EXPECT_EQ(Size(image->width, image->height), cowSize) << frame;
    }
}

TEST(StationFiles, WashingPosesAndProgressSprites) {
    const auto doc = load("scene4.csb");
    ASSERT_TRUE(doc);
    const Rect rect = boxAt(*doc, "rect", 0);
    // Rubbing raises the bubbles from nothing; the shower fades the drops in from nothing.
    for (int i = 1; i <= 9; ++i) {
        const std::string bubble = "WashingBubble" + std::to_string(i);
        EXPECT_EQ(doc->findNode(bubble)->opacity, 0) << bubble;
        EXPECT_TRUE(rect.containsPoint(boxAt(*doc, bubble, 0).center())) << bubble;
    }
    EXPECT_EQ(doc->findNode("drops")->opacity, 0);
    EXPECT_TRUE(rect.containsPoint(boxAt(*doc, "drops", 0).center()));

    // Frames 100 and 380 are held while the foam and the towel are dragged: no hint, no water.
    for (int held : {100, 380}) {
        EXPECT_LE(held, doc->timeline().duration);
        for (const CsbAnimation& a : doc->timeline().animations) {
            EXPECT_FALSE(held >= a.start && held <= a.end) << held << " inside " << a.name;
        }
        EXPECT_FALSE(shownAt(*doc, "hand", held)) << held;
        EXPECT_FALSE(shownAt(*doc, "water", held)) << held;
    }
    const int showerStart = animationStart(*doc, "ani3");
    const int showerEnd = animationEnd(*doc, "ani3");
    EXPECT_TRUE(shownAt(*doc, "water", (showerStart + showerEnd) / 2.0));
    EXPECT_GT(valueAt(*doc, "water", CsbProperty::Opacity, (showerStart + showerEnd) / 2.0).number,
              200);
    EXPECT_FALSE(shownAt(*doc, "water", showerEnd)) << "the shower is off when it has played";
    EXPECT_TRUE(boxAt(*doc, "water", (showerStart + showerEnd) / 2.0).intersectsRect(rect));
    // Each hint shows over the thing it asks for.
    const std::vector<std::pair<const char*, const char*>> hints = {
        {"ani1", "foam_2"}, {"ani2", "pipe"}, {"ani4", "napkin_4"}};
    for (const auto& [hint, target] : hints) {
        const Rect near = grown(boxAt(*doc, target, 0), 60);
        EXPECT_TRUE(shownAt(*doc, "hand", animationStart(*doc, hint))) << hint;
        EXPECT_TRUE(boxAt(*doc, "hand", animationStart(*doc, hint)).intersectsRect(near)) << hint;
    }
}

TEST(StationFiles, PipesFitIntoTheTargetAreaFromApartStarts) {
    const auto doc = load("scene5.csb");
    ASSERT_TRUE(doc);
    const Rect rect = boxAt(*doc, "rect", 0);
    struct Pipe {
        const char* name;
        Vec2 fitted;
    };
    const std::vector<Pipe> pipes = {{"leftPipe", {397.33f, 166.52f}},
                                     {"rightPipe", {503.31f, 177.79f}},
                                     {"centerPipe", {442.29f, 161.89f}}};
    for (const Pipe& pipe : pipes) {
        const Rect start = boxAt(*doc, pipe.name, 0);
        // A touch on a pipe's centre picks up that pipe and no other.
        for (const Pipe& other : pipes) {
            EXPECT_EQ(boxAt(*doc, other.name, 0).containsPoint(start.center()), &other == &pipe)
                << pipe.name << " centre and " << other.name;
        }
        EXPECT_GT(rect.minY(), start.maxY()) << pipe.name << ": the target is above the pipes";
        // Fitted, the pipe sits in the machine's inlet where the finger let it go.
        const Rect fitted = movedTo(start, doc->findNode(pipe.name)->position, pipe.fitted);
        EXPECT_TRUE(rect.intersectsRect(fitted)) << pipe.name;
    }
    // The intro's demonstration is over before the hint hands take over at 6.67 s.
    EXPECT_FALSE(shownAt(*doc, "handDemo", animationEnd(*doc, "ani1")));
}

TEST(StationFiles, TruckDoorJarsAndDeparture) {
    const auto doc = load("scene6.csb");
    ASSERT_TRUE(doc);
    const int opened = animationEnd(*doc, "openTruck");
    const int closed = animationEnd(*doc, "closeTruck");
    std::vector<Rect> areas;
    for (int n = 1; n <= 4; ++n) {
        areas.push_back(boxAt(*doc, "rect" + std::to_string(n), 0));
    }
    for (int n = 1; n <= 4; ++n) {
        const std::string jar = "jar" + std::to_string(n);
        const Rect& area = areas[n - 1];
        // A jar brought onto the middle of its own area is loaded there and touches no other.
        const Rect start = boxAt(*doc, jar, 0);
        const Rect dropped = movedTo(start, start.center(), area.center());
        for (int m = 1; m <= 4; ++m) {
            EXPECT_EQ(dropped.intersectsRect(areas[m - 1]), m == n) << jar << " on rect" << m;
        }
        // Its twin in the truck appears where it was dropped, behind the open door.
        const Rect twin = boxAt(*doc, "truck/" + jar, opened);
        EXPECT_TRUE(area.containsPoint(twin.center())) << jar;
        EXPECT_FALSE(boxAt(*doc, "truck/door", opened).intersectsRect(area)) << "door open";
        EXPECT_TRUE(inside(boxAt(*doc, "truck/door", closed), area)) << "door closed";
        EXPECT_TRUE(inside(boxAt(*doc, "truck/door", 0), area)) << "door closed at the start";
    }
    // The hint hand shows at the handle while the door waits to be opened and to be closed.
    const Rect nearHandle = grown(boxAt(*doc, "handle", 0), 60);
    for (const char* hint : {"ani2", "closeHandAni"}) {
        for (int frame : {animationStart(*doc, hint), animationEnd(*doc, hint)}) {
            EXPECT_TRUE(shownAt(*doc, "hand", frame)) << hint << " " << frame;
            EXPECT_TRUE(boxAt(*doc, "hand", frame).intersectsRect(nearHandle))
                << hint << " " << frame;
        }
    }
    EXPECT_FALSE(shownAt(*doc, "hand", opened));
    EXPECT_FALSE(shownAt(*doc, "hand", closed));
    EXPECT_TRUE(shownAt(*doc, "hand", animationStart(*doc, "smallHandIndi")));
    EXPECT_TRUE(boxAt(*doc, "hand", animationStart(*doc, "smallHandIndi"))
                    .intersectsRect(grown(boxAt(*doc, "miniTruckRect", 0), 40)));
    EXPECT_FALSE(shownAt(*doc, "hand", animationEnd(*doc, "smallTruckW")));
    // The truck, its door, its jars and the handle leave the screen; so does the small truck.
    const int gone = animationEnd(*doc, "truckGoing");
    for (const char* node : {"truck", "truck/door", "truck/jar1", "truck/jar4", "handle"}) {
        EXPECT_FALSE(boxAt(*doc, node, gone).intersectsRect(kScreen)) << node;
        EXPECT_TRUE(boxAt(*doc, node, closed).intersectsRect(kScreen)) << node;
    }
    EXPECT_FALSE(
        boxAt(*doc, "smallTruck", animationEnd(*doc, "smallTruckW")).intersectsRect(kScreen));
    EXPECT_EQ(boxAt(*doc, "smallTruck", animationEnd(*doc, "smallHandIndi")),
              boxAt(*doc, "miniTruckRect", 0))
        << "the small truck waits on its touch area";
}

TEST(StationFiles, ButterBoxesArriveBeforeTheyAreArmedAndHoldTheButter) {
    const auto doc = load("scene14.csb");
    ASSERT_TRUE(doc);
    struct Box {
        const char* butter;
        const char* front;
        const char* comes;
        Vec2 rest;
    };
    for (const Box& b : {Box{"butter1", "box1Front", "cube1Come", {528.99f, 197.58f}},
                         Box{"butter2", "box2Front", "cube2Come", {684.62f, 187.58f}}}) {
        const int arrived = animationEnd(*doc, b.comes);
        const Rect front = boxAt(*doc, b.front, arrived);
        EXPECT_TRUE(inside(kScreen, front)) << b.front;
        // Until its box has come, no drag can reach it.
        EXPECT_FALSE(boxAt(*doc, b.front, animationStart(*doc, b.comes)).intersectsRect(kScreen))
            << b.front;
        const Rect start = boxAt(*doc, b.butter, 0);
        EXPECT_TRUE(movedTo(start, doc->findNode(b.butter)->position, b.rest).intersectsRect(front))
            << b.butter << " rests inside " << b.front;
        // Later animations leave the box where it came to.
        EXPECT_EQ(boxAt(*doc, b.front, doc->timeline().duration), front) << b.front;
    }
    // The dialogue is over and the hint hidden while a box comes in.
    for (const char* comes : {"cube1Come", "cube2Come"}) {
        EXPECT_FALSE(shownAt(*doc, "handP", animationStart(*doc, comes))) << comes;
        EXPECT_FALSE(shownAt(*doc, "bubble", animationStart(*doc, comes))) << comes;
    }
    for (const char* hint : {"handIndi1", "handIndi2"}) {
        EXPECT_TRUE(shownAt(*doc, "handP", animationStart(*doc, hint))) << hint;
    }
}

TEST(StationFiles, PackingBoxesComeToTheReturnPointApartFromTheBigBox) {
    const auto doc = load("scene15.csb");
    ASSERT_TRUE(doc);
    const Rect front = boxAt(*doc, "boxFront", 0);
    for (int n = 1; n <= 3; ++n) {
        const std::string box = "butterBox" + std::to_string(n);
        const int arrived = animationEnd(*doc, "boxCome" + std::to_string(n));
        const Rect waiting = boxAt(*doc, box, arrived);
        EXPECT_TRUE(inside(kScreen, waiting)) << box;
        EXPECT_FALSE(waiting.intersectsRect(front)) << box << " would be packed where it waits";
        // Once it has come, the box stays at the return point through the later animations.
        EXPECT_EQ(boxAt(*doc, box, doc->timeline().duration), waiting) << box;
        // The packed box shows in the big box.
        EXPECT_TRUE(front.intersectsRect(boxAt(*doc, std::to_string(n), 0))) << n;
        EXPECT_FALSE(shownAt(*doc, "handP", animationStart(*doc, "boxCome" + std::to_string(n))));
        EXPECT_TRUE(shownAt(*doc, "handP", animationStart(*doc, "handIndi" + std::to_string(n))));
    }
}

TEST(StationFiles, MarketDialogueIsOutOfReachUntilItPopsUp) {
    const auto doc = load("scene16.csb");
    ASSERT_TRUE(doc);
    const CsbAnimation* popUp = doc->findAnimation("completionPopUp");
    ASSERT_TRUE(popUp);
    // The home and refresh tests run on every touch; before the dialogue comes up no touch may
    // land on them, whichever animation is playing or holding.
    std::vector<Req> requirements;
    std::vector<int> beforeFrames = {0, popUp->start};
    for (const CsbAnimation& a : doc->timeline().animations) {
        if (a.name != popUp->name) {
            beforeFrames.push_back(a.start);
            beforeFrames.push_back(a.end);
            EXPECT_LE(a.end, popUp->start) << a.name;
        }
    }
    for (int frame : beforeFrames) {
        for (const char* node : {"dialogue", "dialogue/home", "dialogue/refresh"}) {
            requirements.push_back(Req::nodeOutOfReach("scene16.csb", node, frame));
        }
    }
    EXPECT_EQ(AssetCheck::check(requirements, packResolver()), std::vector<std::string>{});
    for (const char* node : {"dialogue", "dialogue/home", "dialogue/refresh"}) {
        EXPECT_TRUE(inside(kScreen, boxAt(*doc, node, popUp->end))) << node;
    }
    const int left = animationEnd(*doc, "goingToMarket");
    EXPECT_FALSE(boxAt(*doc, "truck", left).intersectsRect(kScreen)) << "the truck has left";
    EXPECT_TRUE(shownAt(*doc, "hand", animationStart(*doc, "handIndi")));
    EXPECT_FALSE(shownAt(*doc, "hand", animationStart(*doc, "goingToMarket")));
    EXPECT_TRUE(boxAt(*doc, "hand", animationStart(*doc, "handIndi"))
                    .intersectsRect(Rect(boxAt(*doc, "truck", 0).minX(), 0,
                                         boxAt(*doc, "truck", 0).size.width, 640)))
        << "the hint points at the truck";
}
