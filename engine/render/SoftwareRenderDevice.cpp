#include "engine/render/SoftwareRenderDevice.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/Log.h"
#include "engine/render/TextureCoverage.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

struct SoftwareRenderDevice::Batch {
    std::shared_ptr<const Texture> texture;
    TextureCoverage coverage;
    BlendMode blend = BlendMode::Alpha;
    int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
    int firstIndex = 0;
};

struct SoftwareRenderDevice::Triangle {
    int batch = -1;  // -1: nothing to draw
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    // Four lines that bound a row: pixels x >= the first past lines 0 and 1 (left) and
    // x < the first past lines 2 and 3 (right). Line i crosses the row at c = k[i] t + m[i]
    // (t a number of the row), and the first pixel past it is floor(c) + 1, less 1 where
    // `onLine` (-1) and c falls exactly on a pixel. Unused lines lie far outside.
    struct Lines {
        float k[4], m[4];
        int32_t onLine[4];
    };
    // A triangle, or the two triangles of a parallelogram (a drawn quad) as one: its sloped
    // edges as lines crossing the row at y + 0.5, and its level edges (at most two) as
    // functions b y + c that must be positive (or 0 where `flatInclusive`) for a row to draw.
    Lines edges;
    int flatCount = 0;
    float flatB[2], flatC[2];
    bool flatInclusive[2];
    // Interpolated values (u, v in texels; r, g, b, a in 0..255) as base + dx x + dy y.
    float base[6], dx[6], dy[6];
    // The steps of u and v from one pixel to the next in 16.16 fixed point, as sprites take them.
    int32_t fixedDx[2] = {0, 0};
    bool uniformColor = false;
    bool white = false;
    // How its rows are drawn: pixels [x0, x1) of a row whose values start at pixel `from`.
    void (*draw)(const Triangle&, const Image*, Pixel*, int from, int x0, int x1, float py) = nullptr;
    const Image* texture = nullptr;
    // A sprite whose rows are cut to the pixels where texels show (`seen`, widened by what
    // the sampling can drift); where `hides`, its pixels over opaque texels (`solid`,
    // narrowed the same) replace what lies beneath.
    bool trimmed = false;
    enum class Hides : uint8_t { Nothing, OpaqueTexels, WholeRows } hides = Hides::Nothing;
    // Rows [y0, y1), and on each the pixels between `lines` crossing at t = y - minY.
    struct Region {
        int y0 = 0, y1 = 0;
        Lines lines;
    };
    Region seen, solid;
};

// A row of one shape to draw, as the band's occlusion pass leaves it.
struct SoftwareRenderDevice::Run {
    int shape, y, from, x0, x1;
};

// What one band's job keeps between frames: which of its pixels later shapes replace, and
// its runs to draw. A cache line of its own, since the threads of neighbouring bands add
// runs at the same time.
struct alignas(64) SoftwareRenderDevice::BandWork {
    std::vector<uint64_t> hidden;
    std::vector<Run> runs;
};

// Threads that take numbered jobs until none is left; the calling thread works too, and a
// run ends as soon as its jobs are done, whether or not every thread has woken for it.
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
        uint64_t run;
        {
            std::lock_guard lock(mutex);
            current = &job;
            jobs = jobCount;
            finished.store(0, std::memory_order_relaxed);
            run = generation.load(std::memory_order_relaxed) + 1;
            next.store(run << 32, std::memory_order_relaxed);
            generation.store(run, std::memory_order_release);
        }
        wake.notify_all();
        Work(run, job, jobCount);
        for (int spin = 0; finished.load(std::memory_order_acquire) < jobCount; ++spin) {
            if (spin < SpinLimit) {
                Pause();
                continue;
            }
            std::unique_lock lock(mutex);
            done.wait(lock, [&] { return finished.load(std::memory_order_acquire) >= jobCount; });
        }
    }

private:
    // Spins of a thread that waits, a few tens of microseconds: long enough to catch the next
    // run of the same frame without going to sleep.
    static constexpr int SpinLimit = 2000;
    static void Pause() {
#ifdef __SSE2__
        _mm_pause();
#endif
    }
    // Takes the jobs of run `run` one by one until none is left. Each is claimed with the
    // run's number, so that a thread that wakes late never takes a job of a later run.
    void Work(uint64_t run, const std::function<void(int)>& job, int jobCount) {
        uint64_t n = next.load(std::memory_order_relaxed);
        for (;;) {
            if ((n >> 32) != run || static_cast<int>(n & 0xFFFFFFFFu) >= jobCount) return;
            if (!next.compare_exchange_weak(n, n + 1, std::memory_order_acq_rel, std::memory_order_relaxed)) continue;
            job(static_cast<int>(n & 0xFFFFFFFFu));
            if (finished.fetch_add(1, std::memory_order_acq_rel) + 1 == jobCount) {
                std::lock_guard lock(mutex);
                done.notify_all();
            }
            n = next.load(std::memory_order_relaxed);
        }
    }
    void Loop() {
        uint64_t seen = 0;
        for (;;) {
            for (int spin = 0; spin < SpinLimit && generation.load(std::memory_order_acquire) == seen; ++spin) Pause();
            const std::function<void(int)>* job;
            int jobCount;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stopping || generation.load(std::memory_order_relaxed) != seen; });
                if (stopping) return;
                seen = generation.load(std::memory_order_relaxed);
                job = current;
                jobCount = jobs;
            }
            Work(seen, *job, jobCount);
        }
    }

    std::vector<std::thread> threads;
    std::mutex mutex;
    std::condition_variable wake, done;
    // The current run's jobs, set under the mutex.
    const std::function<void(int)>* current = nullptr;
    int jobs = 0;
    // The run's number (high half) and its next job (low half).
    std::atomic<uint64_t> next{0};
    std::atomic<int> finished{0};
    std::atomic<uint64_t> generation{0};
    bool stopping = false;
};

