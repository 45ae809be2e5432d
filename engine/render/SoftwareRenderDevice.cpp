#include "engine/render/SoftwareRenderDevice.h"

#include <atomic>
#include <bit>
#include <cstring>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/Log.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

struct SoftwareRenderDevice::Batch {
    std::shared_ptr<const Texture> texture;
    BlendMode blend = BlendMode::Alpha;
    int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
    int firstIndex = 0;
    int indexCount = 0;
};

struct SoftwareRenderDevice::Triangle {
    int batch = -1;  // -1: nothing to draw
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    // A triangle, or the two triangles of a parallelogram (a drawn quad) as one.
    int edgeCount = 3;
    // Edge functions w = a x + b y + c, positive inside.
    float a[4], b[4], c[4];
    bool inclusive[4];
    // Where each edge crosses the row at y, as the pixel index k y + m (edges with a = 0 excepted).
    float k[4], m[4];
    // Interpolated values (u, v in texels; r, g, b, a in 0..255) as base + dx x + dy y.
    float base[6], dx[6], dy[6];
    bool uniformColor = false;
    bool white = false;
};

// Threads that take numbered jobs until none is left; the calling thread works too.
class SoftwareRenderDevice::Workers {
public:
    explicit Workers(int count) {
        for (int i = 0; i < count; ++i) threads.emplace_back([this] { Loop(); });
    }
    ~Workers() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        for (std::thread& t : threads) t.join();
    }
    int Count() const { return static_cast<int>(threads.size()) + 1; }

    void Run(int jobCount, const std::function<void(int)>& job) {
        if (threads.empty() || jobCount <= 1) {
            for (int i = 0; i < jobCount; ++i) job(i);
            return;
        }
        {
            std::lock_guard lock(mutex);
            current = &job;
            jobs = jobCount;
            next = 0;
            busy = static_cast<int>(threads.size());
            ++generation;
        }
        wake.notify_all();
        Work();
        std::unique_lock lock(mutex);
        done.wait(lock, [this] { return busy == 0; });
        current = nullptr;
    }

private:
    void Work() {
        for (int i = next++; i < jobs; i = next++) (*current)(i);
    }
    void Loop() {
        uint64_t seen = 0;
        for (;;) {
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stopping || generation != seen; });
                if (stopping) return;
                seen = generation;
            }
            Work();
            std::lock_guard lock(mutex);
            if (--busy == 0) done.notify_one();
        }
    }

    std::vector<std::thread> threads;
    std::mutex mutex;
    std::condition_variable wake, done;
    const std::function<void(int)>* current = nullptr;
    std::atomic<int> next{0};
    int jobs = 0;
    int busy = 0;
    uint64_t generation = 0;
    bool stopping = false;
};

namespace {

// Rows a job of the threads draws: a band of the frame stays in the cache while its shapes draw.
constexpr int BandHeight = 16;

// v / 255 rounded, for v in 0..255*255, without a division.
inline uint8_t Div255(int v) {
    uint32_t w = static_cast<uint32_t>(v) + 128;
    return static_cast<uint8_t>((w + (w >> 8)) >> 8);
}

inline int Floor(float v) {
    int i = static_cast<int>(v);
    return i - (v < static_cast<float>(i));
}

inline int Ceil(float v) {
    int i = static_cast<int>(v);
    return i + (v > static_cast<float>(i));
}

template <BlendMode blend>
inline void Put(Pixel& dst, int r, int g, int b, int a) {
    if constexpr (blend == BlendMode::Opaque) {
        dst = {uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a)};
    } else if constexpr (blend == BlendMode::Additive) {
        if (a == 0) return;
        dst.r = static_cast<uint8_t>(std::min(255, dst.r + Div255(r * a)));
        dst.g = static_cast<uint8_t>(std::min(255, dst.g + Div255(g * a)));
        dst.b = static_cast<uint8_t>(std::min(255, dst.b + Div255(b * a)));
    } else {
        if (a == 0) return;
        if (a == 255) {
            dst = {uint8_t(r), uint8_t(g), uint8_t(b), 255};
            return;
        }
        int ia = 255 - a;
        dst.r = Div255(r * a + dst.r * ia);
        dst.g = Div255(g * a + dst.g * ia);
        dst.b = Div255(b * a + dst.b * ia);
        dst.a = static_cast<uint8_t>(a + Div255(dst.a * ia));
    }
}

