/*
 * Publishes the strafe meter's figures as trace fields and registers three key-working strafe bots
 * under scenario names. One registration call installs the meter and hands the runner its
 * callbacks. Each field callback looks the meter up when it is called and reports JSON null while
 * there is none; each bot callback launches a StrafeBot on the runner's scripted input.
 */
#include "headless/StrafeTrace.h"

#include <cmath>

#include "headless/StrafeBot.h"
#include "platform/headless/Runner.h"
#include "session/StrafeMeter.h"

namespace zelto {
using engine::Json;
using engine::Runner;

namespace {
// Widens to double before scaling: 12.346 at scale 100 becomes 1234.6, rounds to 1235 and comes
// out as 12.35. Scale 10000 keeps four decimals.
double R(float f, double scale = 100.0) { return std::round(static_cast<double>(f) * scale) / scale; }
}  // namespace

void RegisterStrafeTrace(engine::Runner&) {
    // Later calls return early, so the fields and bots are added once per process.
    static bool done = false;
    if (done) return;
    done = true;
    StrafeMeter::Install();
    Runner::AddTraceField("strafe.speedometer", []() -> std::optional<Json> {
        const StrafeMeter* m = StrafeMeter::i.get();
        if (!m) return Json(nullptr);
        const StrafeAnalysis& a = m->analysis();
        const int tone = a.tone();
        return Json{{"speed", R(a.speed())}, {"tone", tone > 0 ? "gain" : tone < 0 ? "loss" : "neutral"}};
    });
    Runner::AddTraceField("strafe.jumps", []() -> std::optional<Json> {
        const StrafeMeter* m = StrafeMeter::i.get();
        if (!m) return Json(nullptr);
        Json out = Json::array();
        for (const JumpStats& j : m->analysis().jumps())
            out.push_back(Json{{"jump", j.index},
                               {"airSteps", j.airSteps},
                               {"airTime", R(j.airTime, 1000.0)},
                               {"takeoff", R(j.takeoffSpeed)},
                               {"landing", R(j.landingSpeed)},
                               {"gain", R(j.gain)},
                               {"sync", R(j.sync, 10000.0)},
                               {"bestGain", R(j.bestGain)},
                               {"efficiency", R(j.efficiency, 10000.0)},
                               {"replayedLanding", R(j.replayedLanding)}});
        return out;
    });
    // Scenario bot actions take only "seconds", so the variants are bots of their own.
    struct Variant {
        const char* name;
        float sync;
        bool turn;
    };
    for (const Variant v :
         {Variant{"strafesync", 1.0f, true}, Variant{"strafehalf", 0.5f, true}, Variant{"strafestill", 0.0f, false}})
        Runner::AddBot(v.name, [v](const Json& action) {
            // `v` is captured by value because the callback can outlive the loop. Without a
            // numeric "seconds" the bot gets -1 and has no time limit.
            float seconds = -1.0f;
            if (action.contains("seconds") && action["seconds"].is_number()) seconds = action["seconds"].get<float>();
            StrafeBot::LaunchWithKeys(Runner::Input(), seconds, v.sync, v.turn);
        });
}

}  // namespace zelto
