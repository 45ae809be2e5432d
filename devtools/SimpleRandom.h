#pragma once
#include <cstdint>

// A self-contained random-number generator with a set of continuous distributions: Marsaglia's
// multiply-with-carry generator in its two-halves form, the Box-Muller normal draw and the
// Marsaglia-Tsang gamma draw. Every draw advances the state; a bad parameter throws
// (std::out_of_range or std::invalid_argument, with the offending values) before any draw.
class SimpleRandom {
public:
    SimpleRandom() = default;
    // The default state, then m_w = u + 521288629 when u is not 0 (and m_z = v + 362436069 when v is not 0).
    explicit SimpleRandom(std::uint32_t u);
    SimpleRandom(std::uint32_t u, std::uint32_t v);

    // m_w = u when u is not 0; m_z = v when v is not 0.
    void SetSeed(std::uint32_t u, std::uint32_t v);
    // m_w = u, also when u is 0.
    void SetSeed(std::uint32_t u);
    // From the local clock as a file time (100-ns ticks since 1601): m_w its bits 16-47 and m_z
    // its bits 0-31, each when not 0.
    void SetSeedFromSystemTime();

    std::uint32_t GetUint();
    // In the open interval (0, 1).
    double GetUniform();
    // Uniform between min and max, both included (either order).
    float Range(float min, float max);
    // A whole number from min to max, both included (either order).
    int Range(int min, int max);
    // A whole number in [1, 2147418112].
    int GetRandom();

    double GetNormal();
    double GetNormal(double mean, double standardDeviation);
    double GetExponential();
    double GetExponential(double mean);
    double GetGamma(double shape, double scale);
    double GetChiSquare(double degreesOfFreedom);
    double GetInverseGamma(double shape, double scale);
    double GetWeibull(double shape, double scale);
    double GetCauchy(double median, double scale);
    double GetStudentT(double degreesOfFreedom);
    double GetLaplace(double mean, double scale);
    double GetLogNormal(double mu, double sigma);
    double GetBeta(double a, double b);

    std::uint32_t m_w = 521288629;
    std::uint32_t m_z = 362436069;
};
