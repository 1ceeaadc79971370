#pragma once
// The run controller of the play scene: every cross-component reference of a run in small nested
// records, the screens switched by act words, the gameplay group switched as one, and each frame
// the start countdown and the game-over tally; then it draws the screens' labels and the shop's
// cards (RunLabels.h). It serves the run to the subsystems (game/Run.h).

#include "data/DataManager.h"
#include "engine/audio/AudioComponents.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"
#include "engine/render/Animation.h"
#include "engine/ui/UiComponents.h"
#include "game/Run.h"

#include <string>
#include <vector>

namespace game {

class Movement;
class Character;
class WeaponSelect;
class CharacterSelect;
class SpawnEnemy;
class Weapon;
class Joystick;
class Cam;
class SpawnItem;
class LevelManager;
class AdsManager;
class CardShop;

class GameManager final : public Run {
public:
    struct ParticleSystemEffects {
        ew::Template p_blood;  ///< blood effect where a player bullet hits an enemy
        ew::Template p_muzzle; ///< the flash at a muzzle as a shot leaves it
        ew::Template p_sparks; ///< where a player bullet meets a wall, a rock or a crate
        ew::Template p_burst;  ///< where an enemy dies
        static void Describe(ew::TypeInfo<ParticleSystemEffects>& t);
    };
    struct AudioClips {
        ew::Asset<ew::AudioClip> MusicPlay;
        ew::Asset<ew::AudioClip> poof;
        ew::Asset<ew::AudioClip> Gameover;
        ew::Asset<ew::AudioClip> Congratulation;
        ew::Asset<ew::AudioClip> coin;
        ew::CompRef<ew::AudioSource> bgAudioSource; ///< the music
        ew::CompRef<ew::AudioSource> bgEffects;     ///< the one shared effects source
        static void Describe(ew::TypeInfo<AudioClips>& t);
    };
    struct ShopUI {
        struct Items {
            std::vector<ew::CompRef<CardShop>> cardShop;
            static void Describe(ew::TypeInfo<Items>& t);
        };
        struct WeaponsShop {
            std::vector<ew::CompRef<CardShop>> cardShop;
            static void Describe(ew::TypeInfo<WeaponsShop>& t);
        };
        struct CharacterShop {
            std::vector<ew::CompRef<CardShop>> cardShop;
            static void Describe(ew::TypeInfo<CharacterShop>& t);
        };
        struct TopUpShop {
            std::vector<ew::CompRef<CardShop>> cardShop;
            static void Describe(ew::TypeInfo<TopUpShop>& t);
        };
        ew::CompRef<ew::Text> coin;
        ew::CompRef<ew::Text> gems;
        Items items;
        WeaponsShop weaponsShop;
        CharacterShop characterShop;
        TopUpShop topUpShop;
        static void Describe(ew::TypeInfo<ShopUI>& t);
    };
    struct ScriptedObject {
        ew::CompRef<Movement> movement;
        ew::CompRef<Character> character;
        ew::CompRef<WeaponSelect> weaponSelect;
        ew::CompRef<CharacterSelect> characterSelected; ///< found at the load step
        ew::CompRef<SpawnEnemy> spawnEnemy;             ///< found at the load step
        std::vector<ew::CompRef<Weapon>> weapons;
        std::vector<ew::CompRef<Joystick>> joystick; ///< 0 steers, 1 aims and fires
        ew::CompRef<Cam> camera;                     ///< found at the load step
        ew::CompRef<SpawnItem> si;                   ///< found at the load step
        ew::CompRef<LevelManager> levelManager;
        ew::CompRef<AdsManager> adsManager;
        static void Describe(ew::TypeInfo<ScriptedObject>& t);
    };
    struct PlayingSystem {
        struct GVRScoreCounting {
            int scoreCount = 0;
            int enemiesKillCount = 0;
            int coinGet = 0;
            int diamondGet = 0;
            int m_enemiesKill = 0;
            int levelCount = 0;
            float levelFloatCount = 0;
            bool isCountingScoreLast = false;
            ew::ObjRef ButtonFromGVR;
            ew::CompRef<ew::Image> fillLevelImage;
            ew::CompRef<ew::Image> medalImage;
            ew::CompRef<ew::Text> enemiesKilledText;
            ew::CompRef<ew::Text> scoreText;
            ew::CompRef<ew::Text> highScoreText;
            ew::CompRef<ew::Text> coinGetText;
            ew::CompRef<ew::Text> diamondGetText;
            ew::CompRef<ew::Text> levelText;
            ew::CompRef<ew::Text> medalText;
            ew::CompRef<ew::Text> coinLastText;
            ew::CompRef<ew::Text> recapText; ///< what ended the run, shown with the tally
            static void Describe(ew::TypeInfo<GVRScoreCounting>& t);
        };
        ew::CompRef<ew::Text> UICount;
        ew::CompRef<ew::Text> levelUI;
        ew::CompRef<ew::Image> fillLevel;
        int maxCount = 0;
        int onCount = 0;
        int score = 0;
        std::vector<int> highscoreAchievement;
        bool isCount = false;
        bool isSoundGameover = false;
        float rate = 0;
        float maxRate = 0;
        GVRScoreCounting GVRSC;
        static void Describe(ew::TypeInfo<PlayingSystem>& t);
    };
    struct UI {
        struct PlayerUI {
            ew::CompRef<ew::Image> HealthBar;
            std::vector<ew::Asset<ew::Sprite>> spriteMedal;
            std::vector<std::string> stringMedal;
            ew::CompRef<ew::Text> coinPlay;
            ew::CompRef<ew::Text> scorePlay;
            ew::CompRef<ew::Text> textHealthPlay;
            static void Describe(ew::TypeInfo<PlayerUI>& t);
        };
        struct WeaponUI {
            ew::CompRef<ew::Image> icon;
            ew::CompRef<ew::Image> fillWeapon;
            static void Describe(ew::TypeInfo<WeaponUI>& t);
        };
        struct ItemsUI {
            std::vector<ew::CompRef<ew::Text>> Count;
            static void Describe(ew::TypeInfo<ItemsUI>& t);
        };
        ew::ObjRef UIprt;
        ew::ObjRef UIprtShop;
        PlayerUI playerUI;
        WeaponUI weaponUI;
        ItemsUI itemsUI;
        static void Describe(ew::TypeInfo<UI>& t);
    };

