#include "engine/core/Math.h"

#include <cstdint>
#include <limits>

// The trigonometry of the simulation, computed the same everywhere: the C libraries differ in the
// last bit of sinf, cosf and atan2f (glibc's and the browser build's musl part on a few percent of
// angles), and one bit of one bullet's heading is enough for two runs of one recording to part.
// So these take the float to double, reduce and evaluate polynomials with the four basic operations
// only, which IEEE 754 rounds the same on every machine (-ffp-contract=off keeps them apart), and
// round once to float. The polynomials are fdlibm's (errors near 2^-58 on their intervals), so the
// float results are the correctly rounded ones on all but a handful of inputs.

namespace ew {

namespace {

constexpr double kPi = 3.14159265358979311600e+00;
constexpr double kHalfPi = 1.57079632679489655800e+00;

// sin and cos on [-pi/4, pi/4]: fdlibm's __kernel_sin and __kernel_cos.
double SinKernel(double x) {
    constexpr double S1 = -1.66666666666666324348e-01, S2 = 8.33333333332248946124e-03,
                     S3 = -1.98412698298579493134e-04, S4 = 2.75573137070700676789e-06,
                     S5 = -2.50507602534068634195e-08, S6 = 1.58969099521155010221e-10;
    double z = x * x;
    return x + x * z * (S1 + z * (S2 + z * (S3 + z * (S4 + z * (S5 + z * S6)))));
}

double CosKernel(double x) {
    constexpr double C1 = 4.16666666666666019037e-02, C2 = -1.38888888888741095749e-03,
                     C3 = 2.48015872894767294178e-05, C4 = -2.75573143513906633035e-07,
                     C5 = 2.08757232129817482790e-09, C6 = -1.13596475577881948265e-11;
    double z = x * x;
    return 1.0 - 0.5 * z + z * z * (C1 + z * (C2 + z * (C3 + z * (C4 + z * (C5 + z * C6)))));
}

// atan of x >= 0: fdlibm's s_atan, the argument brought near one of four points first.
double AtanPositive(double x) {
    constexpr double kHi[] = {4.63647609000806093515e-01, 7.85398163397448278999e-01,
                              9.82793723247329054082e-01, 1.57079632679489655800e+00};
    constexpr double kLo[] = {2.26987774529616870924e-17, 3.06161699786838301793e-17,
                              1.39033110312309984516e-17, 6.12323399573676603587e-17};
    constexpr double T[] = {
        3.33333333333329318027e-01,  -1.99999999998764832476e-01, 1.42857142725034663711e-01,
        -1.11111104054623557880e-01, 9.09088713343650656196e-02,  -7.69187620504482999495e-02,
        6.66107313738753120669e-02,  -5.83357013379057348645e-02, 4.97687799461593236017e-02,
        -3.65315727442169155270e-02, 1.62858201153657823623e-02};
    int id = -1;
    if (x < 0.4375) {
    } else if (x < 0.6875) {
        id = 0;
        x = (2.0 * x - 1.0) / (2.0 + x);
    } else if (x < 1.1875) {
        id = 1;
        x = (x - 1.0) / (x + 1.0);
    } else if (x < 2.4375) {
        id = 2;
        x = (x - 1.5) / (1.0 + 1.5 * x);
    } else {
        id = 3;
        x = -1.0 / x;
    }
    double z = x * x, w = z * z;
    double s1 = z * (T[0] + w * (T[2] + w * (T[4] + w * (T[6] + w * (T[8] + w * T[10])))));
    double s2 = w * (T[1] + w * (T[3] + w * (T[5] + w * (T[7] + w * T[9]))));
    if (id < 0) return x - x * (s1 + s2);
    return kHi[id] - ((x * (s1 + s2) - kLo[id]) - x);
}

} // namespace

void SinCos(float radians, float& sine, float& cosine) {
    if (!std::isfinite(radians)) {
        sine = cosine = std::numeric_limits<float>::quiet_NaN();
        return;
    }
    double x = radians;
    if (std::fabs(x) < 0x1p-27) { // sin x is x here, to the last bit of a double, and its sign
        sine = radians;
        cosine = 1;
        return;
    }
    // fmod is exact; past a million radians a float's step is wider than the angle's turn anyway.
    if (std::fabs(x) > 1e6) x = std::fmod(x, 2 * kPi);
    // x = k pi/2 + r with |r| <= pi/4: pi/2 in two parts, the first of 33 bits, so that k times it
    // is exact.
    constexpr double kTwoOverPi = 6.36619772367581382433e-01;
    constexpr double kHalfPiHi = 1.57079632673412561417e+00;
    constexpr double kHalfPiLo = 6.07710050650619224932e-11;
    double k = std::floor(x * kTwoOverPi + 0.5);
    double r = (x - k * kHalfPiHi) - k * kHalfPiLo;
    double s = SinKernel(r), c = CosKernel(r);
    switch (static_cast<int64_t>(k) & 3) {
    case 0:
        sine = static_cast<float>(s), cosine = static_cast<float>(c);
        break;
    case 1:
        sine = static_cast<float>(c), cosine = static_cast<float>(-s);
        break;
    case 2:
        sine = static_cast<float>(-s), cosine = static_cast<float>(-c);
        break;
    default:
        sine = static_cast<float>(-c), cosine = static_cast<float>(s);
        break;
    }
}

float Sin(float radians) {
    float s, c;
    SinCos(radians, s, c);
    return s;
}

float Cos(float radians) {
    float s, c;
    SinCos(radians, s, c);
    return c;
}

float Atan2(float y, float x) {
    if (std::isnan(y) || std::isnan(x)) return std::numeric_limits<float>::quiet_NaN();
    double a;
    if (std::isinf(y) || std::isinf(x)) {
        // The limits: along an infinite axis, or the diagonals when both are.
        if (std::isinf(y) && std::isinf(x))
            a = x > 0 ? kPi / 4 : 3 * kPi / 4;
        else if (std::isinf(y))
            a = kHalfPi;
        else
            a = x > 0 ? 0.0 : kPi;
    } else if (x == 0 && y == 0) {
        a = std::signbit(x) ? kPi : 0.0;
    } else {
        // Floats divide in double without overflow or underflow.
        double t = AtanPositive(std::fabs(static_cast<double>(y) / static_cast<double>(x)));
        a = x > 0 ? t : kPi - t;
    }
    return static_cast<float>(std::copysign(a, static_cast<double>(y)));
}

} // namespace ew
