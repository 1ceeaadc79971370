#pragma once
// The explicit registry of every component type the content may name.

namespace ew {
class TypeRegistry;
}

namespace game {

/// Registers the engine's components and every game component under the names content uses.
void RegisterAllTypes(ew::TypeRegistry& types);

} // namespace game
