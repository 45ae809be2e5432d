/*
 * Numbers textures from one atomic counter and raises a version on each pixel replacement.
 */
#include "engine/render/Texture.h"

#include <atomic>

namespace {
std::atomic<uint64_t> nextTextureId{1};
}

Texture::Texture(Image image_) : id(nextTextureId++), image(std::move(image_)) {}

void Texture::SetPixels(Image replacement) {
    image = std::move(replacement);
    ++version;
}
