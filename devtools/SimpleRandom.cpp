/*
 * Turns two 32-bit words of state, m_w and m_z, into uniform, ranged and distribution-shaped
 * numbers. GetUint steps both words, GetUniform scales the result, and the other draws are built
 * on GetUniform directly or through GetNormal and GetGamma. The same state and order of calls give
 * the same numbers, so adding, dropping or reordering a draw changes what later calls return.
 */
#include "devtools/SimpleRandom.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "engine/DateTime.h"
#include "engine/Format.h"

namespace {

// Whole numbers as the float conversion leaves them: halves go to the even neighbour.
int RoundHalfEven(float value) {
    // nearbyint follows the current rounding mode, to nearest even unless changed: 2.5 gives 2,
    // where std::round would give 3.
    return static_cast<int>(std::nearbyint(value));
}

[[noreturn]] void OutOfRange(const char* format, double a, double b = 0) {
    throw std::out_of_range(FormatInvariant(format, a, b));
}

[[noreturn]] void Invalid(const char* format, double a) {
    throw std::invalid_argument(FormatInvariant(format, a));
}

void CheckShape(double shape) {
    if (shape <= 0) OutOfRange("Shape must be positive. Received {0}.", shape);
}

}  // namespace

SimpleRandom::SimpleRandom(std::uint32_t u) {
    if (u != 0) m_w = u + 521288629u;
}

SimpleRandom::SimpleRandom(std::uint32_t u, std::uint32_t v) : SimpleRandom(u) {
    if (v != 0) m_z = v + 362436069u;
}

void SimpleRandom::SetSeed(std::uint32_t u, std::uint32_t v) {
    // A word at 0 steps to 0 for ever, so a seed of 0 leaves that word as it was.
    if (u != 0) m_w = u;
    if (v != 0) m_z = v;
}

void SimpleRandom::SetSeed(std::uint32_t u) {
    m_w = u;
}

void SimpleRandom::SetSeedFromSystemTime() {
    // A file time: 100-ns ticks since 1601-01-01 UTC.
    static const std::int64_t fileTimeEpoch = DateTime(1601, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc).Ticks();
    const std::int64_t ticks = DateTime::UtcNow().Ticks() - fileTimeEpoch;
    const auto x = static_cast<std::uint64_t>(ticks);
    const auto high = static_cast<std::uint32_t>(x >> 16);
    const auto low = static_cast<std::uint32_t>(x);
    if (high != 0) m_w = high;
    if (low != 0) m_z = low;
}

std::uint32_t SimpleRandom::GetUint() {
    // Each word holds its value in the low 16 bits and the carry in the high 16. Only the low half
    // of m_z reaches the result, as its upper bits; the sum wraps modulo 2^32.
    m_z = 36969u * (m_z & 0xFFFFu) + (m_z >> 16);
    m_w = 18000u * (m_w & 0xFFFFu) + (m_w >> 16);
    return (m_z << 16) + m_w;
}

double SimpleRandom::GetUniform() {
    // Adding 1 keeps 0 out, and the factor is slightly below 2^-32, so even the largest draw stays
    // below 1; the logarithms below rely on both.
    return (static_cast<double>(GetUint()) + 1.0) * 2.328306435454494e-10;
}

float SimpleRandom::Range(float min, float max) {
    const float lo = std::min(min, max), hi = std::max(min, max);
    // Uniform over the stated interval itself; the rounding to float may land on an end, never past it.
    const auto value = static_cast<float>(static_cast<double>(lo) + GetUniform() * (static_cast<double>(hi) - lo));
    return std::clamp(value, lo, hi);
}

int SimpleRandom::Range(int min, int max) {
    const int lo = std::min(min, max), hi = std::max(min, max);
    // Each whole number gets a band one wide: for 1 to 6 the value is 0.5 + 6 * u, so u = 0.4
    // gives 2.9 and returns 3. The span is taken in double because hi - lo can overflow an int.
    const double span = static_cast<double>(hi) - lo + 1.0;
    const int value = RoundHalfEven(static_cast<float>(static_cast<double>(lo) - 0.5 + GetUniform() * span));
    // A draw just above lo - 0.5 becomes lo - 0.5 as a float and rounds below the range; the float
    // rounding of wide ranges can pass either end as well.
    return std::clamp(value, lo, hi);
}