// A thread that sets up the chunks of a frame's shapes while they are still being sent. The
// sending thread publishes each chunk as its triangles become known, and at the end of the frame
// every thread takes what is left from the same count. The frame's lists grow only while the
// thread holds no chunk (Pause).
class SoftwareRenderDevice::SetUpAhead {
public:
    explicit SetUpAhead(SoftwareRenderDevice& device) : device(device), thread([this] { Loop(); }) {}
    ~SetUpAhead() {
        {
            std::lock_guard lock(sleep);
            stopping = true;
        }
        wake.notify_one();
        thread.join();
    }

    // While held, no chunk is being set up.
    std::unique_lock<std::mutex> Pause() { return std::unique_lock(busy); }
    // A new frame: no chunk is published, none in hand.
    void Reset() {
        state.store(0, std::memory_order_relaxed);
        done.store(0, std::memory_order_relaxed);
    }
    // Chunks [0, ready) may be set up.
    void Publish(int ready) {
        uint64_t s = state.load(std::memory_order_relaxed);
        do {
            if (static_cast<int>(s >> 32) >= ready) return;
        } while (!state.compare_exchange_weak(s, (uint64_t(uint32_t(ready)) << 32) | (s & 0xFFFFFFFFu)));
        // Seen asleep after the count went up: it will not see the count by itself.
        if (sleeping.load()) {
            std::lock_guard lock(sleep);
            wake.notify_one();
        }
    }
    // The next published chunk nobody has taken, or -1.
    int Claim() {
        uint64_t s = state.load(std::memory_order_acquire);
        for (;;) {
            const uint32_t next = static_cast<uint32_t>(s), ready = static_cast<uint32_t>(s >> 32);
            if (next >= ready) return -1;
            if (state.compare_exchange_weak(s, s + 1, std::memory_order_acq_rel, std::memory_order_acquire))
                return static_cast<int>(next);
        }
    }
    void Finished() { done.fetch_add(1, std::memory_order_release); }
    // Published chunks nobody has taken yet.
    int Left() const {
        const uint64_t s = state.load(std::memory_order_relaxed);
        return std::max(0, static_cast<int>(s >> 32) - static_cast<int>(static_cast<uint32_t>(s)));
    }
    // Until `chunks` chunks are set up.
    void WaitFor(int chunks) {
        while (done.load(std::memory_order_acquire) < chunks) Pause1();
    }

private:
    static constexpr int SpinLimit = 2000;
    static void Pause1() {
#ifdef __SSE2__
        _mm_pause();
#endif
    }
    bool Ready() const {
        const uint64_t s = state.load();
        return static_cast<uint32_t>(s) < static_cast<uint32_t>(s >> 32);
    }
    void Loop() {
        for (;;) {
            if (const int chunk = Claim(); chunk >= 0) {
                std::lock_guard lock(busy);
                device.SetUpChunk(chunk);
                Finished();
                continue;
            }
            // The next chunk comes within tens of microseconds while a frame is being sent.
            for (int spin = 0; spin < SpinLimit && !Ready(); ++spin) Pause1();
            if (Ready()) continue;
            std::unique_lock lock(sleep);
            sleeping.store(true);
            wake.wait(lock, [&] { return stopping || Ready(); });
            sleeping.store(false);
            if (stopping) return;
        }
    }

    // Each on a cache line of its own: the two threads write them at different times.
    SoftwareRenderDevice& device;
    alignas(64) std::mutex busy;
    // Published chunks (high half) and the next to take (low half).
    alignas(64) std::atomic<uint64_t> state{0};
    alignas(64) std::atomic<int> done{0};
    alignas(64) std::atomic<bool> sleeping{false};
    std::mutex sleep;
    std::condition_variable wake;
    bool stopping = false;
    std::thread thread;
};

namespace {

// Rows a job of the threads draws: a band of the frame stays in the cache while its shapes
// draw. Many threads share thinner bands, so that they finish at about the same time; one
// thread draws thicker ones, so that fewer shapes cross from one band into the next.
constexpr int ThinBand = 16, ThickBand = 32;
// Shapes a job of the threads sets up: fewer where many threads share them, so that each
// has some.
constexpr int FewShapesPerJob = 256, ManyShapesPerJob = 1024;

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

// One row of a triangle, pixels [x0, x1) at row y, its values stepped from pixel `from`.
template <BlendMode blend, bool textured, bool uniform, bool white>
void Span(const SoftwareRenderDevice::Triangle& t, const Image* texture, Pixel* row, int from, int x0, int x1, float py) {
    float px = from + 0.5f;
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
    // The same sums as from the row's start, so that each pixel gets the same values.
    for (int x = from; x < x0; ++x) {
        u += du, v += dv;
        if constexpr (!uniform) cr += dr, cg += dg, cb += db, ca += da;
    }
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

// A glow: a texture with one tint added to what lies beneath. Its coordinates step as in
// Span, one pixel after another; the tint and the sum go four pixels at a time.
template <bool white>
void GlowSpan(const SoftwareRenderDevice::Triangle& t, const Image* texture, Pixel* row, int from, int x0, int x1,
              float py) {
    float px = from + 0.5f;
    float u = t.base[0] + t.dx[0] * px + t.dy[0] * py, v = t.base[1] + t.dx[1] * px + t.dy[1] * py;
    const float du = t.dx[0], dv = t.dx[1];
    const int mr = static_cast<int>(t.base[2]), mg = static_cast<int>(t.base[3]);
    const int mb = static_cast<int>(t.base[4]), ma = static_cast<int>(t.base[5]);
    const int tw = texture->Width(), th = texture->Height();
    const Pixel* texels = texture->Data();
    for (int x = from; x < x0; ++x) u += du, v += dv;
    auto next = [&] {
        int iu = static_cast<int>(u), iv = static_cast<int>(v);
        iu = iu < 0 ? 0 : iu >= tw ? tw - 1 : iu;
        iv = iv < 0 ? 0 : iv >= th ? th - 1 : iv;
        u += du, v += dv;
        return std::bit_cast<uint32_t>(texels[iv * tw + iu]);
    };
    int x = x0;
#ifdef __SSE2__
    // In 16-bit lanes, (s m + 128) 257 >> 16 is the rounded s m / 255; the alpha lanes add nothing.
    const __m128i zero = _mm_setzero_si128();
    const __m128i rgbMask = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i half = _mm_set1_epi16(128), by257 = _mm_set1_epi16(257);
    const __m128i tint = _mm_set_epi16(short(ma), short(mb), short(mg), short(mr), short(ma), short(mb), short(mg), short(mr));
    auto add = [&](__m128i src) {
        if constexpr (!white) src = _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(src, tint), half), by257);
        __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xFF), 0xFF);
        return _mm_and_si128(_mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(src, alpha), half), by257), rgbMask);
    };
    for (; x + 3 < x1; x += 4) {
        const uint32_t s0 = next(), s1 = next(), s2 = next(), s3 = next();
        if (((s0 | s1 | s2 | s3) >> 24) == 0) continue;
        const __m128i src = _mm_set_epi32(int(s3), int(s2), int(s1), int(s0));
        const __m128i sum = _mm_packus_epi16(add(_mm_unpacklo_epi8(src, zero)), add(_mm_unpackhi_epi8(src, zero)));
        __m128i* at = reinterpret_cast<__m128i*>(row + x);
        _mm_storeu_si128(at, _mm_adds_epu8(_mm_loadu_si128(at), sum));
    }
