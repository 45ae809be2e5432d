/*
 * Tests text handling from the bottom up: colour mark-up, UTF-8 decoding, right-to-left shaping
 * and ordering, then the renderer that measures, draws and caches. Expected sizes are compared
 * with each other instead of with fixed pixel counts, because glyph sizes depend on the font.
 * Rendered results are checked by reading pixels back, either from the texture or from an
 * offscreen device's last frame.
 */
#include "engine/render/TextRenderer.h"

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/render/BidiParagraph.h"
#include "engine/render/TextMarkup.h"
#include "engine/render/Utf8.h"

namespace {

const Color Orange = Color::Bytes(0xff, 0xa5, 0x00, 0xff);

// Compares the colours as pixels, so tiny float differences that vanish in the stored pixel do not
// matter.
bool SameColor(Color a, Color b) { return Pixel::FromColor(a) == Pixel::FromColor(b); }

}  // namespace

TEST(TextMarkup, SplitsColourRuns) {
    const Color base = Color::White();
    struct Case {
        const char* text;
        std::vector<TextRun> expected;
    };
    // The cases fix these rules: six or eight hex digits are accepted, and six mean opaque. A
    // closing tag returns to the colour outside it. A tag that cannot be read stays in the text
    // together with its closing tag, and a coloured stretch without text gives no run.
    const Case cases[] = {
        {"plain", {{"plain", base}}},
        {"", {}},
        {"a <color=#ffa500ff>orange</color> b", {{"a ", base}, {"orange", Orange}, {" b", base}}},
        {"<color=#FF0000>red</color>", {{"red", Color::Red()}}},
        {"<color=#00ff0080>half</color>", {{"half", Color::Bytes(0, 255, 0, 128)}}},
        {"<color=#ff0000ff>r<color=#0000ffff>b</color>r</color>w",
         {{"r", Color::Red()}, {"b", Color::Bytes(0, 0, 255)}, {"r", Color::Red()}, {"w", base}}},
        {"<color=#ff0000ff>open to the end", {{"open to the end", Color::Red()}}},
        {"stray </color> stays", {{"stray </color> stays", base}}},
        {"<color=#12>bad</color>", {{"<color=#12>bad</color>", base}}},
        {"<color=#gg0000ff>bad</color>", {{"<color=#gg0000ff>bad</color>", base}}},
        {"<color=red>named</color>", {{"<color=red>named</color>", base}}},
        {"<b>other tags</b>", {{"<b>other tags</b>", base}}},
        {"<color=#ff0000ff></color>", {}},
        {"3 < 4", {{"3 < 4", base}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<TextRun> runs = TextMarkup::Parse(c.text, base);
        // The sizes must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(runs.size(), c.expected.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.expected[i].text);
            EXPECT_TRUE(SameColor(runs[i].color, c.expected[i].color)) << "run " << i;
        }
    }
}

TEST(TextMarkup, TagAlphaFollowsTheLabel) {
    std::vector<TextRun> runs = TextMarkup::Parse("<color=#ffa500ff>x</color>", Color(1, 1, 1, 0.5f));
    ASSERT_EQ(runs.size(), 1u);
    // An opaque tag under a label alpha of 0.5 gives 0.5, while the half-transparent tag in the
    // cases above keeps its 128 under an opaque label. Fading a label therefore fades its coloured
    // parts too.
    EXPECT_NEAR(runs[0].color.a, 0.5f, 1e-6f);
    EXPECT_EQ(TextMarkup::Strip("Wave <color=#ffa500ff>3</color> of 10"), "Wave 3 of 10");
}

TEST(Utf8, DecodesAndEncodes) {
    // The four characters take 1, 2, 3 and 4 bytes, so each UTF-8 length is decoded and encoded
    // once.
    std::string text = "Aж€😀";
    std::u32string decoded = Utf8::Decode(text);
    ASSERT_EQ(decoded.size(), 4u);
    EXPECT_EQ(decoded[1], U'ж');
    EXPECT_EQ(decoded[3], U'\U0001F600');
    EXPECT_EQ(Utf8::Encode(decoded), text);
    // Broken sequences read as replacement characters, never past the end.
    EXPECT_EQ(Utf8::Decode("a\xC3"), U"a\uFFFD");
    // C0 80 is an overlong form of zero, which UTF-8 forbids; each of its bytes gives one
    // replacement.
    EXPECT_EQ(Utf8::Decode("\xC0\x80"), U"\uFFFD\uFFFD");
    // E2 announces two more bytes, but 28 is an ordinary "(" and must not be swallowed. The A1
    // after it has no lead byte and is replaced by itself.
    EXPECT_EQ(Utf8::Decode("\xE2\x28\xA1"), U"\uFFFD(\uFFFD");
}

TEST(Bidi, ArabicIsShapedAndReversed) {
    // "سلام" logically: seen, lam, alef, meem.
    std::u32string logical = U"\u0633\u0644\u0627\u0645";
    BidiParagraph paragraph(logical);
    EXPECT_TRUE(paragraph.HasRightToLeft());
    EXPECT_TRUE(paragraph.IsRightToLeft());
    // Joining forms: initial seen; lam + alef make one ligature (final, joined to the seen)
    // and leave a filler; alef does not join forward, so meem stands alone.
    EXPECT_EQ(paragraph.Shaped()[0], U'\uFEB3');
    // Shaping keeps the length: the ligature and its filler take the places of lam and alef.
    // Positions in the shaped text therefore still match the logical text, and meem stays at index
    // 3.
    EXPECT_NE(paragraph.Shaped().find(U'\uFEFC'), std::u32string::npos);
    EXPECT_NE(paragraph.Shaped().find(U'\uFEFF'), std::u32string::npos);
    EXPECT_EQ(paragraph.Shaped()[3], U'\uFEE1');
    std::vector<int> order = paragraph.VisualOrder(0, 4);
    // Each entry is a logical index, listed from left to right on screen. The filler still has its
    // place here, so there are four entries although ToVisual returns three characters.
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1, 0}));
    std::u32string visual = Utf8::Decode(BidiParagraph::ToVisual(Utf8::Encode(logical)));
    EXPECT_NE(visual, logical);
    // Meem at the left, initial seen at the right; the ligature's filler is gone.
    EXPECT_EQ(visual, U"\uFEE1\uFEFC\uFEB3");
}