int SimpleRandom::GetRandom() {
    // The top, 2147418112, is 65536 below 2^31, so rounding to float stays within int.
    return RoundHalfEven(static_cast<float>(0.5 + GetUniform() * 2147418112.0));
}

double SimpleRandom::GetNormal() {
    const double u1 = GetUniform();
    const double u2 = GetUniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::sin(2.0 * std::numbers::pi * u2);
}

double SimpleRandom::GetNormal(double mean, double standardDeviation) {
    if (standardDeviation <= 0) OutOfRange("Shape must be positive. Received {0}.", standardDeviation);
    return mean + standardDeviation * GetNormal();
}

double SimpleRandom::GetExponential() {
    return -std::log(GetUniform());
}

double SimpleRandom::GetExponential(double mean) {
    if (mean <= 0) OutOfRange("Mean must be positive. Received {0}.", mean);
    return -mean * std::log(GetUniform());
}

double SimpleRandom::GetGamma(double shape, double scale) {
    CheckShape(shape);
    if (shape >= 1) {
        const double d = shape - 1.0 / 3.0;
        const double c = 1.0 / std::sqrt(9.0 * d);
        for (;;) {
            double x, v;
            // v must be above 0 before it is cubed, since its logarithm is taken below.
            do {
                x = GetNormal();
                v = 1.0 + c * x;
            } while (v <= 0);
            v = v * v * v;
            const double u = GetUniform();
            const double xsquared = x * x;
            // The first test accepts without a logarithm; the second is the exact one. A refusal
            // starts again with fresh draws.
            if (u < 1.0 - 0.0331 * xsquared * xsquared || std::log(u) < 0.5 * xsquared + d * (1.0 - v + std::log(v)))
                return scale * d * v;
        }
    }
    // A shape below 1 is drawn at shape + 1, which takes the branch above, so the recursion goes
    // one level deep; the power of w corrects the shape.
    const double g = GetGamma(shape + 1.0, 1.0);
    const double w = GetUniform();
    return scale * g * std::pow(w, 1.0 / shape);
}

double SimpleRandom::GetChiSquare(double degreesOfFreedom) {
    return GetGamma(0.5 * degreesOfFreedom, 2.0);
}

double SimpleRandom::GetInverseGamma(double shape, double scale) {
    return 1.0 / GetGamma(shape, 1.0 / scale);
}

double SimpleRandom::GetWeibull(double shape, double scale) {
    if (shape <= 0 || scale <= 0)
        OutOfRange("Shape and scale parameters must be positive. Recieved shape {0} and scale{1}.", shape, scale);
    return scale * std::pow(-std::log(GetUniform()), 1.0 / shape);
}

double SimpleRandom::GetCauchy(double median, double scale) {
    if (scale <= 0) Invalid("Scale must be positive. Received {0}.", scale);
    return median + scale * std::tan(std::numbers::pi * (GetUniform() - 0.5));
}

double SimpleRandom::GetStudentT(double degreesOfFreedom) {
    // Checked here first, so a bad value throws std::invalid_argument, not the std::out_of_range
    // of GetGamma.
    if (degreesOfFreedom <= 0) Invalid("Degrees of freedom must be positive. Received {0}.", degreesOfFreedom);
    const double y1 = GetNormal();
    const double y2 = GetChiSquare(degreesOfFreedom);
    return y1 / std::sqrt(y2 / degreesOfFreedom);
}

double SimpleRandom::GetLaplace(double mean, double scale) {
    const double u = GetUniform();
    // Each half of u feeds one side of the mean; u = 0.5 gives log(1) = 0 and returns the mean
    // itself.
    return u < 0.5 ? mean + scale * std::log(2.0 * u) : mean - scale * std::log(2.0 * (1.0 - u));
}

double SimpleRandom::GetLogNormal(double mu, double sigma) {
    return std::exp(GetNormal(mu, sigma));
}

double SimpleRandom::GetBeta(double a, double b) {
    if (a <= 0 || b <= 0) OutOfRange("Beta parameters must be positive. Received {0} and {1}.", a, b);
    const double u = GetGamma(a, 1.0);
    const double v = GetGamma(b, 1.0);
    return u / (u + v);
}
