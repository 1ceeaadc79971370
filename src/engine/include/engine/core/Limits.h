#pragma once

namespace ew {

/// What physics and the camera can take, in world units (the arena is 64 across): the ranges of the
/// fields whose numbers reach them, and the bounds the physics holds bodies to at run time.
namespace limits {
inline constexpr double kMinSize = 1e-3; ///< a collider's radius or side, the camera's half height
inline constexpr double kMaxSize = 1e4;
inline constexpr double kWorld = 1e5; ///< every coordinate of a position lies within +-kWorld
inline constexpr double kMaxScale = 1e4;
inline constexpr double kMaxTurn = 1e6; ///< degrees, either way
inline constexpr double kMinMass = 1e-3;
inline constexpr double kMaxMass = 1e6;
inline constexpr double kMaxDrag = 1e4;
inline constexpr double kMaxSpeed = 1e3; ///< units per second (a speed the content sets)
} // namespace limits

} // namespace ew
