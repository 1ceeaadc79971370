#include "player/Movement.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/render/Animation.h"
#include "engine/ui/Input.h"
#include "game/Controls.h"
#include "game/Run.h"
#include "player/CharacterSelect.h"
#include "player/Joystick.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponSelect.h"

#include <algorithm>

namespace game {

void Movement::Describe(ew::TypeInfo<Movement>& t) {
    t.Field("speed", &Movement::speed)
        .Range(0, ew::limits::kMaxSpeed)
        .Field("maxSpeed", &Movement::maxSpeed)
        .Range(0, ew::limits::kMaxSpeed)
        .Field("m_objChar", &Movement::m_objChar)
        .State("deltaX", &Movement::deltaX)
        .State("deltaY", &Movement::deltaY)
        .State("gameManager", &Movement::run)
        .State("minClamp", &Movement::minClamp)
        .State("maxClamp", &Movement::maxClamp);
}

void Movement::OnFirstTick() {
    rb2D = gameObject().GetComponent<ew::Rigidbody2D>();
    run = Run::Of(*this);
    Run* gm = run.Get();
    if (!gm || !gm->PlayerData()) return;
    StartingControls(world(), gm->PlayerData());
    const DataManager::ShopData& shop = gm->PlayerData()->shopData;
    // Every row is visited: a later row of the same name wins.
    for (const auto& row : shop.characterShop)
        if (row.name == shop.selectedCharacter) {
            speed = row.defaultSpeed;
            maxSpeed = shop.maxSpeed;
        }
}

void Movement::OnFrameTick() {
    Run* gm = run.Get();
    if (!gm) return;

    switch (ControlsOf(gm->PlayerData(), static_cast<ControllerType>(-1))) {
    case ControllerType::Windows: {
        const ew::Input& input = world().GetInput();
        deltaX = input.GetAxisRaw("Horizontal");
        deltaY = input.GetAxisRaw("Vertical");
        break;
    }
    case ControllerType::Android:
        // A stick list without the steering stick reads no input: the last values stay.
        if (!gm->Sticks().empty())
            if (const Joystick* stick = gm->Sticks()[0].Get()) {
                deltaX = stick->InputDir.x;
                deltaY = stick->InputDir.y;
            }
        break;
    default:
        break; // any other controller type keeps the last input
    }

    // Every look's animator is fed, the hidden ones too.
    float moving = rb2D ? rb2D->Velocity().Length() : 0.0f;
    if (const CharacterSelect* looks = gm->Looks())
        for (const auto& a : looks->animator)
            if (ew::Animator* animator = a.Get()) {
                animator->SetFloat("walkX", deltaX + moving);
                animator->SetFloat("walkY", deltaY + moving);
            }

    // Face the side the held weapon aims at.
    const WeaponSelect* holder = gm->WeaponHolder();
    ew::GameObject* look = m_objChar.Get();
    if (!holder || !look) return;
    for (const auto& w : gm->Weapons()) {
        const Weapon* weapon = w.Get();
        if (!weapon || weapon->gameObject().name != holder->currentUsedWeapon) continue;
        look->SetLocalScale(weapon->sendInfoMovement ? ew::Vec3{-1, 1, 1} : ew::Vec3{1, 1, 1});
    }
}

void Movement::OnPhysicsTick() {
    ew::GameObject& self = gameObject();
    ew::Vec3 p = self.Position();
    // Written every step, also inside the arena: z is held at 0.
    self.SetPosition({std::clamp(p.x, minClamp, maxClamp), std::clamp(p.y, minClamp, maxClamp), 0});
    // Any non-zero input moves at exactly `speed`; only the walk parameters see its size. The body's
    // drag (what stops it once the movement lets go, at game over) is made up for in the step.
    ew::Vec2 d = ew::Vec2{deltaX, deltaY}.Normalized();
    if (rb2D) rb2D->SetVelocityThroughDrag(d * speed);
}

} // namespace game
