/*
 * Reads colour tags in one pass, with a stack for nested colours and a buffer for text not yet put
 * in a run. Before the stack changes, the buffer is flushed, so that text gets the colour in force
 * when it was read. Stripping uses the same parser, so both agree on what counts as a tag.
 */
#include "engine/render/TextMarkup.h"

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool TextMarkup::ParseColor(std::string_view hex, Color& out) {
    if (hex.size() != 7 && hex.size() != 9) return false;
    if (hex[0] != '#') return false;
    // Alpha starts at 255 and stays there when only six digits are given: "#ff8000" gives 255,
    // 128, 0, 255.
    int bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < (hex.size() - 1) / 2; ++i) {
        int hi = HexDigit(hex[1 + 2 * i]), lo = HexDigit(hex[2 + 2 * i]);
        if (hi < 0 || lo < 0) return false;
        bytes[i] = hi * 16 + lo;
    }
    // Written only on success; a bad string leaves the caller's colour untouched.
    out = Color::Bytes(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
}

std::vector<TextRun> TextMarkup::Parse(std::string_view text, Color base) {
    static constexpr std::string_view Open = "<color=";
    static constexpr std::string_view Close = "</color>";
    std::vector<TextRun> runs;
    std::vector<Color> stack;
    std::string pending;
    auto current = [&] { return stack.empty() ? base : stack.back(); };
    auto flush = [&] {
        if (pending.empty()) return;
        // Neighbouring stretches of equal colour join, so a tag that repeats the current colour
        // does not split the text.
        if (!runs.empty() && runs.back().color == current()) runs.back().text += pending;
        else runs.push_back({pending, current()});
        pending.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            std::string_view rest = text.substr(i);
            if (rest.starts_with(Open)) {
                size_t end = rest.find('>');
                Color color;
                if (end != std::string_view::npos && ParseColor(rest.substr(Open.size(), end - Open.size()), color)) {
                    flush();
                    // The factor is the base alpha, not the enclosing tag's: a tag alpha of 0.5 on
                    // a base of 0.5 gives 0.25 at any depth.
                    stack.push_back(color.WithAlpha(color.a * base.a));
                    i += end + 1;
                    continue;
                }
            } else if (rest.starts_with(Close) && !stack.empty()) {
                flush();
                stack.pop_back();
                i += Close.size();
                continue;
            }
        }
        // For a rejected tag just the "<" is taken as text; scanning goes on at the next
        // character.
        pending.push_back(text[i]);
        ++i;
    }
    flush();
    return runs;
}

std::string TextMarkup::Strip(std::string_view text) {
    std::string out;
    for (const TextRun& run : Parse(text, Color::White())) out += run.text;
    return out;
}
