#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Image;

// An image file known to the engine: its size is read when it is loaded, its pixels only when
// something draws it.
class Texture2D : public Ref {
public:
    static Texture2D* create(const std::string& name, const std::string& fullPath, Size size);

    [[nodiscard]] const std::string& getName() const { return m_name; }
    [[nodiscard]] const std::string& getPath() const { return m_path; }
    [[nodiscard]] Size getContentSize() const { return m_size; }
    // Decodes the file on first use; null when it cannot be decoded.
    [[nodiscard]] const Image* getImage();

private:
    friend class CreateAccess;
    Texture2D() = default;
    bool init(const std::string& name, const std::string& fullPath, Size size);
    ~Texture2D() override;

    std::string m_name;
    std::string m_path;
    Size m_size;
    std::unique_ptr<Image> m_image;
    bool m_decodeTried = false;
};

} // namespace engine
