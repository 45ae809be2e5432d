#pragma once
// A seeded mutator of documents for the readers' fuzz tests: from a valid sample it makes texts
// that a damaged file, a hostile server or a forged save could hold: flipped and stray bytes
// (0xFE, NUL, quotes, brackets), cut and repeated pieces, very deep nesting and very long runs.
// The same seed gives the same texts, so a failure repeats; the tests count iterations, not time.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

class Mutator {
public:
    // open and close: the nesting tokens of the format ("[" and "]", "<a>" and "</a>").
    Mutator(std::uint32_t seed, std::vector<std::string> open, std::vector<std::string> close)
        : random(seed), open(std::move(open)), close(std::move(close)) {}

    // One mutant of sample: one to four edits.
    std::string Mutate(const std::string& sample) {
        std::string text = sample;
        const int edits = Between(1, 4);
        for (int i = 0; i < edits; ++i) Edit(text);
        return text;
    }

    int Between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }

private:
    std::size_t Place(const std::string& text) {
        return text.empty() ? 0 : std::uniform_int_distribution<std::size_t>(0, text.size())(random);
    }
    // Depths around the readers' limit and far beyond it.
    int Depth() {
        static const int depths[] = {2, 63, 64, 65, 100, 1000, 100000};
        return depths[Between(0, 6)];
    }

    void Edit(std::string& text) {
        static const std::string bytes[] = {"\xFE", "\xFF", "\xC3", std::string("\0", 1), "\"", "'", "<", ">",
                                            "&", "{", "}", "[", "]", ",", ":", "-", "1e9", "1e999", "-2147483649",
                                            "NaN", "\\", "\\u0000", "]]>", "<!--", "<?", "<!DOCTYPE a [", "/>"};
        const std::size_t at = Place(text);
        switch (Between(0, 7)) {
            case 0:  // flip a byte
                if (!text.empty()) text[std::min(at, text.size() - 1)] ^= static_cast<char>(1 << Between(0, 7));
                break;
            case 1:  // a stray token
                text.insert(at, bytes[Between(0, static_cast<int>(std::size(bytes)) - 1)]);
                break;
            case 2: {  // cut a piece
                std::size_t length = std::min<std::size_t>(text.size() - std::min(at, text.size()), Between(1, 64));
                text.erase(at, length);
                break;
            }
            case 3: {  // repeat a piece many times
                std::size_t length = std::min<std::size_t>(text.size() - std::min(at, text.size()), Between(1, 80));
                std::string piece = text.substr(at, length);
                std::string run;
                for (int n = Between(2, 2000); n > 0; --n) run += piece;
                text.insert(at, run);
                break;
            }
            case 4:
            case 5: {  // deep nesting, closed or not
                const std::size_t kind = static_cast<std::size_t>(Between(0, static_cast<int>(open.size()) - 1));
                const int depth = Depth();
                std::string nest;
                for (int n = 0; n < depth; ++n) nest += open[kind];
                if (Between(0, 1)) for (int n = 0; n < depth; ++n) nest += close[kind];
                text.insert(at, nest);
                break;
            }
            case 6:  // a long text
                text.insert(at, std::string(static_cast<std::size_t>(Between(1, 200000)), static_cast<char>(Between('A', 'z'))));
                break;
            default:  // truncate
                text.resize(at);
                break;
        }
    }

    std::mt19937 random;
    std::vector<std::string> open, close;
};