// One row of a triangle, pixels [x0, x1) at row y.
template <BlendMode blend, bool textured, bool uniform, bool white>
void Span(const SoftwareRenderDevice::Triangle& t, const Image* texture, Pixel* row, int x0, int x1, float py) {
    float px = x0 + 0.5f;
    float u = t.base[0] + t.dx[0] * px + t.dy[0] * py, v = t.base[1] + t.dx[1] * px + t.dy[1] * py;
    float cr = t.base[2] + t.dx[2] * px + t.dy[2] * py, cg = t.base[3] + t.dx[3] * px + t.dy[3] * py;
    float cb = t.base[4] + t.dx[4] * px + t.dy[4] * py, ca = t.base[5] + t.dx[5] * px + t.dy[5] * py;
    const float du = t.dx[0], dv = t.dx[1];
    const float dr = t.dx[2], dg = t.dx[3], db = t.dx[4], da = t.dx[5];
    int ur = 255, ug = 255, ub = 255, ua = 255;
    if constexpr (uniform) {
        ur = static_cast<int>(t.base[2]), ug = static_cast<int>(t.base[3]);
        ub = static_cast<int>(t.base[4]), ua = static_cast<int>(t.base[5]);
    }
    const int tw = textured ? texture->Width() : 0, th = textured ? texture->Height() : 0;
    const Pixel* texels = textured ? texture->Data() : nullptr;
    for (int x = x0; x < x1; ++x) {
        int r, g, b, a;
        int mr, mg, mb, ma;
        if constexpr (uniform) {
            mr = ur, mg = ug, mb = ub, ma = ua;
        } else {
            mr = static_cast<int>(cr), mg = static_cast<int>(cg), mb = static_cast<int>(cb), ma = static_cast<int>(ca);
            mr = mr < 0 ? 0 : mr > 255 ? 255 : mr;
            mg = mg < 0 ? 0 : mg > 255 ? 255 : mg;
            mb = mb < 0 ? 0 : mb > 255 ? 255 : mb;
            ma = ma < 0 ? 0 : ma > 255 ? 255 : ma;
        }
        if constexpr (textured) {
            int iu = static_cast<int>(u), iv = static_cast<int>(v);
            iu = iu < 0 ? 0 : iu >= tw ? tw - 1 : iu;
            iv = iv < 0 ? 0 : iv >= th ? th - 1 : iv;
            Pixel p = texels[iv * tw + iu];
            if constexpr (white) {
                r = p.r, g = p.g, b = p.b, a = p.a;
            } else {
                r = Div255(p.r * mr), g = Div255(p.g * mg), b = Div255(p.b * mb), a = Div255(p.a * ma);
            }
        } else {
            r = mr, g = mg, b = mb, a = ma;
        }
        Put<blend>(row[x], r, g, b, a);
        u += du, v += dv;
        if constexpr (!uniform) cr += dr, cg += dg, cb += db, ca += da;
    }
}

