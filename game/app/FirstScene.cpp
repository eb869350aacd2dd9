#include "game/app/FirstScene.h"

#include "engine/scene/Scene.h"

engine::Scene* createFirstScene() {
    return engine::Scene::create();
}
