#include "flow/Scene.h"

#include "data/PlayerSettings.h"
#include "data/SaveLoadManager.h"
#include "engine/core/Assets.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

#include <vector>

namespace game {

void Scene::Describe(ew::TypeInfo<Scene>& t) {
    t.Field("dataManager", &Scene::dataManager)
        .Field("image", &Scene::image)
        .Field("s_mute", &Scene::s_mute)
        .Field("s_Unmute", &Scene::s_Unmute)
        .Field("UIprt", &Scene::UIprt)
        .Operation("Mute", &Scene::Mute)
        .Operation("ChangeScene", &Scene::ChangeScene)
        .NamesScene()
        .Operation("Exit", &Scene::Exit)
        .Operation("ChangeUI", &Scene::ChangeUI);
}

void Scene::OnFirstTick() {
    // Restoring comes before drawing because ShowMuteState picks the picture from isMute.
    if (DataManager* data = dataManager.get()) RestoreMute(PrefsOf(world()).values, *data);
    ShowMuteState();
}

void Scene::OnQuit() {
    if (DataManager* data = dataManager.get()) SaveLoadManager::SaveIfChanged(*data);
}

// A page may be closed while hidden without another word: what closing would write, hiding writes.
void Scene::OnSuspend() { OnQuit(); }

void Scene::ShowMuteState() {
    DataManager* data = dataManager.get();
    ew::Image* picture = image.Get();
    if (!data || !picture) return;
    const ew::Asset<ew::Sprite>& shown = data->isMute ? s_mute : s_Unmute;
    if (shown) picture->sprite = shown;
}

void Scene::Mute() {
    DataManager* data = dataManager.get();
    if (!data) return;
    data->isMute = !data->isMute;
    // s_mute while the sound is off, s_Unmute while it is on.
    ShowMuteState();
    // Remembered for the next start.
    PrefsOf(world()).values.mute = data->isMute;
    PrefsChanged(world());
}

void Scene::ChangeScene(std::string name) { world().LoadScene(name); }

void Scene::Exit() { world().Quit(); }

void Scene::ChangeUI(std::string select_m) {
    ew::GameObject* parent = UIprt.Get();
    if (!parent) return;
    // A copy: activating a panel runs its load steps, which may add objects.
    std::vector<ew::GameObject*> panels = parent->Children();
    // Names are compared exactly: each child of that name is shown, so duplicates all appear, and
    // an unknown name hides every panel.
    for (ew::GameObject* panel : panels) panel->SetActive(panel->name == select_m);
}

void UISwitch::Describe(ew::TypeInfo<UISwitch>& t) {
    t.Field("currentUI", &UISwitch::currentUI)
        .Field("lastUI", &UISwitch::lastUI)
        .Operation("changeUI", &UISwitch::changeUI);
}

void UISwitch::changeUI() {
    // With both references on one object it ends active, since showing comes last.
    if (ew::GameObject* current = currentUI.Get()) current->SetActive(false);
    if (ew::GameObject* last = lastUI.Get()) last->SetActive(true);
}

} // namespace game