#endif
    for (; x < x1; ++x) {
        Pixel p = std::bit_cast<Pixel>(next());
        int r = p.r, g = p.g, b = p.b, a = p.a;
        if constexpr (!white) r = Div255(r * mr), g = Div255(g * mg), b = Div255(b * mb), a = Div255(a * ma);
        Put<BlendMode::Additive>(row[x], r, g, b, a);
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
    // The same for four pixels, the texels given as one.
    auto blendFour = [&](Pixel* at, __m128i four) {
        auto blend = [&](__m128i src, __m128i dst) {
            if constexpr (!white) src = _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(src, tint), half), by257);
            __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xFF), 0xFF);
            src = _mm_or_si128(_mm_and_si128(src, rgbMask), alphaFull);
            __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(src, alpha), _mm_mullo_epi16(dst, _mm_sub_epi16(full, alpha))), half);
            return _mm_mulhi_epu16(sum, by257);
        };
        __m128i* place = reinterpret_cast<__m128i*>(at);
        const __m128i dst = _mm_loadu_si128(place);
        _mm_storeu_si128(place, _mm_packus_epi16(blend(_mm_unpacklo_epi8(four, zero), _mm_unpacklo_epi8(dst, zero)),
                                                 blend(_mm_unpackhi_epi8(four, zero), _mm_unpackhi_epi8(dst, zero))));
    };
    if constexpr (inside) {
        if (tw < 32768 && th < 32768) {
            // Four texels' places at once: each lane holds the texel's row in its high half and
            // its column in the low one, and one multiply-add makes row * tw + column.
            auto times = [](int32_t step, uint32_t k) { return static_cast<int32_t>(static_cast<uint32_t>(step) * k); };
            __m128i u4 = _mm_add_epi32(_mm_set1_epi32(U), _mm_setr_epi32(0, dU, times(dU, 2), times(dU, 3)));
            __m128i v4 = _mm_add_epi32(_mm_set1_epi32(V), _mm_setr_epi32(0, dV, times(dV, 2), times(dV, 3)));
            const __m128i stepU = _mm_set1_epi32(times(dU, 4)), stepV = _mm_set1_epi32(times(dV, 4));
            const __m128i rows = _mm_set1_epi32(static_cast<int>(0xFFFF0000u)), scale = _mm_set1_epi32((tw << 16) | 1);
            const uint32_t* words = reinterpret_cast<const uint32_t*>(texels);
            alignas(16) int32_t at[4];
            for (; i + 3 < count; i += 4, U += 4 * dU, V += 4 * dV) {
                _mm_store_si128(reinterpret_cast<__m128i*>(at),
                                _mm_madd_epi16(_mm_or_si128(_mm_and_si128(v4, rows), _mm_srli_epi32(u4, 16)), scale));
                u4 = _mm_add_epi32(u4, stepU), v4 = _mm_add_epi32(v4, stepV);
                const uint32_t s0 = words[at[0]], s1 = words[at[1]], s2 = words[at[2]], s3 = words[at[3]];
                if (((s0 | s1 | s2 | s3) >> 24) == 0) continue;
                const __m128i four = _mm_set_epi32(int(s3), int(s2), int(s1), int(s0));
                if constexpr (white) {
                    if (((s0 & s1 & s2 & s3) >> 24) == 0xFF) {
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), four);
                        continue;
                    }
                }
                blendFour(out + i, four);
            }
        }
    }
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
        blendFour(out + i, _mm_set_epi32(int(s3), int(s2), int(s1), int(s0)));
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
void SpriteSpan(const SoftwareRenderDevice::Triangle& t, const Image* texture, Pixel* row, int from, int x0, int x1,
                float py) {
    float px = from + 0.5f;
    float u = t.base[0] + t.dx[0] * px + t.dy[0] * py, v = t.base[1] + t.dx[1] * px + t.dy[1] * py;
    const int tw = texture->Width(), th = texture->Height();
    int32_t U = static_cast<int32_t>(Mathf::Clamp(u, -30000.f, 30000.f) * 65536.f);
    int32_t V = static_cast<int32_t>(Mathf::Clamp(v, -30000.f, 30000.f) * 65536.f);
    const int32_t dU = t.fixedDx[0], dV = t.fixedDx[1];
    // Stepped from the row's start, so that a part of the row samples what the whole would.
    const uint32_t skip = static_cast<uint32_t>(x0 - from);
    U = static_cast<int32_t>(static_cast<uint32_t>(U) + skip * static_cast<uint32_t>(dU));
    V = static_cast<int32_t>(static_cast<uint32_t>(V) + skip * static_cast<uint32_t>(dV));
    int count = x1 - x0;
    // Clamping is needed only when the span's ends reach outside the texture; the margin
    // covers what the fixed-point steps can drift from the exact values.
    float uStart = u + t.dx[0] * static_cast<float>(x0 - from), vStart = v + t.dx[1] * static_cast<float>(x0 - from);
    float uEnd = u + t.dx[0] * static_cast<float>(x1 - 1 - from), vEnd = v + t.dx[1] * static_cast<float>(x1 - 1 - from);
    float margin = (x1 - from + 2) / 65536.f + 1e-3f;
    bool inside = std::min(uStart, uEnd) >= margin && std::max(uStart, uEnd) < tw - margin &&
                  std::min(vStart, vEnd) >= margin && std::max(vStart, vEnd) < th - margin;
    const int mr = static_cast<int>(t.base[2]), mg = static_cast<int>(t.base[3]);
    const int mb = static_cast<int>(t.base[4]), ma = static_cast<int>(t.base[5]);
    if (inside) SpriteSpanPixels<white, true>(texture->Data(), tw, th, row + x0, count, U, V, dU, dV, mr, mg, mb, ma);
    else SpriteSpanPixels<white, false>(texture->Data(), tw, th, row + x0, count, U, V, dU, dV, mr, mg, mb, ma);
}