// The common case, a sprite with one tint blended by alpha: texture coordinates step in
// 16.16 fixed point, clamped only where the span's ends leave the texture (`inside` false).
template <bool white, bool inside>
void SpriteSpanPixels(const Pixel* texels, int tw, int th, Pixel* out, int count, int32_t U, int32_t V, int32_t dU,
                      int32_t dV, int mr, int mg, int mb, int ma) {
    auto texel = [&](int32_t uu, int32_t vv) {
        int iu = uu >> 16, iv = vv >> 16;
        if constexpr (!inside) {
            iu = iu < 0 ? 0 : iu >= tw ? tw - 1 : iu;
            iv = iv < 0 ? 0 : iv >= th ? th - 1 : iv;
        }
        return std::bit_cast<uint32_t>(texels[iv * tw + iu]);
    };
    int i = 0;
#ifdef __SSE2__
    // Two pixels at a time in 16-bit lanes: out = (src a + dst (255 - a)) / 255, with the
    // alpha lane's source taken as 255 so that it comes out a + dst.a (255 - a) / 255.
    const __m128i zero = _mm_setzero_si128();
    const __m128i rgbMask = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i alphaFull = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i full = _mm_set1_epi16(255), half = _mm_set1_epi16(128), by257 = _mm_set1_epi16(257);
    const __m128i tint = _mm_set_epi16(short(ma), short(mb), short(mg), short(mr), short(ma), short(mb), short(mg), short(mr));
    auto blendTwo = [&](Pixel* at, uint32_t s0, uint32_t s1) {
        if (((s0 | s1) >> 24) == 0) return;
        if constexpr (white) {
            // Both opaque: the blend gives the texels themselves.
            if (((s0 & s1) >> 24) == 0xFF) {
                at[0] = std::bit_cast<Pixel>(s0);
                at[1] = std::bit_cast<Pixel>(s1);
                return;
            }
        }
        __m128i src = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, int(s1), int(s0)), zero);
        if constexpr (!white) src = _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(src, tint), half), by257);
        __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xFF), 0xFF);
        src = _mm_or_si128(_mm_and_si128(src, rgbMask), alphaFull);
        __m128i dst = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)), zero);
        __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(src, alpha), _mm_mullo_epi16(dst, _mm_sub_epi16(full, alpha))), half);
        __m128i result = _mm_mulhi_epu16(sum, by257);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(at), _mm_packus_epi16(result, result));
    };
    // Four texels a time, so that the clear and the opaque stretches of a sprite cost a test each.
    for (; i + 3 < count; i += 4, U += 4 * dU, V += 4 * dV) {
        uint32_t s0 = texel(U, V), s1 = texel(U + dU, V + dV);
        uint32_t s2 = texel(U + 2 * dU, V + 2 * dV), s3 = texel(U + 3 * dU, V + 3 * dV);
        if (((s0 | s1 | s2 | s3) >> 24) == 0) continue;
        if constexpr (white) {
            if (((s0 & s1 & s2 & s3) >> 24) == 0xFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_set_epi32(int(s3), int(s2), int(s1), int(s0)));
                continue;
            }
        }
        blendTwo(out + i, s0, s1);
        blendTwo(out + i + 2, s2, s3);
    }
    for (; i + 1 < count; i += 2, U += 2 * dU, V += 2 * dV) blendTwo(out + i, texel(U, V), texel(U + dU, V + dV));
#endif
    for (; i < count; ++i, U += dU, V += dV) {
        Pixel p = std::bit_cast<Pixel>(texel(U, V));
        int r = p.r, g = p.g, b = p.b, a = p.a;
        if constexpr (!white) r = Div255(r * mr), g = Div255(g * mg), b = Div255(b * mb), a = Div255(a * ma);
        if (a == 0) continue;
        Pixel& d = out[i];
        if (a == 255) {
            d = {uint8_t(r), uint8_t(g), uint8_t(b), 255};
            continue;
        }
        int ia = 255 - a;
        d = {Div255(r * a + d.r * ia), Div255(g * a + d.g * ia), Div255(b * a + d.b * ia),
             static_cast<uint8_t>(a + Div255(d.a * ia))};
    }
}

template <bool white>
void SpriteSpan(const SoftwareRenderDevice::Triangle& t, const Image* texture, Pixel* row, int x0, int x1, float py) {
    float px = x0 + 0.5f;
    float u = t.base[0] + t.dx[0] * px + t.dy[0] * py, v = t.base[1] + t.dx[1] * px + t.dy[1] * py;
    const int tw = texture->Width(), th = texture->Height();
    int count = x1 - x0;
    // Clamping is needed only when the span's ends reach outside the texture; the margin
    // covers what the fixed-point steps can drift from the exact values.
    float uEnd = u + t.dx[0] * (count - 1), vEnd = v + t.dx[1] * (count - 1);
    float margin = (count + 2) / 65536.f + 1e-3f;
    bool inside = std::min(u, uEnd) >= margin && std::max(u, uEnd) < tw - margin && std::min(v, vEnd) >= margin &&
                  std::max(v, vEnd) < th - margin;
    int32_t U = static_cast<int32_t>(Mathf::Clamp(u, -30000.f, 30000.f) * 65536.f);
    int32_t V = static_cast<int32_t>(Mathf::Clamp(v, -30000.f, 30000.f) * 65536.f);
    const int32_t dU = static_cast<int32_t>(Mathf::Clamp(t.dx[0], -30000.f, 30000.f) * 65536.f);
    const int32_t dV = static_cast<int32_t>(Mathf::Clamp(t.dx[1], -30000.f, 30000.f) * 65536.f);
    const int mr = static_cast<int>(t.base[2]), mg = static_cast<int>(t.base[3]);
    const int mb = static_cast<int>(t.base[4]), ma = static_cast<int>(t.base[5]);
    auto pixels = inside ? SpriteSpanPixels<white, true> : SpriteSpanPixels<white, false>;
    pixels(texture->Data(), tw, th, row + x0, count, U, V, dU, dV, mr, mg, mb, ma);
}

