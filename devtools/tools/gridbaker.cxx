// Bakes a placement grid from a drawn mask: one cell a pixel, buildable where the pixel is not
// fully transparent.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "devtools/CreateBinaryData.h"
#include "devtools/test.h"
#include "engine/Log.h"
#include "engine/render/Image.h"

namespace {

// The byte counts follow from one bit a cell: 1024 x 1024 / 8 is 131,072, and the closing zero
// byte makes 131,073; 1024 x 768 / 8 + 1 gives 98,305.
const char* kUsage =
    "usage: gridbaker [--test] MASK.png GRID\n"
    "\n"
    "Bakes the placement grid of a level from its mask: every pixel of a 1024 x 1024 picture is\n"
    "one cell (the bottom row is row 0), buildable where its alpha is not 0. GRID gets 131,073\n"
    "bytes: one bit a cell, least significant first, and one zero byte.\n"
    "\n"
    "  --test    bake a 1024 x 768 mask instead (98,305 bytes)\n"
    "  --help    show this text\n";

// Returns 2, the exit status of a wrong command line; a mask that cannot be read or baked, or a
// grid that cannot be written, gives 1 without the usage text.
int Fail(const std::string& message) {
    std::fprintf(stderr, "gridbaker: %s\n%s", message.c_str(), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool testSize = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Only noted here and applied after the loop, so the option may stand before, between or
        // after the two file names.
        if (arg == "--test") {
            testSize = true;
        } else if (arg.starts_with("-")) {
            return Fail("unknown option \"" + arg + "\"");
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2) return Fail("needs a mask and a grid file");

    Image mask = Image::Load(files[0]);
    if (mask.Empty()) {
        std::fprintf(stderr, "gridbaker: cannot read the mask \"%s\"\n", files[0].c_str());
        return 1;
    }
    // Width, height and the writer used below must come from the same class, so that the file
    // written matches the size baked.
    const int width = testSize ? test::_Width : CreateBinaryData::_Width;
    const int height = testSize ? test::_Height : CreateBinaryData::_Height;
    std::string error;
    auto bytes = CreateBinaryData::Bake(mask, width, height, error);
    if (!bytes) {
        std::fprintf(stderr, "gridbaker: \"%s\": %s\n", files[0].c_str(), error.c_str());
        return 1;
    }
    bool written = testSize ? test::WriteTestFile(files[1], *bytes) : CreateBinaryData::WriteGridFile(files[1], *bytes);
    return written ? 0 : 1;
}
