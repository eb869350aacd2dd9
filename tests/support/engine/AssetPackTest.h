#pragma once

#include "engine/content/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextureCache.h"
#include "support/engine/EngineTest.h"

#include <string>

namespace engine::test {

// The engine on the real asset pack with the game's search paths, no texture cached, and an
// empty running scene to add to.
class AssetPackTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FileUtils& files = FileUtils::instance();
        files.clearSearchPaths();
        files.setDefaultRoot(DAIRY_ASSETS);
        for (const char* path : {"Armature", "misc", "scenes", "sounds", "adLoading"}) {
            files.addSearchPath(path);
        }
        TextureCache::instance().removeAllTextures();
        m_scene = Scene::create();
        director().runWithScene(m_scene);
    }

    // Finds a node by a path of child names joined by "/".
    static Node* at(Node* root, const std::string& path) {
        return root ? root->getChildByPath(path) : nullptr;
    }

    Scene* m_scene = nullptr;
};

} // namespace engine::test
