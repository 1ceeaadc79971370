#pragma once

namespace ew {
class TypeRegistry;
/// Registers the engine's own components (bodies, colliders, sprites, UI widgets, audio, camera...).
void RegisterEngineTypes(TypeRegistry& types);
} // namespace ew