template <BlendMode blend>
void RasteriseTriangle(const SoftwareRenderDevice::Triangle& t, const Image* texture, Image& frame, int y0, int y1) {
    using Fn = void (*)(const SoftwareRenderDevice::Triangle&, const Image*, Pixel*, int, int, float);
    Fn span;
    if (texture && blend == BlendMode::Alpha && t.uniformColor) {
        span = t.white ? SpriteSpan<true> : SpriteSpan<false>;
    } else if (texture) {
        span = t.white ? Span<blend, true, true, true> : t.uniformColor ? Span<blend, true, true, false> : Span<blend, true, false, false>;
    } else {
        span = t.uniformColor ? Span<blend, false, true, false> : Span<blend, false, false, false>;
    }
    int ya = std::max(t.minY, y0), yb = std::min(t.maxY, y1);
    // The edges sorted once by the side they bound, so that each row only evaluates them.
    struct Crossing {
        float k, m;
        bool inclusive;
    };
    Crossing left[4], right[4];
    int lefts = 0, rights = 0, flats[4], flatCount = 0;
    for (int e = 0; e < t.edgeCount; ++e) {
        if (t.a[e] == 0) flats[flatCount++] = e;
        else if (t.a[e] > 0) left[lefts++] = {t.k[e], t.m[e], t.inclusive[e]};
        else right[rights++] = {t.k[e], t.m[e], t.inclusive[e]};
    }
    for (int y = ya; y < yb; ++y) {
        float py = y + 0.5f;
        int xl = t.minX, xr = t.maxX;
        bool empty = false;
        for (int f = 0; f < flatCount; ++f) {
            int e = flats[f];
            float s = t.b[e] * py + t.c[e];
            if (!(s > 0 || (s == 0 && t.inclusive[e]))) empty = true;
        }
        for (int e = 0; e < lefts; ++e) {
            float cross = Mathf::Clamp(left[e].k * py + left[e].m, -1e6f, 1e6f);
            xl = std::max(xl, left[e].inclusive ? Ceil(cross) : Floor(cross) + 1);
        }
        for (int e = 0; e < rights; ++e) {
            float cross = Mathf::Clamp(right[e].k * py + right[e].m, -1e6f, 1e6f);
            xr = std::min(xr, right[e].inclusive ? Floor(cross) + 1 : Ceil(cross));
        }
        if (empty || xl >= xr) continue;
        span(t, texture, &frame.At(0, y), xl, xr, py);
    }
}

}  // namespace

SoftwareRenderDevice::SoftwareRenderDevice(int w, int h, int threads) : width(w), height(h) {
    if (width <= 0 || height <= 0) {
        Log::Error("software device: size " + std::to_string(width) + "x" + std::to_string(height) +
                   " is not drawable; using 1280x720");
        width = 1280;
        height = 720;
    }
    frame = Image(width, height, Pixel{0, 0, 0, 255});
    if (threads <= 0) threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
    workers = std::make_unique<Workers>(threads - 1);
}

SoftwareRenderDevice::~SoftwareRenderDevice() = default;

int SoftwareRenderDevice::ThreadCount() const { return workers->Count(); }

void SoftwareRenderDevice::BeginFrame(Color clear) {
    if (inFrame) EndFrame();
    inFrame = true;
    cleared = true;
    clearPixel = Pixel::FromColor(clear);
    vertices.clear();
    indices.clear();
    batches.clear();
    clips.clear();
    stats = {};
}

