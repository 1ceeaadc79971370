#pragma once
// The menu's button operations: mute toggle, scene change, quit and panel switching; and UISwitch,
// which hides one panel and shows another.

#include "data/DataManager.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"
#include "engine/ui/UiComponents.h"

#include <string>

namespace game {

class Scene final : public ew::Component {
public:
    ew::Asset<DataManager> dataManager;
    ew::CompRef<ew::Image> image;
    ew::Asset<ew::Sprite> s_mute;
    ew::Asset<ew::Sprite> s_Unmute;
    ew::ObjRef UIprt;

    /// Flips dataManager.isMute and shows s_mute when the sound is now off, s_Unmute when it is on.
    void Mute();
    /// Loads the scene `name` at the end of the frame, replacing this one.
    void ChangeScene(std::string name);
    /// Quits the application.
    void Exit();
    /// Shows the direct children of UIprt named `select_m` and hides all the others.
    void ChangeUI(std::string select_m);
    static void Describe(ew::TypeInfo<Scene>& t);

private:
    /// The mute button shows the sound as it is, also when a scene opens with the sound off.
    void OnFirstTick() override;
    /// Closing the game from here keeps what a run credited.
    void OnQuit() override;
    void OnSuspend() override;
    void ShowMuteState();
};

class UISwitch final : public ew::Component {
public:
    ew::ObjRef currentUI;
    ew::ObjRef lastUI;
    /// Hides currentUI, then shows lastUI.
    void changeUI();
    static void Describe(ew::TypeInfo<UISwitch>& t);
};

} // namespace game
