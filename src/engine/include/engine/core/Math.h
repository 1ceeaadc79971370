#pragma once
// Small value types of the 2D world: vectors in world units, RGBA colours, angles in degrees.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ew {

constexpr float kDegPerRad = 57.29578f;
constexpr float kRadPerDeg = 1.0f / 57.29578f;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr Vec2 operator*(float s, Vec2 a) { return {a.x * s, a.y * s}; }
    friend constexpr bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
    float Length() const { return std::sqrt(x * x + y * y); }
    /// Unit vector; a vector shorter than 1e-5 gives (0, 0).
    Vec2 Normalized() const {
        float len = Length();
        return len > 1e-5f ? Vec2{x / len, y / len} : Vec2{};
    }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    constexpr Vec2 xy() const { return {x, y}; }
    friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    Vec3 Normalized() const {
        float len = Length();
        return len > 1e-5f ? Vec3{x / len, y / len, z / len} : Vec3{};
    }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend constexpr bool operator==(const Color& p, const Color& q) {
        return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a;
    }
    /// The tolerant equality of colours: the squared channel differences sum below 1e-10.
    bool Near(const Color& o) const {
        float dr = r - o.r, dg = g - o.g, db = b - o.b, da = a - o.a;
        return dr * dr + dg * dg + db * db + da * da < 1e-10f;
    }
    /// Linear blend toward `o` by t, with t limited to [0, 1].
    Color Lerp(const Color& o, float t) const {
        t = std::clamp(t, 0.0f, 1.0f);
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
    }
};

/// Steps `v` toward `t` by at most `d`, never past it; a negative `d` moves away.
inline float MoveTowards(float v, float t, float d) {
    if (std::fabs(t - v) <= d) return t;
    return v + (t >= v ? d : -d);
}

/// Steps point `v` toward `t` by at most `d`, never past it; a negative `d` moves away along the line.
inline Vec2 MoveTowards(Vec2 v, Vec2 t, float d) {
    Vec2 delta = t - v;
    float dist = delta.Length();
    if (dist <= d || dist == 0.0f) return t;
    return v + delta * (d / dist);
}

inline Vec3 MoveTowards(Vec3 v, Vec3 t, float d) {
    Vec3 delta = t - v;
    float dist = delta.Length();
    if (dist <= d || dist == 0.0f) return t;
    return v + delta * (d / dist);
}

/// The planar distance: only x and y count.
inline float Distance2D(Vec3 a, Vec3 b) { return (a.xy() - b.xy()).Length(); }

/// std::lround of a float, without the library call it compiles to (drawing rounds several times
/// a sprite): a float plus or minus one half is exact as a double, so truncating that rounds
/// halves away from zero as lround does. Beyond a billion either way it gives a billion, and 0 for NaN.
inline int RoundToInt(float v) {
    constexpr int kLimit = 1'000'000'000;
    if (!(std::fabs(v) < static_cast<float>(kLimit))) return v > 0 ? kLimit : v < 0 ? -kLimit : 0;
    return static_cast<int>(static_cast<double>(v) + std::copysign(0.5, static_cast<double>(v)));
}

/// A colour channel (limited to 0..1) as a byte, to the nearest: what SDL is given to draw with.
inline uint8_t ChannelByte(float v) {
    return static_cast<uint8_t>(RoundToInt(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

/// sin and cos of an angle in radians, the same bits on every machine and in the browser build (the
/// C libraries' sinf and cosf differ in the last bit now and then): what the simulation turns with.
/// NaN for an infinite or NaN angle.
void SinCos(float radians, float& sine, float& cosine);
float Sin(float radians);
float Cos(float radians);
/// atan2 of floats in radians (-pi to pi), the same bits everywhere, with std::atan2's signs and
/// limits.
float Atan2(float y, float x);

/// Rotation in degrees about the forward axis that points a body's up axis (0, 1) along `dir`.
inline float UpAxisAngle(Vec2 dir) { return Atan2(dir.y, dir.x) * kDegPerRad - 90.0f; }

/// The up axis (0, 1) turned by `degrees` about the forward axis.
inline Vec2 UpAxis(float degrees) {
    float s, c;
    SinCos(degrees * kRadPerDeg, s, c);
    return {-s, c};
}

inline Vec2 Rotate(Vec2 v, float degrees) {
    float s, c;
    SinCos(degrees * kRadPerDeg, s, c);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

} // namespace ew
