#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/render/Image.h"

// Bakes a level's placement grid from a drawn mask: every pixel of a 1024 x 1024 picture is one
// cell, buildable where the pixel is not fully transparent. At its first frame it writes the
// grid to the data folder's "!EditorFiles/BinaryGrid.bytes", from where the developer takes it
// into the level's data.
class CreateBinaryData : public Component {
public:
    static constexpr int _Width = 1024;
    static constexpr int _Height = 1024;

    // The mask, as drawn (rows from the top).
    Image texture;
    // The mask's pixels, rows from the bottom up, each from left to right: pixel p is cell p.
    std::vector<Pixel> buffer;
    // The grid being written: one bit a cell, then one zero byte.
    std::vector<std::uint8_t> bufferBytes;

    void Start() override;

    // Where the component writes its grid.
    static std::filesystem::path OutputPath();

    // The pixels of a mask of exactly width x height in cell order (rows from the bottom), or none
    // and a message naming the size it has and the size it needs.
    static std::optional<std::vector<Pixel>> CellPixels(const Image& mask, int width, int height, std::string& error);
    // One bit a pixel (least significant first), set where the alpha is not 0, followed by one
    // zero byte: width x height / 8 + 1 bytes.
    static std::vector<std::uint8_t> PackBits(const std::vector<Pixel>& pixels);
    // Both steps for a mask of exactly width x height.
    static std::optional<std::vector<std::uint8_t>> Bake(const Image& mask, int width, int height, std::string& error);
    // Replaces a file with the bytes, logging "Delete", "Write" and "Close" with its path as the
    // tool goes; false (logged) when it cannot be written.
    static bool WriteGridFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);
};
