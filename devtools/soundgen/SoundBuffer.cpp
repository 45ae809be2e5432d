/*
 * Basic operations on a block of samples: mixing, measuring, fading, trimming and closing loops.
 * They work in place, apart from the measurements, and those that take seconds convert them with
 * the buffer's own rate. A loop is closed either by folding its tail onto the start or by
 * cross-fading, both of which cut the buffer to the loop length; turning it to a quiet start comes
 * after that, because it treats the last sample as the neighbour of the first.
 */
#include "devtools/soundgen/SoundBuffer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

SoundBuffer::SoundBuffer(int sampleRate, std::size_t length) : sampleRate(sampleRate), samples(length, 0.0f) {}

double SoundBuffer::Seconds() const {
    return double(samples.size()) / double(sampleRate);
}

std::size_t SoundBuffer::IndexAt(double seconds) const {
    if (seconds <= 0.0) return 0;
    auto i = std::size_t(std::llround(seconds * sampleRate));
    // The result may equal the length, one past the last sample; Mix accepts that and adds
    // nothing.
    return std::min(i, samples.size());
}

void SoundBuffer::Mix(const SoundBuffer& other, std::size_t at, float gain) {
    if (at >= samples.size()) return;
    std::size_t n = std::min(other.samples.size(), samples.size() - at);
    for (std::size_t i = 0; i < n; ++i) samples[at + i] += other.samples[i] * gain;
}

void SoundBuffer::Scale(float gain) {
    for (float& s : samples) s *= gain;
}

float SoundBuffer::Peak() const {
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

float SoundBuffer::Rms() const {
    if (samples.empty()) return 0.0f;
    double sum = 0.0;
    for (float s : samples) sum += double(s) * s;
    return float(std::sqrt(sum / double(samples.size())));
}

float SoundBuffer::ActiveRms() const {
    // 20 ms of samples, 640 at 32 kHz, and at least one so that the loop advances.
    std::size_t window = std::max<std::size_t>(1, std::size_t(sampleRate / 50));
    std::vector<double> powers;
    for (std::size_t start = 0; start < samples.size(); start += window) {
        std::size_t end = std::min(samples.size(), start + window);
        double sum = 0.0;
        for (std::size_t i = start; i < end; ++i) sum += double(samples[i]) * samples[i];
        powers.push_back(sum / double(end - start));
    }
    if (powers.empty()) return 0.0f;
    double loudest = *std::max_element(powers.begin(), powers.end());
    if (loudest <= 0.0) return 0.0f;
    double sum = 0.0;
    int count = 0;
    for (double p : powers) {
        // A hundredth of the power is 20 dB down. Powers of 1, 0.5 and 0.001 keep the first two,
        // giving the root of 0.75, about 0.87. The loudest window passes its own test, so count is
        // at least 1.
        if (p >= loudest * 0.01) {
            sum += p;
            ++count;
        }
    }
    return float(std::sqrt(sum / count));
}

void SoundBuffer::FadeIn(double seconds) {
    std::size_t n = std::min(samples.size(), std::size_t(seconds * sampleRate));
    for (std::size_t i = 0; i < n; ++i) {
        double x = double(i) / double(n);
        samples[i] *= float(0.5 - 0.5 * std::cos(std::numbers::pi * x));
    }
}

void SoundBuffer::FadeOut(double seconds) {
    std::size_t n = std::min(samples.size(), std::size_t(seconds * sampleRate));
    std::size_t start = samples.size() - n;
    for (std::size_t i = 0; i < n; ++i) {
        // Reaches exactly zero on the last sample.
        double x = double(i + 1) / double(n);
        samples[start + i] *= float(0.5 + 0.5 * std::cos(std::numbers::pi * x));
    }
}

void SoundBuffer::TrimTail(float threshold, double keepSeconds) {
    // Stays 0 when nothing exceeds the threshold, which leaves the first sample plus the kept
    // time.
    std::size_t last = 0;
    for (std::size_t i = samples.size(); i-- > 0;) {
        if (std::fabs(samples[i]) > threshold) {
            last = i;
            break;
        }
    }
    std::size_t keep = last + std::size_t(keepSeconds * sampleRate) + 1;
    if (keep < samples.size()) samples.resize(keep);
}

void SoundBuffer::FoldIntoLoop(std::size_t loopLength) {
    // There is no tail to fold here: a longer loop is padded with silence, and a length of 0
    // empties the buffer.
    if (loopLength == 0 || loopLength >= samples.size()) {
        samples.resize(loopLength, 0.0f);
        return;
    }
    // The remainder lets a tail longer than the loop wrap several times: with a loop of 4 and 10
    // samples, indices 4 to 9 land on 0, 1, 2, 3, 0, 1.
    for (std::size_t i = loopLength; i < samples.size(); ++i) samples[i % loopLength] += samples[i];
    samples.resize(loopLength);
}

void SoundBuffer::CrossfadeIntoLoop(std::size_t loopLength, std::size_t fadeLength) {
    // The fade can use only the samples that exist past the loop's end and may not exceed the loop
    // itself. With none left over it becomes 0 and the buffer is just resized.
    fadeLength = std::min(fadeLength, samples.size() > loopLength ? samples.size() - loopLength : 0);
    fadeLength = std::min(fadeLength, loopLength);
    for (std::size_t i = 0; i < fadeLength; ++i) {
        // At the seam the loop's start is the sound that followed its end: continuous.
        double x = (double(i) + 0.5) / double(fadeLength);
        // The squares of the two gains add up to 1, which keeps the power level for unrelated
        // sounds; linear gains would dip in the middle.
        float rise = float(std::sin(0.5 * std::numbers::pi * x));
        float fall = float(std::cos(0.5 * std::numbers::pi * x));
        samples[i] = samples[i] * rise + samples[loopLength + i] * fall;
    }
    samples.resize(loopLength, 0.0f);
}

void SoundBuffer::RotateToQuietStart() {
    const std::size_t n = samples.size();
    if (n < 4) return;
    const std::size_t half = std::max<std::size_t>(1, std::size_t(sampleRate * 0.002));
    auto at = [&](std::size_t i) { return samples[i % n]; };
    // Energy of a window around each sample, kept as a running sum over the loop.
    double energy = 0.0;
    for (std::size_t i = n - half; i < n + half; ++i) energy += double(at(i)) * at(i);
    std::size_t best = 0;
    double bestScore = 1e300;
    for (std::size_t k = 0; k < n; ++k) {
        float before = at(k + n - 1), here = samples[k];
        bool crossing = (before <= 0.0f && here >= 0.0f) || (before >= 0.0f && here <= 0.0f);
        // The two samples at the seam weigh more than their surroundings: their mean square counts
        // four times as much as that of the window.
        double score = energy + 4.0 * double(half) * (double(here) * here + double(before) * before);
        if (crossing && score < bestScore) {
            bestScore = score;
            best = k;
        }
        // Slides the window from k to k + 1 by swapping one sample, instead of summing it afresh
        // for each start. Adding n before subtracting keeps the unsigned index from going below
        // zero.
        double leaving = at(k + n - half), entering = at(k + half);
        energy += entering * entering - leaving * leaving;
    }
    // If no crossing was found, best is still 0 and the loop stays as it was.
    std::rotate(samples.begin(), samples.begin() + std::ptrdiff_t(best), samples.end());
}
