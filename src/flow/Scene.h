#pragma once
// The menu's button operations: mute toggle, scene change, quit and panel switching; and UISwitch,
// which hides one panel and shows another.

#include "data/DataManager.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "engine/UiComponents.h"

#include <string>

namespace game {

class Scene final : public ew::Component {
public:
    ew::Asset<DataManager> dataManager;
    ew::CompRef<ew::Image> image;
    ew::Asset<ew::Sprite> s_mute;
    ew::Asset<ew::Sprite> s_Unmute;
    ew::ObjRef UIprt;

    void Mute();
    void ChangeScene(std::string name);
    void Exit();
    void ChangeUI(std::string select_m);
    static void Describe(ew::TypeInfo<Scene>& t);
};

class UISwitch final : public ew::Component {
public:
    ew::ObjRef currentUI;
    ew::ObjRef lastUI;
    void changeUI();
    static void Describe(ew::TypeInfo<UISwitch>& t);
};

} // namespace game
