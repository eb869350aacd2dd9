#include "engine/content/EditorFileLoader.h"

#include "engine/content/CsbCache.h"
#include "engine/content/CsbDocument.h"
#include "engine/content/FileUtils.h"
#include "engine/content/Timeline.h"
#include "engine/core/Log.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {
// Far outside any screen: a stand-in has no size, and at the origin a touch on the screen's
// corner (or on where a finder centres a node) would land on it and do the step it stands for.
constexpr Vec2 kStandInPosition{-1.0e6f, -1.0e6f};

std::shared_ptr<const CsbDocument> loadDocument(const std::string& fileName) {
    const std::string path = FileUtils::instance().fullPathFor(fileName);
    if (path.empty()) {
        return nullptr; // the file lookup has named the file and the places searched
    }
    std::string error;
    auto document = CsbCache::instance().load(path, &error);
    if (!document) {
        logError("editor file %s: %s", fileName.c_str(), error.c_str());
    }
    return document;
}

Node* build(const CsbNodeSpec& spec) {
    Node* node = nullptr;
    switch (spec.type) {
    case CsbNodeType::Sprite:
        node = Sprite::create(spec.image);
        break;
    case CsbNodeType::Particle:
        node = ParticleSystem::create(spec.plist);
        break;
    case CsbNodeType::Node:
        node = Node::create();
        break;
    }
    node->setName(spec.name);
    node->setPosition(spec.position);
    node->setAnchorPoint(spec.anchor);
    if (spec.size) {
        node->setContentSize(*spec.size);
    }
    node->setScaleX(spec.scale.x);
    node->setScaleY(spec.scale.y);
    node->setRotation(spec.rotation);
    node->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(spec.opacity, 0.0f, 255.0f))));
    node->setVisible(spec.visible);
    node->setGlobalZOrder(spec.globalZ);
    if (spec.tag) {
        node->setTag(*spec.tag);
    }
    // Added in the order of their local z (file order among equals), each child goes to the end
    // of its siblings: the same order as adding them in file order, without moving the siblings
    // already there at every insertion.
    std::vector<const CsbNodeSpec*> byZ;
    byZ.reserve(spec.children.size());
    for (const CsbNodeSpec& child : spec.children) {
        byZ.push_back(&child);
    }
    std::stable_sort(byZ.begin(), byZ.end(),
                     [](const CsbNodeSpec* a, const CsbNodeSpec* b) { return a->z < b->z; });
    for (const CsbNodeSpec* child : byZ) {
        node->addChild(build(*child), child->z);
    }
    return node;
}
} // namespace

Node* EditorFileLoader::createNode(const std::string& fileName) {
    const auto document = loadDocument(fileName);
    if (!document) {
        Node* empty = Node::create();
        empty->setName(fileName);
        return empty;
    }
    return build(document->root());
}

Node* EditorFileLoader::requireChild(Node* root, const std::string& childName,
                                     const std::string& fileName) {
    if (Node* child = root->getChildByName(childName)) {
        return child;
    }
    // createNode names the empty stand-in for a file it could not load after the file.
    const bool rootIsStandIn = root->getName() == fileName;
    if (!rootIsStandIn) {
        logError("editor file %s has no node \"%s\": a broken install; the screen goes on "
                 "without it",
                 fileName.c_str(), childName.c_str());
    }
    Node* standIn = Node::create();
    standIn->setName(childName);
    standIn->setVisible(false);
    standIn->setPosition(kStandInPosition);
    root->addChild(standIn);
    return standIn;
}

Timeline* EditorFileLoader::createTimeline(const std::string& fileName) {
    auto document = loadDocument(fileName);
    if (!document) {
        // An empty timeline: playing it reports the missing animation instead of crashing.
        const std::string empty = R"({"format": "dairy-csb", "version": 1,
                                      "root": {"name": "", "type": "node"}})";
        document = CsbDocument::parse(empty, fileName, nullptr);
    }
    return Timeline::create(document, fileName);
}

} // namespace engine
