#include "session/modes/ModeContent.h"

#include <cmath>
#include <cstdio>

#include "persistence/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "session/modes/GamaManagerCompetitive.h"
#include "session/modes/GamaManagerInfinite.h"
#include "session/modes/GamaManagerOperation.h"
#include "session/modes/GamaManagerParkour.h"
#include "session/modes/GamaManagerShowcase.h"
#include "session/modes/GamaManagerSpeedrun.h"
#include "session/modes/GamaManagerSurf.h"
#include "session/modes/GameManagerCasual.h"
#include "session/modes/GameManagerTutorial.h"
#include "session/modes/TutorialCanvas.h"
#include "session/modes/TutorialCollusion.h"
#include "session/modes/TutorialHintManager.h"

namespace zelto {
using engine::Component;
using engine::ComponentRegistry;
using engine::Fields;
using engine::GameObject;
using engine::Log;

namespace {

// A reference field: the path of one object. `gerekli`: the mode cannot start without it.
void Ref(Fields& f, const char* key, ObjeRef& out, bool gerekli) {
    f.get(key, out.yol);
    if (gerekli && out.yol.empty()) Log::Error(f.what() + ": no '" + key + "'; no run can start on this map");
}

void Refs(Fields& f, const char* key, std::vector<ObjeRef>& out, bool gerekli) {
    std::vector<std::string> yollar;
    f.get(key, yollar);
    out.clear();
    for (auto& y : yollar) out.push_back(ObjeRef{{}, y});
    if (gerekli && out.empty()) Log::Error(f.what() + ": no '" + key + "'; no run can start on this map");
}

// A positive finite multiplier, else the default stays (with an error).
void Carpan(Fields& f, const char* key, float& out) {
    float v = out;
    if (!f.get(key, v)) return;
    if (std::isfinite(v) && v > 0.0f) out = v;
    else {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(out));
        Log::Error(f.what() + ": '" + key + "' must be a positive number; " + buf + " is used");
    }
}

template <class T>
Component* Tek(GameObject& go, Fields& f, const char* key, ObjeRef T::*ref) {
    auto* c = go.AddComponent<T>();
    Ref(f, key, c->*ref, true);
    return c;
}

}  // namespace

void RegisterModeContent() {
    static bool done = false;
    if (done) return;
    done = true;

    // Changing the hints setting shows the hints again.
    if (!Prefs::HintShownReset) Prefs::HintShownReset = [] { TutorialHintManager::hintShown = false; };

    ComponentRegistry::Register("GamaManagerSurf", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<GamaManagerSurf>();
        Refs(f, "SurfBaslangiclar", c->SurfBaslangiclar, true);
        Refs(f, "SurfHaritalar", c->SurfHaritalar, false);
        return c;
    });
    ComponentRegistry::Register("GamaManagerCompetitive", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<GamaManagerCompetitive>();
        Ref(f, "baslangicCompetitive", c->baslangicCompetitive, true);
        f.get("randomSkybox", c->randomSkyboxYol);
        return c;
    });
    ComponentRegistry::Register("GamaManagerInfinite", [](GameObject& go, Fields& f) {
        return Tek(go, f, "baslangicInfinite", &GamaManagerInfinite::baslangicInfinite);
    });
    ComponentRegistry::Register("GamaManagerOperation", [](GameObject& go, Fields& f) {
        return Tek(go, f, "baslangicOperationSafe", &GamaManagerOperation::baslangicOperationSafe);
    });
    ComponentRegistry::Register("GamaManagerParkour", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<GamaManagerParkour>();
        Ref(f, "baslangicParkour", c->baslangicParkour, true);
        f.get("particle_karlar", c->particle_karlar);
        f.get("cameraDepthMode", c->cameraDepthMode);
        return c;
    });
    ComponentRegistry::Register("GamaManagerShowcase", [](GameObject& go, Fields& f) {
        return Tek(go, f, "baslangicShowcase", &GamaManagerShowcase::baslangicShowcase);
    });
    ComponentRegistry::Register("GamaManagerSpeedrun", [](GameObject& go, Fields& f) {
        return Tek(go, f, "baslangic", &GamaManagerSpeedrun::baslangic);
    });
    ComponentRegistry::Register("GameManagerCasual", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<GameManagerCasual>();
        Carpan(f, "KolayModeScale", c->KolayModeScale);
        Carpan(f, "KolayZpCarpan", c->KolayZpCarpan);
        Carpan(f, "KolaySkorCarpan", c->KolaySkorCarpan);
        Refs(f, "CasualBaslangiclar", c->CasualBaslangiclar, true);
        f.get("randomSkybox", c->randomSkyboxYol);
        return c;
    });
    ComponentRegistry::Register("GameManagerTutorial", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<GameManagerTutorial>();
        Refs(f, "baslangiclar", c->baslangiclar, true);
        f.get("vp", c->vpYol);
        f.get("vc", c->vc);
        f.get("txtVideo", c->txtVideoYol);
        Ref(f, "vidContainer", c->vidContainer, false);
        Ref(f, "completeContainer", c->completeContainer, false);
        return c;
    });
    ComponentRegistry::Register("TutorialCollusion", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<TutorialCollusion>();
        int idx = c->TutorialIdx;
        if (f.get("TutorialIdx", idx)) {
            if (idx >= -1) c->TutorialIdx = idx;
            else Log::Error(f.what() + ": TutorialIdx must be a section number or -1 (the finish); 0 is used");
        }
        return c;
    });
    ComponentRegistry::Register("TutorialCanvas", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<TutorialCanvas>();
        Ref(f, "tutorialPanel", c->tutorialPanel, false);
        return c;
    });
    ComponentRegistry::Register("TutorialHintManager", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<TutorialHintManager>();
        Ref(f, "pnlTutorialHint", c->pnlTutorialHint, false);
        Refs(f, "goIngameHints", c->goIngameHints, false);
        Ref(f, "pnlIngameHints", c->pnlIngameHints, false);
        return c;
    });
}

void ResetModesForTests() {
    GameManagerTutorial::i.reset();
    GamaManagerInfinite::i.reset();
    GamaManagerSpeedrun::i.reset();
    TutorialCollusion::LastTrigger.reset();
    TutorialHintManager::hintShown = false;
    TutorialCanvas::tutorial_enabled = true;
}

}  // namespace zelto