// Pixel rows as bit sets, one bit a pixel.
inline void SetBits(uint64_t* bits, int x0, int x1) {
    if (const int n = x1 - x0; n > 0 && n <= 64) {
        // Within two words at most.
        const int word = x0 >> 6, shift = x0 & 63;
        const uint64_t mask = n == 64 ? ~0ull : (1ull << n) - 1;
        bits[word] |= mask << shift;
        if (shift + n > 64) bits[word + 1] |= mask >> (64 - shift);
        return;
    }
    for (int x = x0; x < x1;) {
        int word = x >> 6, shift = x & 63, n = std::min(64 - shift, x1 - x);
        bits[word] |= (n == 64 ? ~0ull : ((1ull << n) - 1)) << shift;
        x += n;
    }
}

// The first pixel in [x, end) whose bit is `value`, else end.
template <bool value>
inline int FindBit(const uint64_t* bits, int x, int end) {
    while (x < end) {
        uint64_t word = bits[x >> 6];
        if constexpr (!value) word = ~word;
        word &= ~0ull << (x & 63);
        if (word) return std::min(end, (x & ~63) + std::countr_zero(word));
        x = (x & ~63) + 64;
    }
    return end;
}

// The last pixel in [begin, end) whose bit is clear, else begin - 1.
inline int LastClearBit(const uint64_t* bits, int begin, int end) {
    int x = end - 1;
    while (x >= begin) {
        uint64_t word = ~bits[x >> 6] & (~0ull >> (63 - (x & 63)));
        if (word) return std::max(begin - 1, (x & ~63) + 63 - std::countl_zero(word));
        x = (x & ~63) - 1;
    }
    return begin - 1;
}

// Rows a band may hold, in whole groups of four.
constexpr int BandRows = (ThickBand + 3) / 4 * 4;

// The first pixel past the left lines and the first past the right ones, for `count` rows
// numbered t0, t0 + 1, ... (plus a half where `half`), at most a band's.
inline void RowLimits(const SoftwareRenderDevice::Triangle::Lines& lines, int t0, bool half, int count, int* left,
                      int* right) {
#ifdef __SSE2__
    // Four rows at once, each lane the operations of one line at one row.
    for (int r = 0; r < count; r += 4) {
        __m128 t = _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(t0 + r), _mm_setr_epi32(0, 1, 2, 3)));
        if (half) t = _mm_add_ps(t, _mm_set1_ps(0.5f));
        __m128 past[4];
        for (int i = 0; i < 4; ++i) {
            __m128 c = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(lines.k[i]), t), _mm_set1_ps(lines.m[i]));
            c = _mm_min_ps(_mm_set1_ps(1e6f), _mm_max_ps(_mm_set1_ps(-1e6f), c));
            __m128i floor = _mm_cvttps_epi32(c);
            floor = _mm_add_epi32(floor, _mm_castps_si128(_mm_cmplt_ps(c, _mm_cvtepi32_ps(floor))));
            __m128i on = _mm_and_si128(_mm_set1_epi32(lines.onLine[i]),
                                       _mm_castps_si128(_mm_cmpeq_ps(_mm_cvtepi32_ps(floor), c)));
            past[i] = _mm_cvtepi32_ps(_mm_add_epi32(_mm_add_epi32(floor, _mm_set1_epi32(1)), on));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(left + r), _mm_cvttps_epi32(_mm_max_ps(past[0], past[1])));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(right + r), _mm_cvttps_epi32(_mm_min_ps(past[2], past[3])));
    }
#else
    for (int r = 0; r < count; ++r) {
        float t = static_cast<float>(t0 + r);
        if (half) t += 0.5f;
        int past[4];
        for (int i = 0; i < 4; ++i) {
            float c = std::min(1e6f, std::max(-1e6f, lines.k[i] * t + lines.m[i]));
            int floor = Floor(c);
            past[i] = floor + 1 + (lines.onLine[i] & -(static_cast<float>(floor) == c));
        }
        left[r] = std::max(past[0], past[1]);
        right[r] = std::min(past[2], past[3]);
    }
#endif
}

// Whether all pixels [x0, x1) are set (`value`) or all clear, for a short stretch.
template <bool value>
inline bool AllBits(const uint64_t* bits, int x0, int x1) {
    for (int x = x0; x < x1;) {
        int shift = x & 63, n = std::min(64 - shift, x1 - x);
        uint64_t mask = (n == 64 ? ~0ull : ((1ull << n) - 1)) << shift;
        uint64_t word = bits[x >> 6] & mask;
        if (value ? word != mask : word != 0) return false;
        x += n;
    }
    return true;
}

// Pixels [x, x + n) of a row (n from 1 to 64) as the low bits of a word.
inline uint64_t Bits64(const uint64_t* bits, int x, int n) {
    const int word = x >> 6, shift = x & 63;
    uint64_t w = bits[word] >> shift;
    if (shift + n > 64) w |= bits[word + 1] << (64 - shift);
    return n == 64 ? w : w & ((1ull << n) - 1);
}

