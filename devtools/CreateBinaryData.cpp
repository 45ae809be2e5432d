/*
 * Turns a mask picture into a packed grid of bits and writes it to disk. Start takes the pixels in
 * cell order, packs them and replaces the grid file, keeping both stages in its fields; a mask of
 * the wrong size stops it before the old file is touched. Bake takes the same two steps without
 * fields or disk.
 */
#include "devtools/CreateBinaryData.h"

#include <fstream>
#include <system_error>

#include "engine/Log.h"
#include "engine/Paths.h"

std::filesystem::path CreateBinaryData::OutputPath() {
    return Paths::DataDir() / "!EditorFiles" / "BinaryGrid.bytes";
}

// Row 0 of the grid reads picture row height - 1, so with a height of 1024 cell 0 is the pixel at
// column 0, row 1023.
std::optional<std::vector<Pixel>> CreateBinaryData::CellPixels(const Image& mask, int width, int height,
                                                               std::string& error) {
    // Every pixel is one cell: a mask of another size would shift the rows of the grid.
    if (mask.Width() != width || mask.Height() != height) {
        error = "the mask is " + std::to_string(mask.Width()) + " x " + std::to_string(mask.Height()) +
                " pixels; the grid needs exactly " + std::to_string(width) + " x " + std::to_string(height);
        return std::nullopt;
    }
    std::vector<Pixel> pixels;
    pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    // The picture keeps its rows from the top; the grid counts them from the bottom.
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) pixels.push_back(mask.At(column, height - 1 - row));
    return pixels;
}

std::vector<std::uint8_t> CreateBinaryData::PackBits(const std::vector<Pixel>& pixels) {
    // A grid of 1024 x 1024 has 1048576 pixels and takes 131072 bytes plus the closing one, 131073
    // in all. The loop below stops before that last byte, which therefore stays 0. Pixel 10 lands
    // in byte 1 as bit 2, because 8 x 1 + 2 = 10.
    std::vector<std::uint8_t> bytes(pixels.size() / 8 + 1, 0);
    for (size_t i = 0; i + 1 < bytes.size(); ++i)
        for (int j = 0; j < 8; ++j)
            if (pixels[8 * i + static_cast<size_t>(j)].a != 0) bytes[i] = static_cast<std::uint8_t>(bytes[i] | (1u << j));
    return bytes;
}

std::optional<std::vector<std::uint8_t>> CreateBinaryData::Bake(const Image& mask, int width, int height,
                                                                std::string& error) {
    auto pixels = CellPixels(mask, width, height, error);
    if (!pixels) return std::nullopt;
    return PackBits(*pixels);
}

bool CreateBinaryData::WriteGridFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    const std::string path = file.string();
    // The error code keeps these calls from throwing. Its value is not read: whether the stream
    // opens decides the result.
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        std::filesystem::remove(file, ec);
        Log::Info("Delete " + path);
    }
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        Log::Error("cannot create the grid file \"" + path + "\"");
        return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Log::Info("Write " + path);
    // Closing flushes what the stream still buffers, so the check comes after it; a write that
    // fails only at the flush would otherwise be reported as done.
    out.close();
    if (!out) {
        Log::Error("cannot write the grid file \"" + path + "\"");
        return false;
    }
    Log::Info("Close " + path);
    return true;
}

void CreateBinaryData::Start() {
    std::string error;
    auto pixels = CellPixels(texture, _Width, _Height, error);
    if (!pixels) {
        Log::Error("CreateBinaryData on \"" + name() + "\": " + error + "; no grid written");
        return;
    }
    buffer = std::move(*pixels);
    bufferBytes = PackBits(buffer);
    WriteGridFile(OutputPath(), bufferBytes);
}