    ParticleSystemEffects PSE;
    AudioClips audioClips;
    ShopUI shopUI;
    ScriptedObject scriptedObject;
    PlayingSystem playingSystem;
    UI uI;
    ew::Asset<DataManager> dataManager;
    /// Leaving a game-over screen shows the interstitial once in this many runs (0: never).
    int runsPerInterstitial = 3;
    /// Seconds into the game-over tally after which a press (a click, a tap, a key, a gamepad
    /// button) finishes it at once: a fire button still held or hammered as the player went down
    /// does not skip it.
    float tallySkipAfter = 0.4f;

    /// Switches the run by act word: "Play", "Pause", "GameOver", "Resume", "Shop", "Back" (from the
    /// shop to the screen it was opened from), "Replay", "Menu" (the menu scene), "Quit"; any other
    /// word shows the screen of that name under uI.UIprt.
    void ChangeUI(std::string act);
    /// Shows the shop page named `select_m` under uI.UIprtShop and hides the others.
    void ChangeUIShop(std::string select_m);
    /// Enables (true) or disables (false) the gameplay group: movement, character, weapon selection,
    /// item and enemy spawners, every weapon, and the components of every object tagged "Enemy".
    void enablingMainScript(bool state);
    /// Reads the save file into dataManager (item counts, balances, bought flags).
    void Load();
    /// Writes the save file from dataManager.
    void Save();
    /// Asks the ad adapter for a rewarded ad (its reward arrives later, if ever), then saves.
    void OnRewardPlay();
    /// Whether the gameplay group is enabled: a run in play, neither paused nor over.
    bool Running() const { return running; }