// Runs of uncovered pixels closer than this are drawn as one.
constexpr int RunGap = 8;

// The rows of a shape within a band that no later shape replaces, added to `runs`; then the
// pixels it replaces itself are marked in `hidden`. Shapes go from the last drawn to the first.
void CollectRuns(const SoftwareRenderDevice::Triangle& t, int shape, int y0, int y1, uint64_t* hidden, int words,
                 std::vector<SoftwareRenderDevice::Run>& runs) {
    using Triangle = SoftwareRenderDevice::Triangle;
    const int ya = std::max(t.minY, y0), yb = std::min(t.maxY, y1);
    if (ya >= yb) return;
    // The bounds of all the band's rows first, then the rows one by one.
    const int count = yb - ya;
    alignas(16) int lefts[BandRows], rights[BandRows], seenLefts[BandRows], seenRights[BandRows];
    alignas(16) int solidLefts[BandRows], solidRights[BandRows];
    RowLimits(t.edges, ya, true, count, lefts, rights);
    if (t.trimmed) RowLimits(t.seen.lines, ya - t.minY, false, count, seenLefts, seenRights);
    if (t.hides == Triangle::Hides::OpaqueTexels) RowLimits(t.solid.lines, ya - t.minY, false, count, solidLefts, solidRights);
    for (int r = 0; r < count; ++r) {
        const int y = ya + r;
        float py = y + 0.5f;
        bool empty = false;
        for (int f = 0; f < t.flatCount; ++f) {
            float s = t.flatB[f] * py + t.flatC[f];
            if (!(s > 0 || (s == 0 && t.flatInclusive[f]))) empty = true;
        }
        const int xl = std::max(lefts[r], t.minX), xr = std::min(rights[r], t.maxX);
        if (empty || xl >= xr) continue;
        uint64_t* rowHidden = hidden + static_cast<size_t>(y - y0) * words;
        int s0 = xl, s1 = xr;
        if (t.trimmed) {
            s0 = std::max(xl, seenLefts[r]), s1 = std::min(xr, seenRights[r]);
            if (y < t.seen.y0 || y >= t.seen.y1) s1 = s0;
        }
        if (s0 < s1 && s1 - s0 <= 64) {
            // The common short row: its hidden pixels as one word, bit i for pixel s0 + i.
            const int n = s1 - s0;
            const uint64_t covered = Bits64(rowHidden, s0, n);
            const uint64_t open = ~covered & (n == 64 ? ~0ull : (1ull << n) - 1);
            if (covered == 0) {
                runs.push_back({shape, y, xl, s0, s1});
            } else if (open != 0 && t.trimmed) {
                // The first pixel from i on whose bit is among `bits`, else n.
                auto first = [n](uint64_t bits, int i) {
                    bits = i < 64 ? bits & (~0ull << i) : 0;
                    return bits ? std::countr_zero(bits) : n;
                };
                for (int x = std::countr_zero(open); x < n;) {
                    int end = first(covered, x);
                    for (int next; end < n && (next = first(open, end)) - end < RunGap && next < n;) end = first(covered, next);
                    runs.push_back({shape, y, xl, s0 + x, s0 + end});
                    x = first(open, end);
                }
            } else if (open != 0) {
                runs.push_back({shape, y, xl, s0 + std::countr_zero(open), s0 + 64 - std::countl_zero(open)});
            }
        } else if (s0 < s1) {
            if (AllBits<false>(rowHidden, s0, s1)) {
                runs.push_back({shape, y, xl, s0, s1});
            } else if (t.trimmed) {
                // A sprite's row may be cut anywhere: each uncovered stretch is drawn.
                for (int x = FindBit<false>(rowHidden, s0, s1); x < s1;) {
                    int end = FindBit<true>(rowHidden, x, s1);
                    for (int next; end < s1 && (next = FindBit<false>(rowHidden, end, s1)) - end < RunGap && next < s1;)
                        end = FindBit<true>(rowHidden, next, s1);
                    runs.push_back({shape, y, xl, x, end});
                    x = FindBit<false>(rowHidden, end, s1);
                }
            } else {
                int first = FindBit<false>(rowHidden, s0, s1);
                if (first < s1) runs.push_back({shape, y, xl, first, LastClearBit(rowHidden, first, s1) + 1});
            }
        }
        if (t.hides == Triangle::Hides::WholeRows) {
            SetBits(rowHidden, xl, xr);
        } else if (t.hides == Triangle::Hides::OpaqueTexels) {
            const int o0 = std::max(xl, solidLefts[r]), o1 = std::min(xr, solidRights[r]);
            if (o0 < o1 && y >= t.solid.y0 && y < t.solid.y1) SetBits(rowHidden, o0, o1);
        }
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
    bandHeight = threads > 1 ? ThinBand : ThickBand;
    bands = (height + bandHeight - 1) / bandHeight;
    chunkShapes = threads > 1 ? FewShapesPerJob : ManyShapesPerJob;
    if (threads > 1) ahead = std::make_unique<SetUpAhead>(*this);
}

// The set-up thread goes first: it may still hold a chunk of the lists.
SoftwareRenderDevice::~SoftwareRenderDevice() { ahead.reset(); }

int SoftwareRenderDevice::ThreadCount() const { return workers->Count(); }

void SoftwareRenderDevice::BeginFrame(Color clear) {
    if (inFrame) EndFrame();
    inFrame = true;
    cleared = true;
    clearPixel = Pixel::FromColor(clear);
    vertices.clear();
    indices.clear();
    batches.clear();
    batchOf.clear();
    pairing.clear();
    pairedTriangles = 0;
    frameTriangles.store(-1, std::memory_order_relaxed);
    drift = skipHidden ? 0.125f + float(width + 2) / 65536.f : 0.f;
    if (ahead) ahead->Reset();
    clips.clear();
    stats = {};
}

template <class T>
void SoftwareRenderDevice::Reserve(std::vector<T>& list, size_t more) {
    if (list.size() + more <= list.capacity()) return;
    std::unique_lock<std::mutex> paused;
    if (ahead) paused = ahead->Pause();
    list.reserve(std::max(list.capacity() * 2, list.size() + more));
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
            b.coverage = CoverageOf(*texture);
        }
        b.blend = blend;
        b.clipX0 = clipX0, b.clipY0 = clipY0, b.clipX1 = clipX1, b.clipY1 = clipY1;
        b.firstIndex = static_cast<int>(indices.size());
        Reserve(batches, 1);
        batches.push_back(std::move(b));
        batch = &batches.back();
    }
    int base = static_cast<int>(vertices.size());
    int count = static_cast<int>(source.size());
    Reserve(vertices, source.size());
    vertices.insert(vertices.end(), source.begin(), source.end());
    size_t before = indices.size();
    if (sourceIndices.empty()) {
        Reserve(indices, static_cast<size_t>(count - count % 3));
        for (int i = 0; i + 2 < count; i += 3) indices.insert(indices.end(), {base + i, base + i + 1, base + i + 2});
    } else {
        size_t whole = sourceIndices.size() - sourceIndices.size() % 3;
        Reserve(indices, whole);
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
    if (indices.size() > before) PairNewTriangles(static_cast<int>(before / 3));
}

