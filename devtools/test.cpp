/*
 * Converts the component's image into grid pixels, packs them into bytes and writes those to a
 * file in the data folder. When the conversion fails, it logs the reason and leaves any earlier
 * file untouched.
 */
#include "devtools/test.h"

#include <span>

#include "devtools/CreateBinaryData.h"
#include "engine/LocalFiles.h"
#include "engine/Log.h"
#include "engine/Paths.h"

std::filesystem::path test::OutputPath() {
    return Paths::DataDir() / "byteGrid.bin";
}

bool test::WriteTestFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    return LocalFiles::WriteBytes(file, std::span<const std::uint8_t>(bytes));
}

void test::Start() {
    std::string error;
    auto pixels = CreateBinaryData::CellPixels(texture, _Width, _Height, error);
    if (!pixels) {
        Log::Error("test on \"" + name() + "\": " + error + "; no grid written");
        return;
    }
    // Both stages stay in members after Start.
    buffer = std::move(*pixels);
    bufferBytes = CreateBinaryData::PackBits(buffer);
    WriteTestFile(OutputPath(), bufferBytes);
}
