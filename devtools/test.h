#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/Component.h"
#include "engine/render/Image.h"

// The grid baker tried on a 1024 x 768 mask: at its first frame it writes the grid of its mask
// to the data folder's "byteGrid.bin" (98,304 bytes of cells and one zero byte). Nothing reads it.
class test : public Component {
public:
    static constexpr int _Width = 1024;
    static constexpr int _Height = 768;

    Image texture;
    std::vector<Pixel> buffer;
    std::vector<std::uint8_t> bufferBytes;

    void Start() override;

    static std::filesystem::path OutputPath();
    // Writes the file without the baker's log lines, replacing any; false (logged) on failure.
    static bool WriteTestFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);
};
