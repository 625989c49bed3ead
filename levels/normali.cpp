#include "levels/normali.h"

#include <cmath>

namespace {

// pi as the double constant the formulas use.
constexpr double kPi = 3.14159265358979323846;

}  // namespace

float normal2(float media, float desvia, float val)
{
    // The 8087 kept each step at extended precision until it was stored as
    // a float; the casts are those stores.
    const float d = static_cast<float>(std::fabs(static_cast<long double>(val) - media));
    const float e = static_cast<float>(-(static_cast<long double>(d) * d));
    const float s = static_cast<float>(2.0L * desvia * desvia);
    const float g = static_cast<float>(std::exp(static_cast<long double>(e) / s));
    const float k = static_cast<float>(1.0L / std::sqrt(static_cast<long double>(s) * kPi));
    return static_cast<float>(static_cast<long double>(k) * g);
}

float area_parabola(float x1, float x2, float x3, float y1, float y2, float y3)
{
    using L = long double;
    const L q1 = static_cast<L>(x1) * x1, q2 = static_cast<L>(x2) * x2, q3 = static_cast<L>(x3) * x3;
    const float b = static_cast<float>(((q2 - q1) * (static_cast<L>(y3) - y1) - (q3 - q1) * (static_cast<L>(y2) - y1)) /
                                       ((q2 - q1) * (static_cast<L>(x3) - x1) - (q3 - q1) * (static_cast<L>(x2) - x1)));
    const float a = static_cast<float>(((static_cast<L>(y2) - y1) - (static_cast<L>(x2) - x1) * b) / (q2 - q1));
    const float c = static_cast<float>(static_cast<L>(y1) - a * q1 - static_cast<L>(b) * x1);
    return static_cast<float>(static_cast<L>(a) * x3 * x3 * x3 / 3.0L + static_cast<L>(b) * q3 / 2.0L +
                              static_cast<L>(c) * x3 - static_cast<L>(a) * x1 * x1 * x1 / 3.0L -
                              static_cast<L>(b) * q1 / 2.0L - static_cast<L>(c) * x1);
}
