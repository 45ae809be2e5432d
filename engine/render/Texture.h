#pragma once
#include <cstdint>
#include <memory>

#include "engine/render/Image.h"

// A picture that can be drawn: its pixels stay in memory, and each drawing device
// uploads its own copy the first time the texture is drawn there (and again after a change).
class Texture : public std::enable_shared_from_this<Texture> {
public:
    explicit Texture(Image image);
    static std::shared_ptr<Texture> Create(Image image) { return std::make_shared<Texture>(std::move(image)); }

    // Unique for the life of the process; devices key their uploads by it.
    uint64_t Id() const { return id; }
    // Raised by every change of the pixels, so devices know to upload again.
    uint64_t Version() const { return version; }
    int Width() const { return image.Width(); }
    int Height() const { return image.Height(); }
    const Image& Pixels() const { return image; }
    void SetPixels(Image replacement);

private:
    uint64_t id;
    uint64_t version = 1;
    Image image;
};
