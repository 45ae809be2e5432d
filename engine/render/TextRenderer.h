#pragma once
#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/RenderDevice.h"
#include "engine/render/TextStyle.h"
#include "engine/render/Texture.h"

typedef struct _TTF_Font TTF_Font;

// The size of a laid-out text in pixels.
struct TextMetrics {
    float width = 0;
    float height = 0;
    int lineCount = 0;
    constexpr bool operator==(const TextMetrics&) const = default;
};

// A text drawn into a texture: the block of lines starts `origin` pixels into it (room
// for the outline and the shadow).
struct RenderedText {
    std::shared_ptr<Texture> texture;
    TextMetrics metrics;
    Vec2 origin;
};

// Lays out, measures and draws label text with TrueType fonts: colour mark-up, line
// breaks, word wrapping, right-to-left scripts, shadow and outline. Rendered texts are
// kept by content and style, the least recently used dropped beyond the cache's limits.
class TextRenderer {
public:
    static constexpr const char* DefaultRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* DefaultBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    TextRenderer();
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    void SetFontFiles(std::string regular, std::string bold);
    void SetCacheLimits(size_t maxEntries, size_t maxBytes);

    // The laid-out size; lines wrap at `wrapWidth` when the style wraps and it is above 0.
    TextMetrics Measure(std::string_view text, const TextStyle& style, float wrapWidth = 0);
    // The text as a texture (null when there is nothing to draw or no font).
    RenderedText Render(std::string_view text, const TextStyle& style, float wrapWidth = 0);
    // Draws the text inside `box` (x, y its top-left, in output pixels), aligned as the
    // style says and wrapped to the box width when the style wraps.
    void Draw(RenderDevice& device, std::string_view text, const TextStyle& style, Rect box);

    size_t CachedCount() const { return entries.size(); }
    size_t CachedBytes() const { return cachedBytes; }
    void ClearCache();

    struct Line;
    struct Layout;

private:
    struct Entry {
        std::string key;
        std::shared_ptr<Layout> layout;
        RenderedText rendered;
        bool renderedOnce = false;
    };
    TTF_Font* FontFor(const TextStyle& style);
    Entry& Find(std::string_view text, const TextStyle& style, float wrapWidth);
    void Trim();
    std::shared_ptr<Layout> MakeLayout(std::string_view text, const TextStyle& style, float wrapWidth, TTF_Font* font);
    RenderedText Paint(const Layout& layout, const TextStyle& style, TTF_Font* font);

    std::string regularPath = DefaultRegularFont;
    std::string boldPath = DefaultBoldFont;
    std::unordered_map<int, TTF_Font*> fonts;
    std::unordered_set<std::string> missingFonts;
    bool ttfReady = false;

    std::list<Entry> entries;  // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index;
    size_t maxEntries = 1024;
    size_t maxBytes = size_t(64) << 20;
    size_t cachedBytes = 0;
};
