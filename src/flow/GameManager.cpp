#include "flow/GameManager.h"

#include "ads/AdsManager.h"
#include "data/PlayerSettings.h"
#include "data/SaveLoadManager.h"
#include "enemies/Enemy.h"
#include "enemies/OriginalEnemy.h"
#include "enemies/ShootEnemy.h"
#include "enemies/Waves.h"
#include "engine/core/Assets.h"
#include "engine/core/Format.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/ui/Input.h"
#include "flow/CardShop.h"
#include "flow/Label.h"
#include "flow/RunLabels.h"
#include "game/Saturate.h"
#include "items/Spawning.h"
#include "player/Cam.h"
#include "player/Character.h"
#include "player/CharacterSelect.h"
#include "player/Joystick.h"
#include "player/Movement.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponSelect.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace game {

namespace {

// Float to int by truncation toward zero, held inside the int range (a NaN counts as 0), so a
// damaged save or a script's huge score cannot make the conversion undefined.
int TruncateToInt(float f) {
    if (std::isnan(f)) return 0;
    if (f >= 2147483648.0f) return INT_MAX;
    if (f <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(f);
}

// One tally counter step toward `target` by at most `step`, computed in single precision and
// truncated. Far above 2^24 a float step can round back to where it started; the counter then steps
// in whole numbers instead, so the tally never stalls.
int CountUp(int value, int target, float step) {
    int next = TruncateToInt(ew::MoveTowards(static_cast<float>(value), static_cast<float>(target), step));
    if (next <= value) {
        long long whole = static_cast<long long>(value) + static_cast<long long>(step);
        next = whole >= target ? target : static_cast<int>(whole);
    }
    return next;
}

template <class T>
void EnableRef(const ew::CompRef<T>& ref, bool state) {
    if (T* c = ref.Get()) c->SetEnabled(state);
}

// Shows the children of `parent` named `name` and hides every other child.
void ShowOnlyChild(const ew::ObjRef& parent, const std::string& name) {
    ew::GameObject* p = parent.Get();
    if (!p) return;
    // A copy: activating a child runs its load steps, which may add objects.
    std::vector<ew::GameObject*> children = p->Children();
    for (ew::GameObject* child : children) child->SetActive(child->name == name);
}

// The picture on a shop card, as a content path; "" when the card has none.
std::string CardArt(const std::vector<ew::CompRef<CardShop>>& cards, size_t i) {
    CardShop* card = i < cards.size() ? cards[i].Get() : nullptr;
    ew::GameObject* picture = card ? card->gameObject().FindPath("Picture") : nullptr;
    ew::Image* image = picture ? picture->GetComponent<ew::Image>() : nullptr;
    return image && image->sprite ? image->sprite->assetPath : std::string();
}

} // namespace

// ---------------------------------------------------------------- description

void GameManager::ParticleSystemEffects::Describe(ew::TypeInfo<ParticleSystemEffects>& t) {
    t.Field("p_blood", &ParticleSystemEffects::p_blood)
        .Field("p_muzzle", &ParticleSystemEffects::p_muzzle)
        .Field("p_sparks", &ParticleSystemEffects::p_sparks)
        .Field("p_burst", &ParticleSystemEffects::p_burst);
}

void GameManager::AudioClips::Describe(ew::TypeInfo<AudioClips>& t) {
    t.Field("MusicPlay", &AudioClips::MusicPlay)
        .Field("poof", &AudioClips::poof)
        .Field("Gameover", &AudioClips::Gameover)
        .Field("Congratulation", &AudioClips::Congratulation)
        .Field("coin", &AudioClips::coin)
        .Field("bgAudioSource", &AudioClips::bgAudioSource)
        .Field("bgEffects", &AudioClips::bgEffects);
}

void GameManager::ShopUI::Items::Describe(ew::TypeInfo<Items>& t) { t.Field("cardShop", &Items::cardShop); }
void GameManager::ShopUI::WeaponsShop::Describe(ew::TypeInfo<WeaponsShop>& t) {
    t.Field("cardShop", &WeaponsShop::cardShop);
}
void GameManager::ShopUI::CharacterShop::Describe(ew::TypeInfo<CharacterShop>& t) {
    t.Field("cardShop", &CharacterShop::cardShop);
}
void GameManager::ShopUI::TopUpShop::Describe(ew::TypeInfo<TopUpShop>& t) {
    t.Field("cardShop", &TopUpShop::cardShop);
}

void GameManager::ShopUI::Describe(ew::TypeInfo<ShopUI>& t) {
    t.Field("coin", &ShopUI::coin)
        .Field("gems", &ShopUI::gems)
        .Field("items", &ShopUI::items)
        .Field("weaponsShop", &ShopUI::weaponsShop)
        .Field("characterShop", &ShopUI::characterShop)
        .Field("topUpShop", &ShopUI::topUpShop);
}

void GameManager::ScriptedObject::Describe(ew::TypeInfo<ScriptedObject>& t) {
    t.Field("movement", &ScriptedObject::movement)
        .Field("character", &ScriptedObject::character)
        .Field("weaponSelect", &ScriptedObject::weaponSelect)
        .Field("characterSelected", &ScriptedObject::characterSelected)
        .Field("spawnEnemy", &ScriptedObject::spawnEnemy)
        .Field("weapons", &ScriptedObject::weapons)
        .Field("joystick", &ScriptedObject::joystick)
        .Field("camera", &ScriptedObject::camera)
        .Field("si", &ScriptedObject::si)
        .Field("levelManager", &ScriptedObject::levelManager)
        .Field("adsManager", &ScriptedObject::adsManager);
}

void GameManager::PlayingSystem::GVRScoreCounting::Describe(ew::TypeInfo<GVRScoreCounting>& t) {
    t.Field("scoreCount", &GVRScoreCounting::scoreCount)
        .Field("enemiesKillCount", &GVRScoreCounting::enemiesKillCount)
        .Field("coinGet", &GVRScoreCounting::coinGet)
        .Field("diamondGet", &GVRScoreCounting::diamondGet)
        .Field("m_enemiesKill", &GVRScoreCounting::m_enemiesKill)
        .Field("levelCount", &GVRScoreCounting::levelCount)
        .Field("levelFloatCount", &GVRScoreCounting::levelFloatCount)
        .Field("isCountingScoreLast", &GVRScoreCounting::isCountingScoreLast)
        .Field("ButtonFromGVR", &GVRScoreCounting::ButtonFromGVR)
        .Field("fillLevelImage", &GVRScoreCounting::fillLevelImage)
        .Field("medalImage", &GVRScoreCounting::medalImage)
        .Field("enemiesKilledText", &GVRScoreCounting::enemiesKilledText)
        .Field("scoreText", &GVRScoreCounting::scoreText)
        .Field("highScoreText", &GVRScoreCounting::highScoreText)
        .Field("coinGetText", &GVRScoreCounting::coinGetText)
        .Field("diamondGetText", &GVRScoreCounting::diamondGetText)
        .Field("levelText", &GVRScoreCounting::levelText)
        .Field("medalText", &GVRScoreCounting::medalText)
        .Field("coinLastText", &GVRScoreCounting::coinLastText)
        .Field("recapText", &GVRScoreCounting::recapText);
}

void GameManager::PlayingSystem::Describe(ew::TypeInfo<PlayingSystem>& t) {
    // maxCount, onCount, score, isCount, isSoundGameover, rate and maxRate are kept with the scene
    // like the rest: the scene sets the countdown's length and a fresh run's zero state.
    t.Field("UICount", &PlayingSystem::UICount)
        .Field("levelUI", &PlayingSystem::levelUI)
        .Field("fillLevel", &PlayingSystem::fillLevel)
        .Field("maxCount", &PlayingSystem::maxCount)
        .Field("onCount", &PlayingSystem::onCount)
        .Field("score", &PlayingSystem::score)
        .Field("highscoreAchievement", &PlayingSystem::highscoreAchievement)
        .Field("isCount", &PlayingSystem::isCount)
        .Field("isSoundGameover", &PlayingSystem::isSoundGameover)
        .Field("rate", &PlayingSystem::rate)
        .Field("maxRate", &PlayingSystem::maxRate)
        .Field("GVRSC", &PlayingSystem::GVRSC);
}

void GameManager::UI::PlayerUI::Describe(ew::TypeInfo<PlayerUI>& t) {
    t.Field("HealthBar", &PlayerUI::HealthBar)
        .Field("spriteMedal", &PlayerUI::spriteMedal)
        .Field("stringMedal", &PlayerUI::stringMedal)
        .Field("coinPlay", &PlayerUI::coinPlay)
        .Field("scorePlay", &PlayerUI::scorePlay)
        .Field("textHealthPlay", &PlayerUI::textHealthPlay);
}

void GameManager::UI::WeaponUI::Describe(ew::TypeInfo<WeaponUI>& t) {
    t.Field("icon", &WeaponUI::icon).Field("fillWeapon", &WeaponUI::fillWeapon);
}

void GameManager::UI::ItemsUI::Describe(ew::TypeInfo<ItemsUI>& t) { t.Field("Count", &ItemsUI::Count); }

void GameManager::UI::Describe(ew::TypeInfo<UI>& t) {
    t.Field("UIprt", &UI::UIprt)
        .Field("UIprtShop", &UI::UIprtShop)
        .Field("playerUI", &UI::playerUI)
        .Field("weaponUI", &UI::weaponUI)
        .Field("itemsUI", &UI::itemsUI);
}

void GameManager::Describe(ew::TypeInfo<GameManager>& t) {
    t.Field("PSE", &GameManager::PSE)
        .Field("audioClips", &GameManager::audioClips)
        .Field("shopUI", &GameManager::shopUI)
        .Field("scriptedObject", &GameManager::scriptedObject)
        .Field("playingSystem", &GameManager::playingSystem)
        .Field("uI", &GameManager::uI)
        .Field("dataManager", &GameManager::dataManager)
        .Field("runsPerInterstitial", &GameManager::runsPerInterstitial)
        .AtLeast(0)
        .Field("tallySkipAfter", &GameManager::tallySkipAfter)
        .Range(0, 60)
        .State("tallyClosed", &GameManager::tallyClosed)
        .State("tallyTime", &GameManager::tallyTime)
        .State("screen", &GameManager::screen)
        .State("shopOpenedFrom", &GameManager::shopOpenedFrom)
        .State("running", &GameManager::running)
        .State("adCovering", &GameManager::adCovering)
        .State("resumeAfterAd", &GameManager::resumeAfterAd)
        .State("timeScaleBeforeAd", &GameManager::timeScaleBeforeAd)
        .Operation("ChangeUI", &GameManager::ChangeUI)
        .Operation("ChangeUIShop", &GameManager::ChangeUIShop)
        .Operation("enablingMainScript", &GameManager::enablingMainScript)
        .Operation("Load", &GameManager::Load)
        .Operation("Save", &GameManager::Save)
        .Operation("OnRewardPlay", &GameManager::OnRewardPlay);
}

// ---------------------------------------------------------------- moments

void GameManager::OnLoadStep() {
    Serve();
    scriptedObject.characterSelected = scene().FindObjectOfType<CharacterSelect>();
    scriptedObject.camera = scene().FindObjectOfType<Cam>();
    scriptedObject.si = gameObject().GetComponent<SpawnItem>();
    scriptedObject.spawnEnemy = gameObject().GetComponent<SpawnEnemy>();
    playingSystem.isCount = true;
}

void GameManager::OnFirstTick() {
    ChangeUI("Start");
    enablingMainScript(false);
    Load();
    // The player's remembered choices, now that the save says what is owned.
    if (DataManager* data = dataManager.get()) {
        const PlayerSettings& prefs = PrefsOf(world()).values;
        RestoreMute(prefs, *data);
        RestoreEquipment(prefs, *data);
    }
}

void GameManager::OnFrameTick() {
    HoldForAdsAndFocus();
    SystemEvent();
    DrawRunLabels(*this);
    DrawShopScreen(*this);
}

void GameManager::OnQuit() {
    if (DataManager* data = dataManager.get()) SaveLoadManager::SaveIfChanged(*data);
}

// A page may be closed while hidden without another word: what closing would write, hiding writes.
void GameManager::OnSuspend() { OnQuit(); }

void GameManager::HoldForAdsAndFocus() {
    AdsManager* ads = scriptedObject.adsManager.Get();
    bool covering = ads && ads->CoversScreen();
    if (covering != adCovering) {
        adCovering = covering;
        if (covering) {
            // Nothing hits the player while an ad is in the way.
            resumeAfterAd = running;
            timeScaleBeforeAd = world().time.timeScale;
            if (running)
                ChangeUI("Pause");
            else
                world().time.timeScale = 0;
        } else if (resumeAfterAd) {
            ChangeUI("Resume");
        } else {
            world().time.timeScale = timeScaleBeforeAd;
        }
    }
    // A game in a window the player left waits on the pause screen until the player comes back; so
    // does a game whose gamepad was unplugged, and a countdown, which would start the run unseen.
    const ew::Input& input = world().GetInput();
    bool counting = playingSystem.isCount && screen == "Start";
    if ((running || counting) && (!input.HasFocus() || input.PadUnplugged())) ChangeUI("Pause");
}

// ---------------------------------------------------------------- screens

void GameManager::ChangeUI(std::string act) {
    ew::AudioSource* music = audioClips.bgAudioSource.Get();
    ew::AudioSource* effects = audioClips.bgEffects.Get();
    if (act == "Play") {
        if (music) {
            music->clip = audioClips.MusicPlay;
            music->Play();
        }
        enablingMainScript(true);
        SelectUI("Play");
    } else if (act == "Pause") {
        if (music) music->Pause();
        world().time.timeScale = 0;
        enablingMainScript(false);
        SelectUI("Pause");
    } else if (act == "GameOver") {
        if (music) music->Stop();
        if (!playingSystem.isSoundGameover) {
            if (effects) {
                effects->clip = audioClips.Gameover;
                effects->Play();
            }
            playingSystem.isSoundGameover = true;
            // The banner keeps to the game-over screen, where it costs the player nothing.
            if (AdsManager* ads = scriptedObject.adsManager.Get()) {
                if (DataManager* data = dataManager.get())
                    ads->SetBannerOffer(AdsManager::ShopOffer(data->shopData, [&](bool isCharacter,
                                                                                  size_t row) {
                        return CardArt(
                            isCharacter ? shopUI.characterShop.cardShop : shopUI.weaponsShop.cardShop, row);
                    }));
                ads->ShowBannerAd();
            }
        }
        // A closed tally has paid out already; only a run that has not been tallied starts it.
        if (!tallyClosed && !playingSystem.GVRSC.isCountingScoreLast) {
            playingSystem.GVRSC.isCountingScoreLast = true;
            tallyTime = 0;
        }
        WriteRecap();
        SelectUI("GameOver");
        enablingMainScript(false);
    } else if (act == "Resume") {
        world().time.timeScale = 1;
        if (playingSystem.isCount) {
            // Paused in the countdown: it goes on from where it waited, and the run starts at its end.
            SelectUI("Start");
        } else {
            if (music) music->Play();
            enablingMainScript(true);
            SelectUI("Play");
        }
    } else if (act == "Shop") {
        if (screen != "Shop") shopOpenedFrom = screen;
        SelectUI("Shop");
    } else if (act == "Back") {
        SelectUI(shopOpenedFrom.empty() ? "Play" : shopOpenedFrom);
    } else if (act == "Replay") {
        LeaveRun("PlayScene", true);
    } else if (act == "Menu") {
        LeaveRun("Menu", false);
    } else if (act == "Quit") {
        world().Quit();
    } else {
        SelectUI(act);
    }
}

void GameManager::LeaveRun(const std::string& sceneName, bool alwaysSave) {
    AdsManager* ads = scriptedObject.adsManager.Get();
    if (ads) ads->HideBannerAd();
    if (DataManager* data = dataManager.get()) {
        if (alwaysSave)
            SaveLoadManager::SavePlayer(*data);
        else
            SaveLoadManager::SaveIfChanged(*data);
        if (screen == "GameOver" && ads && runsPerInterstitial > 0 &&
            ++data->runsSinceInterstitial >= runsPerInterstitial) {
            data->runsSinceInterstitial = 0;
            ads->PlayAd();
        }
    }
    // Paused or not, the next scene runs: a run loaded at a time scale of 0 would never count down.
    world().time.timeScale = 1;
    world().LoadScene(sceneName);
}

void GameManager::SelectUI(const std::string& select_m) {
    screen = select_m;
    ShowOnlyChild(uI.UIprt, select_m);
}

void GameManager::ChangeUIShop(std::string select_m) { ShowOnlyChild(uI.UIprtShop, select_m); }

void GameManager::enablingMainScript(bool state) {
    running = state;
    EnableRef(scriptedObject.movement, state);
    EnableRef(scriptedObject.character, state);
    EnableRef(scriptedObject.weaponSelect, state);
    EnableRef(scriptedObject.si, state);
    EnableRef(scriptedObject.spawnEnemy, state);
    for (const ew::CompRef<Weapon>& weapon : scriptedObject.weapons) EnableRef(weapon, state);
    for (ew::GameObject* enemy : scene().FindAllWithTag("Enemy")) {
        if (Enemy* e = enemy->GetComponent<Enemy>()) e->SetEnabled(state);
        if (OriginalEnemy* o = enemy->GetComponent<OriginalEnemy>()) o->SetEnabled(state);
        if (ShootEnemy* s = enemy->GetComponent<ShootEnemy>()) s->SetEnabled(state);
    }
}

// ---------------------------------------------------------------- countdown and tally

void GameManager::FinishTallyCounters() {
    PlayingSystem& ps = playingSystem;
    PlayingSystem::GVRScoreCounting& gv = ps.GVRSC;
    gv.scoreCount = ps.score;
    gv.m_enemiesKill = gv.enemiesKillCount;
    // Each level bar still to come adds what its filling would: 50 coins and a gem.
    LevelManager* levels = scriptedObject.levelManager.Get();
    long long bars = static_cast<long long>(levels ? levels->level : 0) + 1 - gv.levelCount;
    if (bars <= 0) return;
    long long last = std::min<long long>(static_cast<long long>(gv.levelCount) + bars, INT_MAX);
    gv.coinGet = AddSaturated(gv.coinGet, static_cast<int>(std::min<long long>(50 * bars, INT_MAX)));
    gv.diamondGet = AddSaturated(gv.diamondGet, static_cast<int>(std::min<long long>(bars, INT_MAX)));
    gv.levelCount = static_cast<int>(last);
    gv.levelFloatCount = 0;
}

void GameManager::SystemEvent() {
    PlayingSystem& ps = playingSystem;
    PlayingSystem::GVRScoreCounting& gv = ps.GVRSC;
    DataManager* data = dataManager.get();

    // Countdown.
    if (ps.isCount) {
        if (ps.rate < ps.maxRate) {
            ps.rate += FrameDelta();
        } else if (ps.onCount < ps.maxCount) {
            ps.onCount += 1;
            ps.rate = 0;
        } else {
            ChangeUI("Play");
            ps.isCount = false;
        }
    }

    // Tally: score, then kills, then one level bar at a time; each frame does the first stage that
    // still has work, and a finished stage only pins its counter on the way through. A press a
    // moment in brings every counter to its end, and the close below pays in this same frame.
    if (gv.isCountingScoreLast) {
        tallyTime += FrameDelta();
        if (tallyTime >= tallySkipAfter && world().GetInput().AnythingPressed()) FinishTallyCounters();
        if (gv.scoreCount < ps.score) {
            gv.scoreCount = CountUp(gv.scoreCount, ps.score, 15.0f);
        } else {
            gv.scoreCount = ps.score;
            if (gv.m_enemiesKill < gv.enemiesKillCount) {
                gv.m_enemiesKill = CountUp(gv.m_enemiesKill, gv.enemiesKillCount, 1.0f);
            } else {
                gv.m_enemiesKill = gv.enemiesKillCount;
                LevelManager* levels = scriptedObject.levelManager.Get();
                int level = levels ? levels->level : 0;
                if (gv.levelCount > level) {
                    gv.levelFloatCount = 50;
                    if (data) {
                        data->shopData.coin = AddSaturated(data->shopData.coin, gv.coinGet);
                        data->shopData.diamond = AddSaturated(data->shopData.diamond, gv.diamondGet);
                        if (ps.score >= data->shopData.score) {
                            if (ew::AudioSource* effects = audioClips.bgEffects.Get()) {
                                effects->clip = audioClips.Congratulation;
                                effects->Play();
                            }
                        }
                        SaveLoadManager::SavePlayer(*data);
                    }
                    gv.isCountingScoreLast = false;
                    tallyClosed = true;
                } else if (gv.levelFloatCount < 50) {
                    gv.levelFloatCount = ew::MoveTowards(gv.levelFloatCount, 50.0f, 25.0f * FrameDelta());
                } else {
                    gv.coinGet = AddSaturated(gv.coinGet, 50);
                    gv.diamondGet = AddSaturated(gv.diamondGet, 1);
                    gv.levelCount = AddSaturated(gv.levelCount, 1);
                    gv.levelFloatCount = 0;
                }
            }
        }
    }

    // The best score follows the run's.
    if (data && data->shopData.score < ps.score) data->shopData.score = ps.score;
    if (Cam* cam = scriptedObject.camera.Get())
        if (auto* listener = cam->gameObject().GetComponentInChildren<ew::AudioListener>())
            listener->SetEnabled(!(data && data->isMute));
}

// The recap beside the tally, written once the run is over: the kind of enemy whose hit ended it.
void GameManager::WriteRecap() {
    const Character* character = scriptedObject.character.Get();
    const std::string by = character ? character->downedBy : std::string();
    if (by.empty()) return WriteLabel(playingSystem.GVRSC.recapText, "");
    // TRANSLATORS: %s is the kind of enemy whose hit ended the run.
    WriteLabel(playingSystem.GVRSC.recapText, ew::N_("Last hit: %s"), {by});
}

// ---------------------------------------------------------------- the run as the subsystems see it

void GameManager::AddScore(long long points) {
    playingSystem.score = AddSaturated(playingSystem.score, points);
}

void GameManager::CountKill() {
    int& kills = playingSystem.GVRSC.enemiesKillCount;
    kills = AddSaturated(kills, 1);
}

void GameManager::ShakeCamera(float force, float seconds) {
    if (Cam* cam = scriptedObject.camera.Get()) cam->ShakeCamera(force, seconds);
}

const ew::Template& GameManager::Effect(RunEffect which) const {
    switch (which) {
    case RunEffect::Blood:
        return PSE.p_blood;
    case RunEffect::Muzzle:
        return PSE.p_muzzle;
    case RunEffect::Sparks:
        return PSE.p_sparks;
    case RunEffect::Burst:
        break;
    }
    return PSE.p_burst;
}

std::optional<AimReading> GameManager::Aim() const {
    // A stick list without the aim stick reads no input.
    const Joystick* stick = scriptedObject.joystick.size() < 2 ? nullptr : scriptedObject.joystick[1].Get();
    if (!stick) return std::nullopt;
    return AimReading{stick->InputDir, stick->fire};
}

// ---------------------------------------------------------------- save file and rewarded ad

void GameManager::Load() {
    if (DataManager* data = dataManager.get()) SaveLoadManager::Load(*data);
}

void GameManager::Save() {
    if (DataManager* data = dataManager.get()) SaveLoadManager::SavePlayer(*data);
}

void GameManager::OnRewardPlay() {
    // Through a handle: an ad that finishes after this scene is gone grants nothing and calls nothing.
    ew::CompRef<GameManager> self(this);
    std::function<void()> reward = [self] {
        if (GameManager* gm = self.Get()) gm->OnRewardedAdSuccess();
    };
    if (AdsManager* ads = scriptedObject.adsManager.Get()) ads->PlayRewardedAd(std::move(reward));
    Save();
}

void GameManager::OnRewardedAdSuccess() {
    DataManager* data = dataManager.get();
    if (data) data->shopData.coin = AddSaturated(data->shopData.coin, 200);
    if (ew::AudioSource* effects = audioClips.bgEffects.Get()) {
        effects->clip = audioClips.coin;
        effects->Play();
    }
    // Written at once: a player who closes the game right after the ad keeps the coins.
    if (data) SaveLoadManager::SavePlayer(*data);
}

} // namespace game