TEST(Bidi, MixedTextKeepsLatinAndNumbersInReadingOrder) {
    std::u32string visual = Utf8::Decode(BidiParagraph::ToVisual("Level 12: \u0645\u0631\u062D\u0628\u0627"));
    // A left-to-right paragraph: the Latin part stays first, the Arabic word is reversed after it.
    ASSERT_GE(visual.size(), 10u);
    // The first letter with a direction is Latin, which makes the whole paragraph left-to-right.
    // "Level 12: " is exactly 10 characters, and its digits keep their order.
    EXPECT_EQ(Utf8::Encode(visual.substr(0, 10)), "Level 12: ");
    EXPECT_EQ(visual.back(), U'\uFEE3');  // initial meem, now the rightmost
    // Without right-to-left text the string comes back unchanged, line ends included.
    EXPECT_EQ(BidiParagraph::ToVisual("plain\r\ntext"), "plain\r\ntext");
    BidiParagraph latin(U"abc");
    EXPECT_FALSE(latin.HasRightToLeft());
    EXPECT_EQ(latin.VisualOrder(0, 3), (std::vector<int>{0, 1, 2}));
}

TEST(TextRenderer, MeasureGrowsWithLengthAndLines) {
    TextRenderer text;
    TextStyle style;
    style.size = 20;
    TextMetrics one = text.Measure("Wave", style);
    TextMetrics longer = text.Measure("Wave 10 of 20", style);
    // The carriage return and line feed together count as one break, giving 2 lines and not 3.
    TextMetrics twoLines = text.Measure("Wave\r\n10 of 20", style);
    TextMetrics threeLines = text.Measure("Wave\n10\nof 20", style);
    ASSERT_GT(one.width, 0);
    EXPECT_EQ(one.lineCount, 1);
    EXPECT_GT(longer.width, one.width);
    EXPECT_EQ(longer.height, one.height);
    EXPECT_EQ(twoLines.lineCount, 2);
    EXPECT_EQ(threeLines.lineCount, 3);
    EXPECT_GT(twoLines.height, one.height);
    EXPECT_GT(threeLines.height, twoLines.height);
    // Mark-up takes no room; bold and bigger text take more.
    EXPECT_EQ(text.Measure("<color=#ffa500ff>Wave</color>", style), one);
    TextStyle bold = style;
    bold.bold = true;
    EXPECT_GT(text.Measure("Wave", bold).width, one.width);
    TextStyle big = style;
    big.size = 40;
    EXPECT_GT(text.Measure("Wave", big).height, one.height);
    // Empty text has no size at all, not the height of one empty line.
    EXPECT_EQ(text.Measure("", style), TextMetrics{});
}

