/*
 * Turns styled, tagged text into textures and keeps them in a least-recently-used cache. A request
 * is looked up by a key made from text and style; on a miss the text is split into lines and
 * coloured runs and measured, and pixels are made when Render first needs them. Measuring
 * therefore costs no painting. The entry list is ordered from newest to oldest use, the index
 * points into it, and the byte count follows the textures it holds, so the three must change
 * together.
 */
#include "engine/render/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>

#include "engine/Log.h"
#include "engine/render/BidiParagraph.h"
#include "engine/render/TextMarkup.h"
#include "engine/render/Utf8.h"

struct TextRenderer::Line {
    struct Run {
        std::string utf8;
        Color color;
        // Measured from the line's own left edge; Paint adds the alignment and the margin.
        int x = 0;
        int width = 0;
    };
    std::vector<Run> runs;
    int width = 0;
};

struct TextRenderer::Layout {
    std::vector<Line> lines;
    int blockWidth = 0;
    int lineSkip = 0;
    int fontHeight = 0;
    int height = 0;
};

namespace {

// A no-break space is not listed, so lines are not wrapped at one.
bool IsBlank(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000'; }

int TextWidth(TTF_Font* font, const std::string& utf8) {
    if (utf8.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return 0;
    return w;
}

// The shaped characters [begin, end) as UTF-8, zero-width ligature fillers left out.
std::string Slice(const std::u32string& shaped, int begin, int end) {
    std::string out;
    for (int i = begin; i < end; ++i)
        if (shaped[i] != U'\uFEFF') Utf8::Append(out, shaped[i]);
    return out;
}

// The margin is the same on every side, so the larger shadow offset counts whatever its sign. An
// outline of 1.6 with a shadow at (2, -3) gives 1 + 2 + 3 = 6 pixels.
int Padding(const TextStyle& style) {
    int pad = 1;
    if (style.outline) pad += static_cast<int>(std::ceil(std::max(style.outlineWidth, 0.f)));
    if (style.shadow)
        pad += static_cast<int>(std::ceil(std::max(std::fabs(style.shadowOffset.x), std::fabs(style.shadowOffset.y))));
    return pad;
}

// Each pixel takes the strongest coverage within `radius`, softened at the rim.
std::vector<float> Dilate(const std::vector<float>& mask, int w, int h, float radius) {
    std::vector<float> out(mask.size(), 0.f);
    // The weight is 1 up to radius - 0.5 and falls to 0 at radius + 0.5, so nothing beyond this
    // reach can count. For a radius of 1.6, a pixel at distance 1 has full weight and one at
    // distance 2 has 0.1.
    int reach = static_cast<int>(std::ceil(radius + 0.5f));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float best = 0;
            for (int dy = -reach; dy <= reach && best < 1.f; ++dy) {
                int sy = y + dy;
                if (sy < 0 || sy >= h) continue;
                for (int dx = -reach; dx <= reach; ++dx) {
                    int sx = x + dx;
                    if (sx < 0 || sx >= w) continue;
                    float m = mask[static_cast<size_t>(sy) * w + sx];
                    // The weight is at most 1, so a sample no stronger than the best so far cannot
                    // raise it; this skips the square root.
                    if (m <= best) continue;
                    float weight = Mathf::Clamp01(radius + 0.5f - std::sqrt(float(dx * dx + dy * dy)));
                    best = std::max(best, m * weight);
                }
            }
            out[static_cast<size_t>(y) * w + x] = best;
        }
    return out;
}

// The mask must have the image's size. It is shifted by (dx, dy), and what would come from outside
// it is left unpainted.
void PaintMask(Image& image, const std::vector<float>& mask, int dx, int dy, Color color) {
    int w = image.Width(), h = image.Height();
    for (int y = 0; y < h; ++y) {
        int sy = y - dy;
        if (sy < 0 || sy >= h) continue;
        for (int x = 0; x < w; ++x) {
            int sx = x - dx;
            if (sx < 0 || sx >= w) continue;
            float m = mask[static_cast<size_t>(sy) * w + sx];
            if (m <= 0) continue;
            image.At(x, y) = BlendOver(image.At(x, y), Pixel::FromColor(color.WithAlpha(color.a * m)));
        }
    }
}

// A style field that changes the layout or the pixels has to be in this key, or two different
// looks would share one entry. Vertical alignment is left out because Draw applies it afterwards.
// The text comes last, so a "|" inside it cannot be taken for a field separator.
std::string StyleKey(std::string_view text, const TextStyle& s, float wrapWidth) {
    char buffer[256];
    auto bytes = [](Color c) {
        Pixel p = Pixel::FromColor(c);
        return (uint32_t(p.r) << 24) | (uint32_t(p.g) << 16) | (uint32_t(p.b) << 8) | p.a;
    };
    std::snprintf(buffer, sizeof buffer, "%d|%d|%08x|%d|%d|%.3f|%d|%08x|%.2f,%.2f|%d|%08x|%.2f|%.1f|",
                  static_cast<int>(std::lround(s.size)), s.bold ? 1 : 0, bytes(s.color), static_cast<int>(s.alignX),
                  s.wrap ? 1 : 0, s.lineSpacing, s.shadow ? 1 : 0, bytes(s.shadowColor), s.shadowOffset.x,
                  s.shadowOffset.y, s.outline ? 1 : 0, bytes(s.outlineColor), s.outlineWidth,
                  s.wrap ? wrapWidth : 0.f);
    std::string key(buffer);
    key += text;
    return key;
}

}  // namespace

TextRenderer::TextRenderer() {
    ttfReady = TTF_Init() == 0;
    if (!ttfReady) Log::Error(std::string("text: the font library does not start (") + TTF_GetError() + "); no text");
}

TextRenderer::~TextRenderer() {
    // Fonts have to be closed while the font library is still running, so this comes before
    // TTF_Quit.
    for (auto& [key, font] : fonts)
        if (font) TTF_CloseFont(font);
    if (ttfReady) TTF_Quit();
}

void TextRenderer::SetFontFiles(std::string regular, std::string bold) {
    regularPath = std::move(regular);
    boldPath = std::move(bold);
    for (auto& [key, font] : fonts)
        if (font) TTF_CloseFont(font);
    fonts.clear();
    missingFonts.clear();
    // Cached layouts and textures were made with the old fonts, and the key does not hold the font
    // paths.
    ClearCache();
}

void TextRenderer::SetCacheLimits(size_t entriesLimit, size_t bytesLimit) {
    // Trim keeps the newest entry in any case, so a limit of 0 would mean the same as 1.
    maxEntries = std::max<size_t>(entriesLimit, 1);
    maxBytes = bytesLimit;
    Trim();
}

TTF_Font* TextRenderer::FontFor(const TextStyle& style) {
    if (!ttfReady) return nullptr;
    int size = Mathf::Clamp(static_cast<int>(std::lround(style.size)), 1, 512);
    // Size and weight share one number: 24 regular is 48 and 24 bold is 49.
    int key = size * 2 + (style.bold ? 1 : 0);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    const std::string& path = style.bold ? boldPath : regularPath;
    TTF_Font* font = nullptr;
    if (!missingFonts.count(path)) {
        font = TTF_OpenFont(path.c_str(), size);
        if (!font) {
            missingFonts.insert(path);
            Log::Error("text: font \"" + path + "\" cannot be opened (" + TTF_GetError() +
                       "); texts in it are not drawn");
        } else {
            // Lines arrive in visual order already; the font must not turn them again.
            TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
        }
    }
    // A null font is stored as well, so later lookups of this size return at once; the missing
    // path itself is not tried again at other sizes.
    fonts[key] = font;
    return font;
}

// Works in three steps: decode the tagged text with a colour index per character, cut each
// paragraph into spans in reading order, then put each span into visual order and measure its
// runs. Wrapping comes before reordering because visual order depends on which characters share a
// line.
std::shared_ptr<TextRenderer::Layout> TextRenderer::MakeLayout(std::string_view text, const TextStyle& style,
                                                               float wrapWidth, TTF_Font* font) {
    auto layout = std::make_shared<Layout>();
    if (text.empty()) return layout;
    // Tags are read before the text is split into lines, so a colour can run across line breaks.
    std::vector<TextRun> runs = TextMarkup::Parse(text, style.color);
    std::u32string chars;
    std::vector<int> colorOf;
    for (size_t r = 0; r < runs.size(); ++r) {
        std::u32string decoded = Utf8::Decode(runs[r].text);
        chars += decoded;
        colorOf.insert(colorOf.end(), decoded.size(), static_cast<int>(r));
    }
    const bool wrap = style.wrap && wrapWidth > 0;
    const int limit = static_cast<int>(std::floor(wrapWidth));

    size_t start = 0;
    // Equality is let in so that a final line break still adds an empty line: "a\n" has two lines.
    while (start <= chars.size()) {
        size_t end = chars.find_first_of(U"\r\n", start);
        if (end == std::u32string::npos) end = chars.size();
        BidiParagraph paragraph(chars.substr(start, end - start));
        const std::u32string& shaped = paragraph.Shaped();
        const int n = static_cast<int>(shaped.size());

        std::vector<std::pair<int, int>> spans;
        if (!wrap || n == 0) {
            spans.push_back({0, n});
        } else {
            // Here lineStart is where the open line begins, i the next word, j that word's end and
            // k the end of the blanks after it. If five characters fit, "aa bb cc" closes the span
            // [0, 6) when "cc" is too wide, and leaves [6, 8) for the last line.
            int lineStart = 0, i = 0;
            auto width = [&](int a, int b) { return TextWidth(font, Slice(shaped, a, b)); };
            while (i < n) {
                int j = i;
                while (j < n && !IsBlank(shaped[j])) ++j;
                int k = j;
                while (k < n && IsBlank(shaped[k])) ++k;
                // Blanks after the word are not measured, so they do not push it to the next line;
                // they are trimmed from the span's end later.
                if (j == i || width(lineStart, j) <= limit) {
                    i = k;
                    continue;
                }
                if (lineStart < i) {
                    // The word that did not fit is not consumed: it is measured again as the first
                    // on its new line.
                    spans.push_back({lineStart, i});
                    lineStart = i;
                    continue;
                }
                // One word longer than the line: break it between letters.
                int m = i + 1;
                while (m < j && width(lineStart, m + 1) <= limit) ++m;
                // The span takes at least one character even if that alone is too wide; otherwise
                // the loop would not advance.
                spans.push_back({lineStart, m});
                lineStart = i = m;
            }
            if (lineStart < n || spans.empty()) spans.push_back({lineStart, n});
        }

        for (auto [a, b] : spans) {
            while (b > a && IsBlank(shaped[b - 1])) --b;
            Line line;
            int current = -1;
            for (int index : paragraph.VisualOrder(a, b)) {
                char32_t c = shaped[index];
                if (c == U'\uFEFF') continue;
                // This index relies on shaping keeping one character for each source character,
                // which is why ligatures leave fillers that are skipped just above.
                int color = colorOf[start + index];
                // Colours are compared in visual order, so one tagged stretch may become several
                // runs when text of mixed direction is reordered.
                if (color != current) {
                    line.runs.push_back({{}, runs[color].color, 0, 0});
                    current = color;
                }
                Utf8::Append(line.runs.back().utf8, c);
            }
            for (Line::Run& run : line.runs) {
                run.x = line.width;
                run.width = TextWidth(font, run.utf8);
                line.width += run.width;
            }
            layout->blockWidth = std::max(layout->blockWidth, line.width);
            layout->lines.push_back(std::move(line));
        }

        if (end == chars.size()) break;
        // A carriage return followed by a line feed counts as one break.
        start = end + ((chars[end] == U'\r' && end + 1 < chars.size() && chars[end + 1] == U'\n') ? 2 : 1);
    }
    layout->fontHeight = TTF_FontHeight(font);
    layout->lineSkip = static_cast<int>(std::lround(TTF_FontLineSkip(font) * std::max(style.lineSpacing, 0.f)));
    int count = static_cast<int>(layout->lines.size());
    // The last line adds the font's height instead of a full line step: three lines with a step of
    // 20 and a height of 24 take 64 pixels.
    layout->height = count > 0 ? (count - 1) * layout->lineSkip + layout->fontHeight : 0;
    return layout;
}

// The result is a reference to the front entry, so it must not be kept across another lookup or a
// cache clear, either of which may remove it.
TextRenderer::Entry& TextRenderer::Find(std::string_view text, const TextStyle& style, float wrapWidth) {
    std::string key = StyleKey(text, style, wrapWidth);
    if (auto it = index.find(key); it != index.end()) {
        // Splicing moves the list node without invalidating its iterator, so the index needs no
        // update.
        entries.splice(entries.begin(), entries, it->second);
        return entries.front();
    }
    Entry entry;
    entry.key = key;
    if (TTF_Font* font = FontFor(style)) entry.layout = MakeLayout(text, style, wrapWidth, font);
    else entry.layout = std::make_shared<Layout>();
    entries.push_front(std::move(entry));
    index[key] = entries.begin();
    Trim();
    return entries.front();
}

void TextRenderer::Trim() {
    while (entries.size() > 1 && (entries.size() > maxEntries || cachedBytes > maxBytes)) {
        Entry& last = entries.back();
        // Takes off the same 4 bytes per pixel that Render added; entries that were just measured
        // have no texture and count for nothing.
        if (last.rendered.texture)
            cachedBytes -= static_cast<size_t>(last.rendered.texture->Width()) * last.rendered.texture->Height() * 4;
        index.erase(last.key);
        entries.pop_back();
    }
}

void TextRenderer::ClearCache() {
    entries.clear();
    index.clear();
    cachedBytes = 0;
}

TextMetrics TextRenderer::Measure(std::string_view text, const TextStyle& style, float wrapWidth) {
    const Layout& layout = *Find(text, style, wrapWidth).layout;
    return {float(layout.blockWidth), float(layout.height), static_cast<int>(layout.lines.size())};
}

RenderedText TextRenderer::Render(std::string_view text, const TextStyle& style, float wrapWidth) {
    Entry& entry = Find(text, style, wrapWidth);
    if (!entry.renderedOnce) {
        // Set before painting, so a text without a font or without visible width is not tried
        // again at each call.
        entry.renderedOnce = true;
        TTF_Font* font = FontFor(style);
        const Layout& layout = *entry.layout;
        // Set even if no texture follows: a text of nothing but line breaks has a height and a
        // line count.
        entry.rendered.metrics = {float(layout.blockWidth), float(layout.height), static_cast<int>(layout.lines.size())};
        if (font && layout.blockWidth > 0 && layout.height > 0) {
            entry.rendered = Paint(layout, style, font);
            if (entry.rendered.texture) {
                cachedBytes += static_cast<size_t>(entry.rendered.texture->Width()) * entry.rendered.texture->Height() * 4;
                // Keep what is returned alive even if it alone is over the limit.
                RenderedText result = entry.rendered;
                Trim();
                return result;
            }
        }
    }
    return entry.rendered;
}

// The glyphs go into a picture of their own first, because the shadow and outline are derived from
// their combined shape and yet must lie under them.
RenderedText TextRenderer::Paint(const Layout& layout, const TextStyle& style, TTF_Font* font) {
    const int pad = Padding(style);
    const int w = layout.blockWidth + 2 * pad, h = layout.height + 2 * pad;
    Image text(w, h);
    for (size_t li = 0; li < layout.lines.size(); ++li) {
        const Line& line = layout.lines[li];
        int lineX = 0;
        if (style.alignX == TextAlignX::Center) lineX = (layout.blockWidth - line.width) / 2;
        if (style.alignX == TextAlignX::Right) lineX = layout.blockWidth - line.width;
        int top = pad + static_cast<int>(li) * layout.lineSkip;
        for (const Line::Run& run : line.runs) {
            if (run.utf8.empty()) continue;
            // Glyphs are drawn in opaque white because just their coverage is used; the run's
            // colour is applied pixel by pixel below.
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, run.utf8.c_str(), SDL_Color{255, 255, 255, 255});
            if (!glyphs) continue;
            SDL_Surface* argb = glyphs->format->format == SDL_PIXELFORMAT_ARGB8888
                                    ? glyphs
                                    : SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
            if (argb) {
                SDL_LockSurface(argb);
                Pixel color = Pixel::FromColor(run.color);
                int left = pad + lineX + run.x;
                for (int y = 0; y < argb->h; ++y) {
                    int ty = top + y;
                    if (ty < 0 || ty >= h) continue;
                    // The pitch is in bytes and may be more than four times the width, so rows are
                    // stepped in bytes before the cast.
                    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                                       y * argb->pitch);
                    for (int x = 0; x < argb->w; ++x) {
                        int tx = left + x;
                        if (tx < 0 || tx >= w) continue;
                        // In this format alpha is the top byte of the 32-bit value, whatever the
                        // machine's byte order.
                        uint32_t coverage = row[x] >> 24;
                        if (!coverage) continue;
                        Pixel p = color;
                        // Adding 127 rounds to the nearest value instead of down: alpha 200 at
                        // coverage 129 is 101.18 and gives 101.
                        p.a = static_cast<uint8_t>((color.a * coverage + 127) / 255);
                        text.At(tx, ty) = BlendOver(text.At(tx, ty), p);
                    }
                }
                SDL_UnlockSurface(argb);
                if (argb != glyphs) SDL_FreeSurface(argb);
            }
            SDL_FreeSurface(glyphs);
        }
    }

    Image result(w, h);
    if (style.shadow || style.outline) {
        // Effects follow the glyphs' shape, at the label's own alpha.
        std::vector<float> mask(static_cast<size_t>(w) * h);
        // Dividing by the label's alpha recovers the coverage: at alpha 0.5 a full glyph pixel is
        // stored near 128 and comes back as about 1. The lower bound avoids dividing by zero for
        // an invisible label.
        float alpha = std::max(style.color.a, 1e-3f);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) mask[static_cast<size_t>(y) * w + x] = Mathf::Clamp01(text.At(x, y).a / 255.f / alpha);
        // The mask is widened before the shadow is painted, so an outlined label casts the shadow
        // of its outline too.
        if (style.outline) mask = Dilate(mask, w, h, std::max(style.outlineWidth, 0.f));
        if (style.shadow) {
            Color c = style.shadowColor.WithAlpha(style.shadowColor.a * style.color.a);
            PaintMask(result, mask, Mathf::RoundToInt(style.shadowOffset.x), Mathf::RoundToInt(style.shadowOffset.y), c);
        }
        if (style.outline) PaintMask(result, mask, 0, 0, style.outlineColor.WithAlpha(style.outlineColor.a * style.color.a));
    }
    result.Blend(text, 0, 0);
    result.BleedEdges();
    RenderedText rendered;
    rendered.texture = Texture::Create(std::move(result));
    rendered.metrics = {float(layout.blockWidth), float(layout.height), static_cast<int>(layout.lines.size())};
    // Where the text block starts inside the texture; Draw subtracts it so that the margin does
    // not shift the text.
    rendered.origin = {float(pad), float(pad)};
    return rendered;
}

void TextRenderer::Draw(RenderDevice& device, std::string_view text, const TextStyle& style, Rect box) {
    RenderedText rendered = Render(text, style, style.wrap ? box.width : 0.f);
    if (!rendered.texture) return;
    // Alignment uses the text block without its margin. A text wider or taller than the box gives
    // a negative offset when centred, so it sticks out equally on both sides.
    float x = box.x, y = box.y;
    if (style.alignX == TextAlignX::Center) x += (box.width - rendered.metrics.width) / 2;
    if (style.alignX == TextAlignX::Right) x += box.width - rendered.metrics.width;
    if (style.alignY == TextAlignY::Middle) y += (box.height - rendered.metrics.height) / 2;
    if (style.alignY == TextAlignY::Bottom) y += box.height - rendered.metrics.height;
    Quad quad;
    // Whole pixels keep the glyphs sharp.
    quad.position = {std::round(x - rendered.origin.x), std::round(y - rendered.origin.y)};
    // This pivot is the top-left corner, matching the position computed above.
    quad.pivot = {0, 1};
    quad.size = {float(rendered.texture->Width()), float(rendered.texture->Height())};
    device.DrawQuad(rendered.texture.get(), {0, 0, quad.size.x, quad.size.y}, quad);
}
