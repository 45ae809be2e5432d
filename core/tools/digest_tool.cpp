// Build-time tool: computes the digests of the shipped data files and writes them into a header
// that the core library compiles in, so that a changed table only needs a rebuild.
//
//   digest_tool <output header> <data folder> <asset name>=<asset path> ...

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/StoredDigest.h"
#include "engine/LocalFiles.h"
#include "engine/Paths.h"
#include "engine/Resources.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: digest_tool <output header> <data folder> <name>=<asset> ...\n");
        return 2;
    }
    Paths::SetDataDir(argv[2]);
    std::string header =
        "// Made at build time by digest_tool from the shipped data files; not to be edited.\n"
        "#pragma once\n\n"
        "struct ExpectedDigestEntry {\n"
        "    const char* assetName;\n"
        "    const char* digest;\n"
        "};\n\n"
        "inline constexpr ExpectedDigestEntry kExpectedDigests[] = {\n";
    for (int i = 3; i < argc; ++i) {
        std::string argument = argv[i];
        size_t equals = argument.find('=');
        if (equals == std::string::npos) {
            std::fprintf(stderr, "digest_tool: \"%s\" is not <name>=<asset>\n", argv[i]);
            return 2;
        }
        std::string name = argument.substr(0, equals);
        // The same reader the game uses, so the digested text is byte for byte what the game sees.
        std::optional<std::string> text = Resources::LoadText(argument.substr(equals + 1));
        if (!text) {
            std::fprintf(stderr, "digest_tool: cannot read \"%s\"\n", argument.c_str() + equals + 1);
            return 1;
        }
        header += "    {\"" + name + "\", \"" + StoredDigest::Compute(*text) + "\"},\n";
    }
    header += "};\n";
    return LocalFiles::WriteText(argv[1], header) ? 0 : 1;
}