TEST(TextRenderer, WrapsToTheWidth) {
    TextRenderer text;
    TextStyle style;
    style.size = 18;
    style.wrap = true;
    const char* sentence = "The quick brown fox jumps over the lazy dog again and again";
    // The style asks for wrapping, but with no width given there is nothing to wrap to.
    TextMetrics unwrapped = text.Measure(sentence, style);
    TextMetrics wrapped = text.Measure(sentence, style, 150);
    EXPECT_EQ(unwrapped.lineCount, 1);
    // The exact number of lines depends on the font, so only a lower limit is checked; the width
    // limit is strict.
    EXPECT_GT(wrapped.lineCount, 2);
    EXPECT_LE(wrapped.width, 150);
    // A word longer than the line is broken inside.
    TextMetrics word = text.Measure("Supercalifragilisticexpialidocious", style, 60);
    EXPECT_GT(word.lineCount, 2);
    EXPECT_LE(word.width, 60);
    // Without the style's wrap the width is ignored.
    TextStyle noWrap = style;
    noWrap.wrap = false;
    EXPECT_EQ(text.Measure(sentence, noWrap, 150).lineCount, 1);
}

TEST(TextRenderer, MissingFontLogsAndDrawsNothing) {
    Log::SetQuiet(true);
    TextRenderer text;
    text.SetFontFiles("/nonexistent/NoSuchFont.ttf", "/nonexistent/NoSuchFont-Bold.ttf");
    // Taken after the font files are set and before the first measurement, because the error is
    // expected when the font is first needed.
    int errors = Log::ErrorCount();
    TextStyle style;
    EXPECT_EQ(text.Measure("Hello", style), TextMetrics{});
    RenderedText rendered = text.Render("Hello", style);
    EXPECT_FALSE(rendered.texture);
    // A different text, so a cached result for "Hello" cannot hide a second attempt to load the
    // font.
    EXPECT_EQ(text.Measure("Hello again", style).lineCount, 0);
    Log::SetQuiet(false);
    // One error for the missing file, not one per text.
    EXPECT_EQ(Log::ErrorCount(), errors + 1);
    EXPECT_NE(Log::LastError().find("NoSuchFont.ttf"), std::string::npos);
    auto device = RenderDevice::CreateOffscreen(64, 64);
    ASSERT_TRUE(device);
    device->BeginFrame(Color::Black());
    text.Draw(*device, "Hello", style, {0, 0, 64, 64});
    device->EndFrame();
    // The frame runs normally, but text without a font gives the device nothing to draw.
    EXPECT_EQ(device->LastFrameStats().drawCalls, 0);
}

TEST(TextRenderer, RendersColouredRunsAndEffects) {
    TextRenderer text;
    TextStyle style;
    style.size = 32;
    style.bold = true;
    // Both halves have the same letters, so the colour changes at the middle of the texture.
    RenderedText plain = text.Render("<color=#ff0000ff>II</color><color=#0000ffff>II</color>", style);
    ASSERT_TRUE(plain.texture);
    const Image& pixels = plain.texture->Pixels();
    // The left half of the glyphs is red, the right half blue.
    bool red = false, blue = false;
    for (int y = 0; y < pixels.Height(); ++y)
        for (int x = 0; x < pixels.Width(); ++x) {
            Pixel p = pixels.At(x, y);
            // Partly covered edge pixels have mixed values; only nearly opaque ones are judged.
            if (p.a < 250) continue;
            if (x < pixels.Width() / 2 && p.r > 250 && p.b < 5) red = true;
            if (x > pixels.Width() / 2 && p.b > 250 && p.r < 5) blue = true;
            // Two pixels next to the middle are left out, as the border between the colours need
            // not fall exactly there.
            EXPECT_FALSE(x < pixels.Width() / 2 - 2 && p.b > 128) << x << "," << y;
        }
    EXPECT_TRUE(red);
    EXPECT_TRUE(blue);

    // An outline darkens pixels around the glyphs; a shadow adds pixels below and right.
    TextStyle outlined = style;
    outlined.outline = true;
    outlined.outlineColor = Color::Black();
    RenderedText withOutline = text.Render("II", outlined);
    TextStyle shadowed = style;
    shadowed.shadow = true;
    shadowed.shadowOffset = {3, 3};
    shadowed.shadowColor = Color::Black();
    RenderedText withShadow = text.Render("II", shadowed);
    RenderedText bare = text.Render("II", style);
    ASSERT_TRUE(withOutline.texture && withShadow.texture && bare.texture);
    // Counts pixels that are more than half opaque; with dark set, only those with little red,
    // which finds the black outline but not the text itself.
    auto countVisible = [](const Image& image, bool dark) {
        int n = 0;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x) {
                Pixel p = image.At(x, y);
                if (p.a > 128 && (!dark || p.r < 64)) ++n;
            }
        return n;
    };
    // The plain text has no dark pixels, so those found in the outlined picture come from the
    // outline.
    EXPECT_EQ(countVisible(bare.texture->Pixels(), true), 0);
    EXPECT_GT(countVisible(withOutline.texture->Pixels(), true), 20);
    EXPECT_GT(countVisible(withShadow.texture->Pixels(), false), countVisible(bare.texture->Pixels(), false));
    // The outline does not change the measured size, so switching it on does not move a layout.
    EXPECT_EQ(withOutline.metrics, bare.metrics);
}