void SoftwareRenderDevice::DrawTriangles(const Texture* texture, std::span<const Vertex> source,
                                         std::span<const int> sourceIndices, BlendMode blend) {
    if (!inFrame || source.empty()) return;
    if (texture && (texture->Width() <= 0 || texture->Height() <= 0)) return;
    int clipX0 = 0, clipY0 = 0, clipX1 = width, clipY1 = height;
    if (!clips.empty()) {
        const Rect& r = clips.back();
        clipX0 = std::max(0, static_cast<int>(std::floor(r.x)));
        clipY0 = std::max(0, static_cast<int>(std::floor(r.y)));
        clipX1 = std::min(width, static_cast<int>(std::ceil(r.XMax())));
        clipY1 = std::min(height, static_cast<int>(std::ceil(r.YMax())));
    }
    Batch* batch = batches.empty() ? nullptr : &batches.back();
    bool same = batch && batch->texture.get() == texture && batch->blend == blend && batch->clipX0 == clipX0 &&
                batch->clipY0 == clipY0 && batch->clipX1 == clipX1 && batch->clipY1 == clipY1;
    if (!same) {
        Batch b;
        if (texture) {
            b.texture = texture->weak_from_this().lock();
            // A texture that no shared pointer holds may be gone by the end of the frame: copy it.
            if (!b.texture) b.texture = std::make_shared<const Texture>(texture->Pixels());
        }
        b.blend = blend;
        b.clipX0 = clipX0, b.clipY0 = clipY0, b.clipX1 = clipX1, b.clipY1 = clipY1;
        b.firstIndex = static_cast<int>(indices.size());
        batches.push_back(std::move(b));
        batch = &batches.back();
    }
    int base = static_cast<int>(vertices.size());
    int count = static_cast<int>(source.size());
    vertices.insert(vertices.end(), source.begin(), source.end());
    size_t before = indices.size();
    if (sourceIndices.empty()) {
        for (int i = 0; i + 2 < count; i += 3) indices.insert(indices.end(), {base + i, base + i + 1, base + i + 2});
    } else {
        size_t whole = sourceIndices.size() - sourceIndices.size() % 3;
        for (size_t i = 0; i < whole; ++i) {
            int index = sourceIndices[i];
            if (index < 0 || index >= count) {
                Log::Error("draw: triangle index " + std::to_string(index) + " outside " + std::to_string(count) +
                           " vertices; triangles dropped");
                indices.resize(indices.size() - i % 3);
                break;
            }
            indices.push_back(base + index);
        }
    }
    batch->indexCount += static_cast<int>(indices.size() - before);
}

void SoftwareRenderDevice::PushClip(Rect r) {
    if (!clips.empty()) {
        const Rect& outer = clips.back();
        float x0 = std::max(r.x, outer.x), y0 = std::max(r.y, outer.y);
        float x1 = std::min(r.XMax(), outer.XMax()), y1 = std::min(r.YMax(), outer.YMax());
        r = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    }
    clips.push_back(r);
}

void SoftwareRenderDevice::PopClip() {
    if (clips.empty()) {
        Log::Warning("draw: a clip was closed that was never opened");
        return;
    }
    clips.pop_back();
}

