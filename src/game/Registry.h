#pragma once
// The explicit registry of every component type the content may name.

namespace ew {
class TypeRegistry;
}

namespace game {

/// Registers the engine's components and every game component under the names content uses.
void RegisterAllTypes(ew::TypeRegistry& types);

// One per subsystem, each in its folder's Register.cpp.
void RegisterFlowTypes(ew::TypeRegistry& types);
void RegisterShopTypes(ew::TypeRegistry& types);
void RegisterPlayerTypes(ew::TypeRegistry& types);
void RegisterWeaponTypes(ew::TypeRegistry& types);
void RegisterEnemyTypes(ew::TypeRegistry& types);
void RegisterItemTypes(ew::TypeRegistry& types);
void RegisterAdsTypes(ew::TypeRegistry& types);

} // namespace game
