#pragma once
#include <cstddef>
#include <vector>

// A mono sound being made: samples as floats (full scale ±1) at one sample rate.
class SoundBuffer {
public:
    SoundBuffer() = default;
    SoundBuffer(int sampleRate, std::size_t length);

    int SampleRate() const { return sampleRate; }
    std::size_t Length() const { return samples.size(); }
    double Seconds() const;
    // The sample index of a time in seconds (rounded), never beyond the end.
    std::size_t IndexAt(double seconds) const;

    float& operator[](std::size_t i) { return samples[i]; }
    float operator[](std::size_t i) const { return samples[i]; }
    std::vector<float>& Samples() { return samples; }
    const std::vector<float>& Samples() const { return samples; }

    void Resize(std::size_t length) { samples.resize(length, 0.0f); }
    // Adds `other` times `gain` from sample `at` on; whatever falls past the end is dropped.
    void Mix(const SoundBuffer& other, std::size_t at = 0, float gain = 1.0f);
    void Scale(float gain);

    float Peak() const;
    float Rms() const;
    // The loudness of the part that is heard: the mean power of the 20 ms windows that lie
    // within 20 dB of the loudest one, as an RMS value. Tails and pauses do not dilute it.
    float ActiveRms() const;

    // Raised-cosine fades over the first or last `seconds`.
    void FadeIn(double seconds);
    void FadeOut(double seconds);
    // Cuts the tail after the last sample above `threshold` (keeping `keepSeconds` after it).
    void TrimTail(float threshold, double keepSeconds);

    // Makes the first `loopLength` samples a seamless loop of the whole: what was made after
    // the loop's end (reverb and note tails) is added onto its start, as a repeating piece hears
    // it. The buffer is cut to `loopLength`.
    void FoldIntoLoop(std::size_t loopLength);
    // Makes the first `loopLength` samples a seamless loop of a steady sound: the `fadeLength`
    // samples after the loop's end are cross-faded (equal power) into its start.
    void CrossfadeIntoLoop(std::size_t loopLength, std::size_t fadeLength);
    // Turns a loop round so that it begins at its quietest zero crossing: still seamless, and
    // starting it from silence does not click.
    void RotateToQuietStart();

private:
    int sampleRate = 22050;
    std::vector<float> samples;
};