TEST(TextRenderer, CacheIsKeyedByContentAndStyleAndBounded) {
    TextRenderer text;
    TextStyle style;
    RenderedText first = text.Render("Score", style);
    RenderedText again = text.Render("Score", style);
    // The same texture both times shows that the second call was answered from the cache. A style
    // that differs only in colour gets its own entry.
    EXPECT_EQ(first.texture, again.texture);
    TextStyle other = style;
    other.color = Color::Red();
    EXPECT_NE(text.Render("Score", other).texture, first.texture);
    // The second limit is 64 * 1048576 = 67108864, far more than these labels need, so here the
    // count of 8 is what forces entries out.
    text.SetCacheLimits(8, size_t(64) << 20);
    for (int i = 0; i < 20; ++i) text.Render("Label " + std::to_string(i), style);
    EXPECT_LE(text.CachedCount(), 8u);
    // Evicted and made again: a new texture with the same look.
    RenderedText remade = text.Render("Score", style);
    EXPECT_NE(remade.texture, first.texture);
    EXPECT_EQ(remade.metrics, first.metrics);
    text.SetCacheLimits(1000, 1);
    text.Render("Tiny budget", style);
    // A budget of 1 is too small for any text, yet the newest entry stays while the older ones go.
    EXPECT_EQ(text.CachedCount(), 1u);
}

TEST(TextRenderer, DrawAlignsInsideTheBox) {
    auto device = RenderDevice::CreateOffscreen(300, 100);
    ASSERT_TRUE(device);
    TextRenderer text;
    struct Case { TextAlignX x; TextAlignY y; int expectLeft, expectTop; };
    TextStyle style;
    style.size = 20;
    TextMetrics m = text.Measure("MMM", style);
    // Cutting to whole pixels can lose part of a pixel, which the limits below allow for with one
    // pixel on each side.
    const int w = int(m.width), h = int(m.height);
    // Expected corners follow from the free space: a block 60 wide in the 300 box starts at 0 for
    // left, 240 for right and 120 for centre.
    for (Case c : {Case{TextAlignX::Left, TextAlignY::Top, 0, 0}, Case{TextAlignX::Right, TextAlignY::Bottom, 300 - w, 100 - h},
                   Case{TextAlignX::Center, TextAlignY::Middle, (300 - w) / 2, (100 - h) / 2}}) {
        style.alignX = c.x;
        style.alignY = c.y;
        device->BeginFrame(Color::Black());
        text.Draw(*device, "MMM", style, {0, 0, 300, 100});
        device->EndFrame();
        Image frame = device->ReadLastFrame();
        // The starting values lie outside the frame, so the first bright pixel replaces all four.
        // If none is found, right stays at -1 and the check after the loops fails.
        int left = 1000, top = 1000, right = -1, bottom = -1;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 300; ++x)
                if (frame.At(x, y).r > 128) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        SCOPED_TRACE(testing::Message() << "align " << int(c.x) << "," << int(c.y));
        ASSERT_GE(right, 0);
        // The ink lies inside the laid-out block placed where the alignment says.
        EXPECT_GE(left, c.expectLeft - 1);
        EXPECT_LE(right, c.expectLeft + w + 1);
        EXPECT_GE(top, c.expectTop - 1);
        EXPECT_LE(bottom, c.expectTop + h + 1);
        // The ink must also begin near the block's left edge. Only this side is tested, as the
        // space above and below the letters depends on the font's line height.
        EXPECT_LT(left - c.expectLeft, 6);
    }
}
