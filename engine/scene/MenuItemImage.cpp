/*
 * Shows one of two child pictures according to a selected flag and runs a stored call-back on
 * activation. The setters swap a child through replaceImage, and showState then derives both
 * pictures' visibility from m_isSelected.
 */
#include "engine/scene/MenuItemImage.h"
#include "engine/core/Create.h"

#include "engine/core/RefPtr.h"
#include "engine/scene/Sprite.h"

namespace engine {

MenuItemImage* MenuItemImage::create(const std::string& normalImage,
                                     const std::string& selectedImage, Callback callback) {
    return engine::create<MenuItemImage>(normalImage, selectedImage, std::move(callback));
}

bool MenuItemImage::init(const std::string& normalImage, const std::string& selectedImage,
                         Callback callback) {
    m_callback = std::move(callback);
    setNormalImage(Sprite::create(normalImage));
    // Without a selected name the normal picture is created a second time, because a node can have
    // just one parent.
    setSelectedImage(Sprite::create(selectedImage.empty() ? normalImage : selectedImage));
    return true;
}

void MenuItemImage::replaceImage(Node*& slot, Node* image) {
    if (slot == image) {
        return;
    }
    if (slot) {
        slot->removeFromParent();
        slot = nullptr;
    }
    if (image) {
        // With anchor and position at zero the normal picture fills the item's content rectangle
        // exactly.
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
        addChild(image);
        slot = image;
    }
}

void MenuItemImage::setNormalImage(Node* image) {
    replaceImage(m_normal, image);
    if (m_normal) {
        setContentSize(m_normal->getContentSize());
    }
    showState();
}

void MenuItemImage::setSelectedImage(Node* image) {
    replaceImage(m_selected, image);
    showState();
}

void MenuItemImage::showState() {
    if (m_normal) {
        // With no selected picture, the normal one stays visible in both states.
        m_normal->setVisible(!m_isSelected || !m_selected);
    }
    if (m_selected) {
        m_selected->setVisible(m_isSelected);
    }
}

void MenuItemImage::selected() {
    m_isSelected = true;
    showState();
}

void MenuItemImage::unselected() {
    m_isSelected = false;
    showState();
}

void MenuItemImage::activate() {
    if (m_enabled && m_callback) {
        // The call-back may remove the item from its parent; this reference keeps it alive until
        // the call returns.
        RefPtr<MenuItemImage> keep(this);
        m_callback(this);
    }
}

} // namespace engine
