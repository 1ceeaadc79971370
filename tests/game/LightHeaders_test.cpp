// The headers that declare components, assets and the content loader stay free of the JSON
// library: it is the heaviest header of the build, and every file that includes a component would
// otherwise parse it. Only the files that read or write JSON values include it (engine/Reflection.h,
// engine/Assets.h, <nlohmann/json.hpp>). A header that starts pulling it in again stops this file
// from compiling.

#include "ads/AdButton.h"
#include "ads/AdsManager.h"
#include "data/DataManager.h"
#include "data/SaveNotice.h"
#include "enemies/Enemy.h"
#include "enemies/OriginalEnemy.h"
#include "enemies/ShootEnemy.h"
#include "enemies/Waves.h"
#include "engine/audio/AudioComponents.h"
#include "engine/core/AssetTypes.h"
#include "engine/core/Content.h"
#include "engine/core/Inspect.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/Animation.h"
#include "engine/render/Render2D.h"
#include "engine/ui/UiComponents.h"
#include "flow/CardShop.h"
#include "flow/GameManager.h"
#include "flow/KeyHint.h"
#include "flow/Scene.h"
#include "game/Registry.h"
#include "game/Run.h"
#include "items/Item.h"
#include "items/Spawning.h"
#include "player/Cam.h"
#include "player/Character.h"
#include "player/CharacterSelect.h"
#include "player/ControlScheme.h"
#include "player/Joystick.h"
#include "player/Movement.h"
#include "shop/ShopManager.h"
#include "weapons/Projectiles.h"
#include "weapons/SelfDestruct.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponSelect.h"

#include <gtest/gtest.h>

#ifdef INCLUDE_NLOHMANN_JSON_HPP_
#error "a component, asset or loader header includes the whole JSON library again"
#endif

namespace {

// Registering needs only the declarations: each Describe is compiled with the codecs elsewhere.
TEST(LightHeaders, RegisterEveryTypeWithItsFieldsAndOperations) {
    ew::TypeRegistry types;
    game::RegisterAllTypes(types);
    const ew::TypeDesc* enemy = types.Find("Enemy");
    ASSERT_NE(enemy, nullptr);
    EXPECT_NE(enemy->FindField("curHealth"), nullptr);
    EXPECT_NE(enemy->FindOperation("GetDamage"), nullptr);
    const ew::TypeDesc* body = types.Find(typeid(ew::Rigidbody2D));
    ASSERT_NE(body, nullptr);
    const ew::FieldInfo* drag = body->FindField("linearDrag");
    ASSERT_NE(drag, nullptr);
    ASSERT_TRUE(drag->range.has_value());
    EXPECT_FALSE(drag->range->Holds(-1));
}

} // namespace
