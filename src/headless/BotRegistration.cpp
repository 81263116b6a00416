/*
 * Hands the headless runner a factory for the finish bot: each scenario action becomes a set of
 * launch options, with missing or wrongly typed fields left at their defaults, and the bot then
 * drives the runner's own input source.
 */
#include "headless/BotFinish.h"
#include "headless/BotRoute.h"
#include "persistence/Prefs.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/headless/Runner.h"

namespace zelto {

void RegisterBots() {
    // The flag outlives ResetHeadlessForTests, so the bot is added once per process.
    static bool done = false;
    if (done) return;
    done = true;
    engine::Runner::AddBot("finish", [](const engine::Json& action) {
        BotFinish::Options o;
        if (action.contains("seconds") && action["seconds"].is_number()) o.seconds = action["seconds"].get<float>();
        if (action.contains("target") && action["target"].is_string()) o.map = action["target"].get<std::string>();
        if (Prefs::Sensivity() < 0.1f)
            engine::Log::Warning("bot finish: the look sensitivity (opt_sens) is below 0.1, so the view will not turn; "
                                 "set \"prefs\": {\"opt_sens\": 1.0} in the scenario");
        BotFinish::Launch(engine::Runner::Input(), o);
    });
}

void ResetHeadlessForTests() {
    BotRoutes::Forget();
    BotFinish::Last() = {};
}

}  // namespace zelto
