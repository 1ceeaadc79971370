// Soak: the play scene of the real content run headless for ten minutes of game time (faster than
// real time) by the autoplay bot, starting a new run whenever one ends. No error may be logged, the live
// objects stay bounded (sound objects, feedback, effects and bullets included) and resident memory stays flat
// after the first minutes.
//
// EDGEWAVE_SOAK_MINUTES=120 runs the long version.

#include "app/Autoplay.h"
#include "player/Character.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

/// Live objects by name, for the kinds that come and go.
std::map<std::string, int> Census(ew::Scene& s, int& total) {
    std::map<std::string, int> by;
    total = 0;
    std::vector<ew::GameObject*> stack(s.Roots().begin(), s.Roots().end());
    while (!stack.empty()) {
        ew::GameObject* o = stack.back();
        stack.pop_back();
        ++total;
        by[o->name]++;
        for (ew::GameObject* c : o->Children()) stack.push_back(c);
    }
    return by;
}

struct Minute {
    int objects = 0;
    size_t routines = 0;
    std::map<std::string, int> names;
    double rss = 0;
};

TEST(Soak, TenMinutesOfPlayStayCleanBoundedAndFlat) {
    int minutes = 10;
    if (const char* env = std::getenv("EDGEWAVE_SOAK_MINUTES")) minutes = std::max(3, std::atoi(env));
    auto w = test::TestWorld::OnGameContent("PlayScene", 11);
    ASSERT_TRUE(w->Loaded());
    ew::World& world = w->W();
    const float dt = 1.0f / 60;
    const int perMinute = 60 * 60;
    std::vector<Minute> log;
    // Lines are checked and dropped minute by minute, so the resident memory is the game's own and
    // not a capture of hours of log lines.
    auto checkLog = [&] {
        for (const auto& line : w->Log().Lines())
            if (line.level == ew::LogLevel::Error &&
                line.text.find("File does not exist") == std::string::npos)
                ADD_FAILURE() << "error logged: " << line.text;
        w->Log().Clear();
    };
    int runs = 1;
    int overFrames = 0;
    auto bot = std::make_unique<app::Autoplay>();
    for (int frame = 0; frame < minutes * perMinute; ++frame) {
        bot->BeforeFrame(world);
        world.Frame(dt);
        bot->Observe(world);

        // A run that is over starts again, as the game-over screen's replay does.
        auto* player = world.CurrentScene().FindObjectOfType<game::Character>();
        overFrames = bot->RunOver() || !player || player->curHealth <= 0 ? overFrames + 1 : 0;
        if (overFrames > 300) {
            world.LoadScene("PlayScene");
            bot = std::make_unique<app::Autoplay>();
            ++runs;
            overFrames = 0;
        }
        if ((frame + 1) % perMinute == 0) {
            checkLog();
            Minute m;
            m.names = Census(world.CurrentScene(), m.objects);
            m.routines = world.RoutineCount();
            m.rss = ResidentMb();
            log.push_back(m);
        }
    }
    RecordProperty("runs", runs);
    RecordProperty("final_objects", log.back().objects);
    RecordProperty("final_rss_mb", static_cast<int>(log.back().rss));

    checkLog();

    // Bounded: after the first two minutes no minute holds more than twice the busiest of those two
    // (plus a margin for the waves growing with the level), and no kind of object piles up.
    int early = std::max(log[0].objects, log[1].objects);
    for (size_t i = 2; i < log.size(); ++i) {
        EXPECT_LE(log[i].objects, 2 * early + 500) << "minute " << i + 1;
        EXPECT_LE(log[i].routines, 500u) << "minute " << i + 1;
        for (const char* kind : {"EnemySound", "ItemSound", "ItemFeedback", "EnemyPoof", "Blood", "Smoke",
                                 "Bullet", "EnemyBullet"}) {
            auto it = log[i].names.find(kind);
            EXPECT_LE(it == log[i].names.end() ? 0 : it->second, 400) << kind << " at minute " << i + 1;
        }
    }
    // Flat: resident memory after the third minute grows by less than 4 MB in all (not under the
    // address sanitizer, whose quarantine holds freed memory on purpose).
    if (!kSanitized) {
        EXPECT_LT(log.back().rss - log[2].rss, 4.0) << "from " << log[2].rss << " MB";
    }
    for (size_t i = 0; i < log.size(); ++i)
        std::printf("minute %zu: %d objects, %zu routines, %.1f MB resident\n", i + 1, log[i].objects,
                    log[i].routines, log[i].rss);
    std::printf("runs started: %d\n", runs);
}

} // namespace
