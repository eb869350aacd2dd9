#pragma once

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

#include <initializer_list>

namespace engine {

class EventListenerTouchOneByOne;
class MenuItemImage;
class Touch;

// A holder of menu items that handles their touches itself: while the menu is on stage it has
// its own swallowing touch listener at its scene-graph priority. A touch that begins on an
// enabled, visible item selects it and is claimed; ending it still on that item activates it;
// moving off unselects it; a cancelled touch only unselects.
class Menu : public Node {
public:
    static Menu* create(std::initializer_list<MenuItemImage*> items = {});

    void setEnabled(bool enabled) { m_enabled = enabled; }
    [[nodiscard]] bool isEnabled() const { return m_enabled; }

    void onEnter() override;
    void onExit() override;

private:
    friend class CreateAccess;
    Menu() = default;
    using Node::init;
    bool init(std::initializer_list<MenuItemImage*> items);
    [[nodiscard]] MenuItemImage* itemAt(Vec2 worldPoint) const;
    bool touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch);
    void touchCancelled();

    bool m_enabled = true;
    MenuItemImage* m_selectedItem = nullptr;
    RefPtr<EventListenerTouchOneByOne> m_listener;
};

} // namespace engine