namespace {

// A triangle (three corners) or a parallelogram (four, in order round it).
void SetUp(SoftwareRenderDevice::Triangle& t, const Vertex* v[4], int corners, const SoftwareRenderDevice::Batch& batch,
           int batchIndex, const Texture* texture) {
    Vec2 p0 = v[0]->position, p1 = v[1]->position, p2 = v[2]->position;
    float area = (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
    if (!(std::fabs(area) > 1e-8f)) return;  // also drops NaN positions
    if (area < 0) {
        // Walk the corners the other way round.
        if (corners == 4) std::swap(v[1], v[3]);
        else std::swap(v[1], v[2]);
        p1 = v[1]->position;
        p2 = v[2]->position;
        area = -area;
    }
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    for (int i = 0; i < corners; ++i) {
        Vec2 p = v[i]->position;
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    t.minX = std::max(batch.clipX0, static_cast<int>(std::floor(Mathf::Clamp(minX, -1e6f, 1e6f))));
    t.maxX = std::min(batch.clipX1, static_cast<int>(std::ceil(Mathf::Clamp(maxX, -1e6f, 1e6f))) + 1);
    t.minY = std::max(batch.clipY0, static_cast<int>(std::floor(Mathf::Clamp(minY, -1e6f, 1e6f))));
    t.maxY = std::min(batch.clipY1, static_cast<int>(std::ceil(Mathf::Clamp(maxY, -1e6f, 1e6f))) + 1);
    if (t.minX >= t.maxX || t.minY >= t.maxY) return;
    t.edgeCount = corners;
    for (int e = 0; e < corners; ++e) {
        Vec2 from = v[e]->position, to = v[(e + 1) % corners]->position;
        t.a[e] = -(to.y - from.y);
        t.b[e] = to.x - from.x;
        // Taken from the same end whichever way the edge runs, so that the two shapes on
        // either side of a shared edge get exactly opposite functions.
        Vec2 q = (from.x < to.x || (from.x == to.x && from.y < to.y)) ? from : to;
        t.c[e] = -t.a[e] * q.x - t.b[e] * q.y;
        // Shared edges go to exactly one of their two sides.
        t.inclusive[e] = t.a[e] > 0 || (t.a[e] == 0 && t.b[e] > 0);
        // w = 0 at x = -(b y + c) / a; the pixel whose centre is there has index x - 0.5.
        if (t.a[e] != 0) {
            t.k[e] = -t.b[e] / t.a[e];
            t.m[e] = -t.c[e] / t.a[e] - 0.5f;
        }
    }
    float tw = texture ? float(texture->Width()) : 0.f, th = texture ? float(texture->Height()) : 0.f;
    // Broken numbers (NaN) in a vertex read as 0 rather than reaching the pixel loops.
    auto sane = [](float x, float lo, float hi) { return x >= lo ? (x <= hi ? x : hi) : lo; };
    float values[6][3];
    for (int k = 0; k < 3; ++k) {
        values[0][k] = sane(v[k]->uv.x, -1e4f, 1e4f) * tw;
        values[1][k] = sane(v[k]->uv.y, -1e4f, 1e4f) * th;
        values[2][k] = sane(v[k]->color.r, 0, 1) * 255.f + 0.5f;
        values[3][k] = sane(v[k]->color.g, 0, 1) * 255.f + 0.5f;
        values[4][k] = sane(v[k]->color.b, 0, 1) * 255.f + 0.5f;
        values[5][k] = sane(v[k]->color.a, 0, 1) * 255.f + 0.5f;
    }
    // Each value is a plane over the screen, fixed by the first three corners (a
    // parallelogram's fourth agrees).
    Vec2 d1 = p1 - p0, d2 = p2 - p0;
    for (int i = 0; i < 6; ++i) {
        float f1 = values[i][1] - values[i][0], f2 = values[i][2] - values[i][0];
        t.dx[i] = (f1 * d2.y - f2 * d1.y) / area;
        t.dy[i] = (f2 * d1.x - f1 * d2.x) / area;
        t.base[i] = values[i][0] - t.dx[i] * p0.x - t.dy[i] * p0.y;
    }
    t.uniformColor = v[0]->color == v[1]->color && v[1]->color == v[2]->color;
    if (t.uniformColor)
        for (int i = 2; i < 6; ++i) t.base[i] = values[i][0], t.dx[i] = t.dy[i] = 0;
    t.white = t.uniformColor && values[2][0] >= 255 && values[3][0] >= 255 && values[4][0] >= 255 && values[5][0] >= 255;
    t.batch = batchIndex;
}

// Whether triangles (a, b, c) and (a, c, d) make a parallelogram whose texture and
// colour are one affine map, so that they can be drawn as one shape.
bool IsParallelogram(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
    Vec2 dp = a.position + c.position - b.position - d.position;
    Vec2 duv = a.uv + c.uv - b.uv - d.uv;
    return std::fabs(dp.x) < 1e-3f && std::fabs(dp.y) < 1e-3f && std::fabs(duv.x) < 1e-6f && std::fabs(duv.y) < 1e-6f &&
           a.color == b.color && a.color == c.color && a.color == d.color;
}

}  // namespace

void SoftwareRenderDevice::RasteriseBand(int y0, int y1) {
    if (cleared)
        for (int y = y0; y < y1; ++y) std::fill(&frame.At(0, y), &frame.At(0, y) + width, clearPixel);
    const std::vector<int>& bin = bins[y0 / BandHeight];
    for (size_t i = 0; i < bin.size(); ++i) {
        // The next shape's set-up is far off in memory: fetch it while this one draws.
        if (i + 1 < bin.size()) __builtin_prefetch(&triangles[bin[i + 1]]);
        const Triangle& t = triangles[bin[i]];
        const Batch& batch = batches[t.batch];
        const Image* texture = batch.texture ? &batch.texture->Pixels() : nullptr;
        switch (batch.blend) {
            case BlendMode::Alpha: RasteriseTriangle<BlendMode::Alpha>(t, texture, frame, y0, y1); break;
            case BlendMode::Additive: RasteriseTriangle<BlendMode::Additive>(t, texture, frame, y0, y1); break;
            case BlendMode::Opaque: RasteriseTriangle<BlendMode::Opaque>(t, texture, frame, y0, y1); break;
        }
    }
}

void SoftwareRenderDevice::EndFrame() {
    if (!inFrame) return;
    inFrame = false;
    if (!clips.empty()) {
        Log::Warning("draw: " + std::to_string(clips.size()) + " clip(s) left open at the end of the frame");
        clips.clear();
    }
    int triangleCount = static_cast<int>(indices.size() / 3);
    triangles.assign(triangleCount, Triangle{});
    // Which batch each triangle belongs to, and which pairs make a drawn quad: the second
    // of such a pair is marked 1 and drawn with the first.
    std::vector<int> batchOf(triangleCount);
    std::vector<uint8_t> pairing(triangleCount, 0);
    for (size_t b = 0; b < batches.size(); ++b) {
        int first = batches[b].firstIndex / 3, end = first + batches[b].indexCount / 3;
        for (int i = first; i < end; ++i) {
            batchOf[i] = int(b);
            if (i + 1 < end && !pairing[i]) {
                const int* x = &indices[3 * i];
                const int* y = &indices[3 * i + 3];
                if (y[0] == x[0] && y[1] == x[2] &&
                    IsParallelogram(vertices[x[0]], vertices[x[1]], vertices[x[2]], vertices[y[2]])) {
                    pairing[i] = 2;
                    pairing[i + 1] = 1;
                }
            }
        }
    }
    // The set-up of each shape, shared among the threads.
    const int chunk = 2048;
    workers->Run((triangleCount + chunk - 1) / chunk, [&](int job) {
        for (int i = job * chunk, end = std::min(triangleCount, i + chunk); i < end; ++i) {
            if (pairing[i] == 1) continue;
            const int* x = &indices[3 * i];
            const Vertex* v[4] = {&vertices[x[0]], &vertices[x[1]], &vertices[x[2]], nullptr};
            int corners = 3;
            if (pairing[i] == 2) {
                v[3] = &vertices[indices[3 * i + 5]];
                corners = 4;
            }
            const Batch& batch = batches[batchOf[i]];
            SetUp(triangles[i], v, corners, batch, batchOf[i], batch.texture.get());
        }
    });
    int bands = (height + BandHeight - 1) / BandHeight;
    // Each band's triangles, in drawing order.
    bins.resize(bands);
    for (auto& bin : bins) bin.clear();
    for (int i = 0; i < triangleCount; ++i) {
        const Triangle& t = triangles[i];
        if (t.batch < 0) continue;
        for (int band = t.minY / BandHeight, last = (t.maxY - 1) / BandHeight; band <= last; ++band) bins[band].push_back(i);
    }
    workers->Run(bands, [&](int band) { RasteriseBand(band * BandHeight, std::min(height, (band + 1) * BandHeight)); });
    stats.drawCalls = static_cast<int>(std::count_if(batches.begin(), batches.end(), [](const Batch& b) { return b.indexCount > 0; }));
    stats.triangles = triangleCount;
    lastStats = stats;
    cleared = false;
    // Let go of the frame's textures.
    batches.clear();
    triangles.clear();
}
