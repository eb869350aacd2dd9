/*
 * Turns touches into selection and activation of image items. onEnter registers one listener whose
 * call-backs lead to the touch handlers, and onExit takes it off again. The handlers share
 * m_selectedItem, a non-owning pointer set while a touch rests on an item, and itemAt does the hit
 * test for them.
 */
#include "engine/scene/Menu.h"
#include "engine/core/Create.h"

#include "engine/director/Director.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/MenuItemImage.h"

namespace engine {

Menu* Menu::create(std::initializer_list<MenuItemImage*> items) {
    return engine::create<Menu>(items);
}

bool Menu::init(std::initializer_list<MenuItemImage*> items) {
    setContentSize(Director::instance().getVisibleSize());
    for (MenuItemImage* item : items) {
        addChild(item);
    }
    return true;
}

void Menu::onEnter() {
    Node::onEnter();
    // Built on the first entry and reused on later ones; only the registration is repeated.
    if (!m_listener) {
        m_listener = EventListenerTouchOneByOne::create();
        m_listener->setSwallowTouches(true);
        m_listener->onTouchBegan = [this](Touch* t, Event*) { return touchBegan(t); };
        m_listener->onTouchMoved = [this](Touch* t, Event*) { touchMoved(t); };
        m_listener->onTouchEnded = [this](Touch* t, Event*) { touchEnded(t); };
        m_listener->onTouchCancelled = [this](Touch*, Event*) { touchCancelled(); };
    }
    if (!m_listener->isRegistered()) {
        Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(
            m_listener.get(), this);
    }
}

void Menu::onExit() {
    if (m_listener) {
        Director::instance().getEventDispatcher().removeEventListener(m_listener.get());
    }
    // touchBegan refuses touches while this is set, so a leftover value would block the menu after
    // it enters again.
    m_selectedItem = nullptr;
    Node::onExit();
}

MenuItemImage* Menu::itemAt(Vec2 worldPoint) const {
    // The topmost item first: the reverse of draw order.
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItemImage*>(it->get());
        if (!item || !item->isVisible() || !item->isEnabled()) {
            continue;
        }
        // Testing in the item's own space keeps the hit area right for scaled or rotated items,
        // whatever their anchor.
        const Vec2 local = item->convertToNodeSpace(worldPoint);
        const Size size = item->getContentSize();
        if (Rect(0, 0, size.width, size.height).containsPoint(local)) {
            return item;
        }
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch) {
    if (!m_enabled || !isVisible() || m_selectedItem) {
        return false;
    }
    // isVisible() reports only a node's own flag, so hidden ancestors have to be looked for here.
    for (const Node* p = getParent(); p; p = p->getParent()) {
        if (!p->isVisible()) {
            return false;
        }
    }
    m_selectedItem = itemAt(touch->getLocation());
    if (!m_selectedItem) {
        return false;
    }
    m_selectedItem->selected();
    return true;
}

void Menu::touchMoved(Touch* touch) {
    MenuItemImage* current = itemAt(touch->getLocation());
    if (current == m_selectedItem) {
        return;
    }
    if (m_selectedItem) {
        m_selectedItem->unselected();
    }
    // May become null while the touch goes on. Sliding onto another item selects that one, so the
    // item activated can differ from the one first touched.
    m_selectedItem = current;
    if (m_selectedItem) {
        m_selectedItem->selected();
    }
}

void Menu::touchEnded(Touch* touch) {
    MenuItemImage* item = m_selectedItem;
    // Cleared before activate(), so the call-back finds the menu with no touch held.
    m_selectedItem = nullptr;
    if (!item) {
        return;
    }
    item->unselected();
    if (itemAt(touch->getLocation()) == item) {
        item->activate();
    }
}

void Menu::touchCancelled() {
    if (m_selectedItem) {
        m_selectedItem->unselected();
        m_selectedItem = nullptr;
    }
}

} // namespace engine