const TextureCoverage& SoftwareRenderDevice::CoverageOf(const Texture& texture) {
    CachedCoverage& cached = coverages[texture.Id()];
    if (cached.version != texture.Version()) {
        cached.version = texture.Version();
        cached.coverage = TextureCoverage::Measure(texture.Pixels());
    }
    cached.lastFrame = frameNumber;
    return cached.coverage;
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

using SpanFunction = void (*)(const SoftwareRenderDevice::Triangle&, const Image*, Pixel*, int, int, int, float);

template <BlendMode blend>
SpanFunction ChooseSpan(const SoftwareRenderDevice::Triangle& t, bool textured) {
    if (textured && blend == BlendMode::Alpha && t.uniformColor) return t.white ? SpriteSpan<true> : SpriteSpan<false>;
    if (textured && blend == BlendMode::Additive && t.uniformColor) return t.white ? GlowSpan<true> : GlowSpan<false>;
    if (textured)
        return t.white ? Span<blend, true, true, true> : t.uniformColor ? Span<blend, true, true, false> : Span<blend, true, false, false>;
    return t.uniformColor ? Span<blend, false, true, false> : Span<blend, false, false, false>;
}

// Which rows of a shape may be cut to its visible texels, and which pixels it replaces
// whatever lay beneath. `drift`: how far, in texels, the sampling's steps can stray.
void SetUpCoverage(SoftwareRenderDevice::Triangle& t, const SoftwareRenderDevice::Batch& batch, float drift) {
    using Triangle = SoftwareRenderDevice::Triangle;
    const bool textured = t.texture != nullptr;
    if (batch.blend == BlendMode::Opaque || (!textured && batch.blend == BlendMode::Alpha && t.uniformColor &&
                                             static_cast<int>(t.base[5]) == 255)) {
        t.hides = Triangle::Hides::WholeRows;
        return;
    }
    if (!textured || batch.blend != BlendMode::Alpha || !t.uniformColor) return;
    // Only where the sampling's values stay small enough to be bounded closely.
    constexpr float Largest = 4096, Steepest = 64;
    for (int c = 0; c < 2; ++c) {
        float step = std::fabs(t.dx[c]), down = std::fabs(t.dy[c]);
        if (!(step <= Steepest && down <= Steepest && (step == 0 || step > 1e-4f))) return;
        for (float x : {float(t.minX), float(t.maxX)})
            for (float y : {float(t.minY), float(t.maxY)})
                if (!(std::fabs(t.base[c] + t.dx[c] * x + t.dy[c] * y) <= Largest)) return;
    }
    const TextureCoverage& coverage = batch.coverage;
    const int size[2] = {t.texture->Width(), t.texture->Height()};
    const TextureCoverage::Box& seen = coverage.visible;
    const TextureCoverage::Box& solid = coverage.opaque;
    // Measured from the centre of the shape's first pixel, so that the numbers stay small.
    const float x0 = float(t.minX) + 0.5f, y0 = float(t.minY) + 0.5f;
    // The pixels whose value c lies within [lo, hi] (either may be open), widened by a
    // hundredth of a pixel where `widen`, else narrowed by as much.
    auto bound = [&](Triangle::Region& region, int c, float lo, float hi, bool widen) {
        const float slack = widen ? 0.01f : -0.01f;
        const float start = t.base[c] + t.dx[c] * x0 + t.dy[c] * y0;
        if (t.dx[c] == 0) {
            // The same along each row: a range of rows.
            if (t.dy[c] == 0) {
                if (!(start >= lo && start <= hi)) region.y1 = region.y0;
                return;
            }
            float a = (lo - start) / t.dy[c], b = (hi - start) / t.dy[c];
            if (t.dy[c] < 0) std::swap(a, b);
            a = Mathf::Clamp(a - slack, -1e6f, 1e6f), b = Mathf::Clamp(b + slack, -1e6f, 1e6f);
            region.y0 = std::max(region.y0, t.minY + Ceil(a));
            region.y1 = std::min(region.y1, t.minY + Floor(b) + 1);
            return;
        }
        // x >= or <= minX + (bound - start - dy r) / dx.
        const float inverse = 1 / t.dx[c], k = -t.dy[c] * inverse;
        const bool ascending = t.dx[c] > 0;
        if (lo > -1e29f) {
            float m = float(t.minX) + (lo - start) * inverse + (ascending ? -slack : slack);
            region.lines.k[ascending ? c : 2 + c] = k, region.lines.m[ascending ? c : 2 + c] = m;
        }
        if (hi < 1e29f) {
            float m = float(t.minX) + (hi - start) * inverse + (ascending ? slack : -slack);
            region.lines.k[ascending ? 2 + c : c] = k, region.lines.m[ascending ? 2 + c : c] = m;
        }
    };
    auto open = [&](Triangle::Region& region) {
        region.y0 = t.minY, region.y1 = t.maxY;
        for (int i = 0; i < 4; ++i) {
            // x >= ceil(c) on the left, x <= floor(c) on the right.
            region.lines.k[i] = 0, region.lines.m[i] = i < 2 ? -1e6f : 1e6f, region.lines.onLine[i] = i < 2 ? -1 : 0;
        }
    };
    open(t.seen);
    open(t.solid);
    if (seen.Empty()) t.seen.y1 = t.seen.y0;
    const int seenLo[2] = {seen.x0, seen.y0}, seenHi[2] = {seen.x1, seen.y1};
    const int solidLo[2] = {solid.x0, solid.y0}, solidHi[2] = {solid.x1, solid.y1};
    for (int c = 0; c < 2 && !seen.Empty(); ++c) {
        // Beyond the edges the sampling repeats the edge texels.
        bound(t.seen, c, seenLo[c] > 0 ? float(seenLo[c]) - drift : -1e30f,
              seenHi[c] < size[c] - 1 ? float(seenHi[c] + 1) + drift : 1e30f, true);
        if (!solid.Empty()) bound(t.solid, c, float(solidLo[c]) + drift, float(solidHi[c] + 1) - drift, false);
    }
    t.trimmed = true;
    if (static_cast<int>(t.base[5]) == 255 && !solid.Empty()) t.hides = Triangle::Hides::OpaqueTexels;
}

// A triangle (three corners) or a parallelogram (four, in order round it); `drift` 0 draws
// all of it.
void SetUp(SoftwareRenderDevice::Triangle& t, const Vertex* v[4], int corners, const SoftwareRenderDevice::Batch& batch,
           int batchIndex, const Texture* texture, float drift) {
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
    int lefts = 0, rights = 2;
    t.flatCount = 0;
    for (int e = 0; e < corners; ++e) {
        Vec2 from = v[e]->position, to = v[(e + 1) % corners]->position;
        // The edge function w = a x + b y + c, positive inside.
        float a = -(to.y - from.y), b = to.x - from.x;
        // Taken from the same end whichever way the edge runs, so that the two shapes on
        // either side of a shared edge get exactly opposite functions.
        Vec2 q = (from.x < to.x || (from.x == to.x && from.y < to.y)) ? from : to;
        float c = -a * q.x - b * q.y;
        // Shared edges go to exactly one of their two sides.
        bool inclusive = a > 0 || (a == 0 && b > 0);
        if (a == 0) {
            t.flatB[t.flatCount] = b, t.flatC[t.flatCount] = c, t.flatInclusive[t.flatCount] = inclusive;
            ++t.flatCount;
            continue;
        }
        // w = 0 at x = -(b y + c) / a; the pixel whose centre is there has index x - 0.5. A
        // left edge (a > 0) takes a pixel on its line when it includes it, a right one when not.
        int lane = a > 0 ? lefts++ : rights++;
        t.edges.k[lane] = -b / a;
        t.edges.m[lane] = -c / a - 0.5f;
        t.edges.onLine[lane] = (a > 0) == inclusive ? -1 : 0;
    }
    for (; lefts < 2; ++lefts) t.edges.k[lefts] = 0, t.edges.m[lefts] = -1e6f, t.edges.onLine[lefts] = 0;
    for (; rights < 4; ++rights) t.edges.k[rights] = 0, t.edges.m[rights] = 1e6f, t.edges.onLine[rights] = 0;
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
    t.texture = texture ? &texture->Pixels() : nullptr;
    for (int c = 0; c < 2; ++c) t.fixedDx[c] = static_cast<int32_t>(Mathf::Clamp(t.dx[c], -30000.f, 30000.f) * 65536.f);
    switch (batch.blend) {
        case BlendMode::Alpha: t.draw = ChooseSpan<BlendMode::Alpha>(t, texture); break;
        case BlendMode::Additive: t.draw = ChooseSpan<BlendMode::Additive>(t, texture); break;
        case BlendMode::Opaque: t.draw = ChooseSpan<BlendMode::Opaque>(t, texture); break;
    }
    if (drift > 0) SetUpCoverage(t, batch, drift);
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

void SoftwareRenderDevice::PairNewTriangles(int from) {
    const int count = static_cast<int>(indices.size() / 3);
    Reserve(batchOf, static_cast<size_t>(count - from));
    Reserve(pairing, static_cast<size_t>(count - from));
    batchOf.resize(count, static_cast<int>(batches.size()) - 1);
    pairing.resize(count, 0);
    // Each triangle that has a next one in its batch: the first of a pair (2) when the two make
    // a parallelogram, unless it is itself the second of the pair before (1).
    for (int i = pairedTriangles; i + 1 < count; ++i) {
        if (pairing[i] == 1) continue;
        const int* x = &indices[3 * i];
        const int* y = x + 3;
        if (batchOf[i + 1] == batchOf[i] && y[0] == x[0] && y[1] == x[2] &&
            IsParallelogram(vertices[x[0]], vertices[x[1]], vertices[x[2]], vertices[y[2]])) {
            pairing[i] = 2;
            pairing[i + 1] = 1;
        }
    }
    pairedTriangles = std::max(pairedTriangles, count - 1);
    if (ahead) Publish(pairedTriangles);
}

void SoftwareRenderDevice::Publish(int readyTriangles) {
    const int chunks = readyTriangles / chunkShapes;
    const size_t shapes = static_cast<size_t>(chunks) * chunkShapes;
    if (shapes > triangles.size() || static_cast<size_t>(chunks) * bands > bins.size()) {
        std::unique_lock<std::mutex> paused;
        if (ahead) paused = ahead->Pause();
        if (shapes > triangles.size()) triangles.resize(std::max(shapes, triangles.size() * 2));
        if (static_cast<size_t>(chunks) * bands > bins.size()) bins.resize(std::max(size_t(chunks) * bands, bins.size() * 2));
    }
    if (ahead) ahead->Publish(chunks);
}

void SoftwareRenderDevice::SetUpChunk(int chunk) {
    // The lists and the frame's settings are read once: while the frame is still being sent,
    // the sending thread keeps changing the lists' own ends beside them.
    const Vertex* const vertex = vertices.data();
    const int* const index = indices.data();
    const Batch* const batch = batches.data();
    const int* const batchOfShape = batchOf.data();
    const uint8_t* const paired = pairing.data();
    Triangle* const shape = triangles.data();
    const int rows = bandHeight, chunkBands = bands;
    const float slack = drift;
    std::vector<int>* const chunkBins = bins.data() + static_cast<size_t>(chunk) * chunkBands;
    for (int band = 0; band < chunkBands; ++band) chunkBins[band].clear();
    const int closed = frameTriangles.load(std::memory_order_relaxed);
    const int first = chunk * chunkShapes, end = closed >= 0 ? std::min(closed, first + chunkShapes) : first + chunkShapes;
    for (int i = first; i < end; ++i) {
        Triangle& t = shape[i];
        // What the set-up leaves as it was where it finds nothing to draw.
        t.batch = -1;
        t.trimmed = false;
        t.hides = Triangle::Hides::Nothing;
        if (paired[i] == 1) continue;
        const int* x = &index[3 * i];
        const Vertex* v[4] = {&vertex[x[0]], &vertex[x[1]], &vertex[x[2]], nullptr};
        int corners = 3;
        if (paired[i] == 2) {
            v[3] = &vertex[index[3 * i + 5]];
            corners = 4;
        }
        const Batch& b = batch[batchOfShape[i]];
        SetUp(t, v, corners, b, batchOfShape[i], b.texture.get(), slack);
        if (t.batch < 0) continue;
        for (int band = t.minY / rows, last = (t.maxY - 1) / rows; band <= last; ++band)
            chunkBins[band].push_back(i);
    }
}

namespace {
// Asks ahead for all of a shape's set-up: the shapes of a band come in no order of memory.
inline void PrefetchShape(const SoftwareRenderDevice::Triangle& t) {
    const char* from = reinterpret_cast<const char*>(&t);
    for (size_t at = 0; at < sizeof(t); at += 64) __builtin_prefetch(from + at);
}
}  // namespace

void SoftwareRenderDevice::RasteriseBand(int band, int jobs, int bands, int y0, int y1) {
    if (cleared)
        for (int y = y0; y < y1; ++y) std::memcpy(&frame.At(0, y), clearRow.data(), sizeof(Pixel) * width);
    BandWork& work = bandWork[band];
    // From the last shape to the first: what each leaves uncovered by those drawn after it.
    const int words = (width + 63) / 64;
    work.hidden.assign(static_cast<size_t>(words) * (y1 - y0), 0);
    work.runs.clear();
    for (int job = jobs; job-- > 0;) {
        const std::vector<int>& bin = bins[static_cast<size_t>(job) * bands + band];
        for (size_t i = bin.size(); i-- > 0;) {
            if (i > 1) PrefetchShape(triangles[bin[i - 2]]);
            CollectRuns(triangles[bin[i]], bin[i], y0, y1, work.hidden.data(), words, work.runs);
        }
    }
    // Then drawn in order.
    for (size_t i = work.runs.size(); i-- > 0;) {
        if (i >= 4) PrefetchShape(triangles[work.runs[i - 4].shape]);
        const Run& run = work.runs[i];
        const Triangle& t = triangles[run.shape];
        t.draw(t, t.texture, &frame.At(0, run.y), run.from, run.x0, run.x1, float(run.y) + 0.5f);
    }
}

void SoftwareRenderDevice::EndFrame() {
    if (!inFrame) return;
    inFrame = false;
    if (!clips.empty()) {
        Log::Warning("draw: " + std::to_string(clips.size()) + " clip(s) left open at the end of the frame");
        clips.clear();
    }
    const int triangleCount = static_cast<int>(indices.size() / 3);
    // The last triangle has no next one: every pairing is known.
    pairedTriangles = triangleCount;
    frameTriangles.store(triangleCount, std::memory_order_relaxed);
    const int jobs = (triangleCount + chunkShapes - 1) / chunkShapes;
    Publish(jobs * chunkShapes);
    // The set-up of the shapes the set-up thread has not reached, shared among all the threads.
    if (ahead) {
        workers->Run(std::min(workers->Count(), ahead->Left()), [&](int) {
            for (int chunk; (chunk = ahead->Claim()) >= 0; ahead->Finished()) SetUpChunk(chunk);
        });
        ahead->WaitFor(jobs);
    } else {
        for (int chunk = 0; chunk < jobs; ++chunk) SetUpChunk(chunk);
    }
    bandWork.resize(bands);
    if (cleared) clearRow.assign(width, clearPixel);
    // The busiest bands first, so that the threads finish at about the same time rather than
    // one taking a crowded band last.
    bandOrder.resize(bands);
    for (int band = 0; band < bands; ++band) {
        size_t shapes = 0;
        for (int job = 0; job < jobs; ++job) shapes += bins[static_cast<size_t>(job) * bands + band].size();
        bandOrder[band] = {shapes, band};
    }
    if (workers->Count() > 1) std::sort(bandOrder.begin(), bandOrder.end(), std::greater<>());
    workers->Run(bands, [&](int job) {
        const int band = bandOrder[job].second;
        RasteriseBand(band, jobs, bands, band * bandHeight, std::min(height, (band + 1) * bandHeight));
    });
    // Batches that drew anything: a batch's triangles end where the next batch's begin.
    stats.drawCalls = 0;
    for (size_t b = 0; b < batches.size(); ++b)
        stats.drawCalls += (b + 1 < batches.size() ? batches[b + 1].firstIndex : static_cast<int>(indices.size())) > batches[b].firstIndex;
    stats.triangles = triangleCount;
    lastStats = stats;
    cleared = false;
    // Forget the measures of textures no longer drawn.
    if (++frameNumber % 64 == 0) std::erase_if(coverages, [&](const auto& entry) { return frameNumber - entry.second.lastFrame > 64; });
    // Let go of the frame's textures.
    batches.clear();
}
