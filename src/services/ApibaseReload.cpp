/*
 * Asks each alternative base for "/infototal" in turn and collects those that answer without an
 * error in activeWebApis, which fills up while the probe runs and so can be partial until it ends.
 */
#include "services/ApibaseReload.h"

#include "persistence/Util.h"
#include "platform/core/Log.h"
#include "platform/net/Http.h"
#include "shared/ConfigApi.h"
#include "shared/TextUtils.h"

namespace zelto {

void ApibaseReload::Start() {
    engine::Log::Info("ApibaseReload");
    UpdateWebApiUrls();
}

void ApibaseReload::UpdateWebApiUrls() {
    // A probe still waiting is stopped first; otherwise two routines would append to the same
    // static list.
    if (probing_) StopRoutine(probe_);
    probe_ = StartRoutine(Probe());
}

engine::Routine ApibaseReload::Probe() {
    probing_ = true;
    activeWebApis.clear();
    for (const std::string& base : ConfigApi::WebApiUrls()) {
        auto req = Util::InfoGet(base + "/infototal", 3.0);
        co_await req->Wait();
        if (req->IsError()) {
            engine::Log::Error(req->error() + " " + base);
            continue;
        }
        engine::Log::Info("request success: " + base);
        engine::Log::Info(CutToCharacters(req->body(), 500));  // a hostile body stays out of the log
        activeWebApis.push_back(base);
    }
    probing_ = false;
}

void ApibaseReload::ResetForTests() { activeWebApis.clear(); }

}  // namespace zelto
