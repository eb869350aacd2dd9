#pragma once

#include "engine/scene/Node.h"

#include <functional>
#include <string>

namespace engine {

// A button made of pictures: the normal one, and the one shown while a finger is on it.
// Its content size is the normal picture's; its anchor is the centre.
class MenuItemImage : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 Callback callback);

    // The item takes over the node (it becomes the item's child) and shows it centred.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    [[nodiscard]] Node* getNormalImage() const { return m_normal; }
    [[nodiscard]] Node* getSelectedImage() const { return m_selected; }

    void setEnabled(bool enabled) { m_enabled = enabled; }
    [[nodiscard]] bool isEnabled() const { return m_enabled; }
    [[nodiscard]] bool isSelected() const { return m_isSelected; }
    void selected();
    void unselected();
    // Calls the item's call-back with the item as sender.
    void activate();

private:
    friend class CreateAccess;
    MenuItemImage() { setAnchorPoint({0.5f, 0.5f}); }
    using Node::init;
    bool init(const std::string& normalImage, const std::string& selectedImage, Callback callback);
    void replaceImage(Node*& slot, Node* image);
    void showState();

    Node* m_normal = nullptr;
    Node* m_selected = nullptr;
    Callback m_callback;
    bool m_enabled = true;
    bool m_isSelected = false;
};

} // namespace engine