    static void Describe(ew::TypeInfo<GameManager>& t);

    // The run as the subsystems see it.
    const ew::Asset<DataManager>& PlayerData() const override { return dataManager; }
    int Score() const override { return playingSystem.score; }
    int Kills() const override { return playingSystem.GVRSC.enemiesKillCount; }
    void AddScore(long long points) override;
    void CountKill() override;
    void PlayerDown() override { ChangeUI("GameOver"); }
    bool CountingDown() const override { return playingSystem.isCount; }
    bool Tallying() const override { return playingSystem.GVRSC.isCountingScoreLast; }
    void ShakeCamera(float force, float seconds) override;
    const ew::Template& Effect(RunEffect which) const override;
    const ew::Asset<ew::AudioClip>& EnemyDeathSound() const override { return audioClips.poof; }
    ew::AudioSource* EffectsSource() const override { return audioClips.bgEffects.Get(); }
    const std::vector<ew::CompRef<Joystick>>& Sticks() const override { return scriptedObject.joystick; }
    std::optional<AimReading> Aim() const override;
    CharacterSelect* Looks() const override { return scriptedObject.characterSelected.Get(); }
    WeaponSelect* WeaponHolder() const override { return scriptedObject.weaponSelect.Get(); }
    const std::vector<ew::CompRef<Weapon>>& Weapons() const override { return scriptedObject.weapons; }
    ew::Image* HealthBar() const override { return uI.playerUI.HealthBar.Get(); }
    ew::Image* AmmoBar() const override { return uI.weaponUI.fillWeapon.Get(); }
    ew::Image* WeaponIcon() const override { return uI.weaponUI.icon.Get(); }
    ew::Image* WaveBar() const override { return playingSystem.fillLevel.Get(); }
    ew::Text* LevelCaption() const override { return playingSystem.levelUI.Get(); }
    ew::Text* ItemCountLabel(size_t row) const override {
        return row < uI.itemsUI.Count.size() ? uI.itemsUI.Count[row].Get() : nullptr;
    }

private:
    void OnLoadStep() override;
    void OnRemoved() override { Withdraw(); }
    void OnFirstTick() override;
    void OnFrameTick() override;
    /// Closing the game keeps what was credited: the save is written when it changed.
    void OnQuit() override;
    void OnSuspend() override;
    void SelectUI(const std::string& select_m);
    /// Pauses the run behind an ad that covers the screen or a window that lost the focus.
    void HoldForAdsAndFocus();
    /// Leaving the run for a scene: the banner goes, time runs again, the save is kept, and leaving
    /// a game-over screen may show the interstitial.
    void LeaveRun(const std::string& scene, bool alwaysSave);
    void SystemEvent();
    /// Brings the tally's counters to where the full count ends (every level bar filled and
    /// counted), so that this frame's tally closes and pays exactly what counting would have.
    void FinishTallyCounters();
    void WriteRecap();
    void OnRewardedAdSuccess();

    // Set when this run's tally has awarded its coins and gems; later "GameOver" requests (an enemy
    // bullet still in flight) must not start it again and award twice.
    bool tallyClosed = false;
    float tallyTime = 0;         // seconds this run's tally has counted
    std::string screen;          // the screen SelectUI showed last
    std::string shopOpenedFrom;  // the screen "Back" returns to
    bool running = false;        // the gameplay group is enabled
    bool adCovering = false;     // an ad covered the screen at the last frame tick
    bool resumeAfterAd = false;  // the ad paused a running game
    float timeScaleBeforeAd = 1; // what the ad's end gives back when the game was not running
};

} // namespace game
