/*
 * Describes to the engine which content fields each mode component has and how they are read and
 * checked. The small templates build typed field tables whose readers store object paths as text
 * or validate numbers, and RegisterModeContent registers one table per component type. Turning the
 * stored paths into objects is left to the components' own YollariCoz. Bad or missing content is
 * logged and reading goes on, so one faulty field does not stop the others from loading.
 * ResetModesForTests puts the modes' static state back to its starting values.
 */
#include "session/modes/ModeContent.h"

#include <cmath>
#include <cstdio>

#include "persistence/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/FieldTable.h"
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
using engine::Fields;
using engine::Log;

using engine::FieldKind;
using engine::FieldTable;
using engine::RegisterComponent;

namespace {

// Stores only the path; the object handle is filled later. A missing required path is reported
// here, while the map loads, and not first when a run fails to start.
void RefOku(Fields& f, const char* key, ObjeRef& out, bool gerekli) {
    f.get(key, out.yol);
    if (gerekli && out.yol.empty()) Log::Error(f.what() + ": no '" + key + "'; no run can start on this map");
}

void RefsOku(Fields& f, const char* key, std::vector<ObjeRef>& out, bool gerekli) {
    std::vector<std::string> yollar;
    f.get(key, yollar);
    // Replaces the list instead of adding to it, so reading the same component again does not
    // double the entries.
    out.clear();
    // Keeps the content's order, because the position in the list is the map or section index.
    // Each entry starts with an empty handle and just its path.
    for (auto& y : yollar) out.push_back(ObjeRef{{}, y});
    if (gerekli && out.empty()) Log::Error(f.what() + ": no '" + key + "'; no run can start on this map");
}

// A reference field: the path of one object. `gerekli`: the mode cannot start without it.
template <class T>
FieldTable<T>& Ref(FieldTable<T>& t, const char* key, ObjeRef T::*m, bool gerekli) {
    // The member pointer and the flag are captured by value, because the reader is stored in the
    // table and runs long after this call has returned.
    return t.add(key, FieldKind::Path, [m, gerekli](Fields& f, const char* k, T& c) { RefOku(f, k, c.*m, gerekli); });
}
template <class T>
FieldTable<T>& Refs(FieldTable<T>& t, const char* key, std::vector<ObjeRef> T::*m, bool gerekli) {
    return t.add(key, FieldKind::Paths, [m, gerekli](Fields& f, const char* k, T& c) { RefsOku(f, k, c.*m, gerekli); });
}

// A positive finite multiplier, else the default stays (with an error).
template <class T>
FieldTable<T>& Carpan(FieldTable<T>& t, const char* key, float T::*m) {
    return t.add(key, FieldKind::Float, [m](Fields& f, const char* k, T& c) {
        float& out = c.*m;
        // Starts from the member's present value, which is the default given in the class.
        float v = out;
        // Nothing was read, so the default stays without an error.
        if (!f.get(k, v)) return;
        // The finite test is needed beside the sign test because infinity is greater than zero.
        // For KolayModeScale, 1.5 is stored, while 0, -2 or infinity is reported and 1.25 stays.
        if (std::isfinite(v) && v > 0.0f) out = v;
        else {
            char buf[32];
            // Prints the short form, 1.25 where std::to_string would give 1.250000; the longest %g
            // result fits easily in 32 characters.
            std::snprintf(buf, sizeof buf, "%g", static_cast<double>(out));
            Log::Error(f.what() + ": '" + k + "' must be a positive number; " + buf + " is used");
        }
    });
}

// A mode whose one field is its required start.
template <class T>
void Tek(const char* type, const char* key, ObjeRef T::*ref) {
    FieldTable<T> t;
    Ref(t, key, ref, true);
    RegisterComponent(type, std::move(t));
}

}  // namespace

void RegisterModeContent() {
    // Makes repeated calls harmless: only the first one registers the components.
    static bool done = false;
    if (done) return;
    done = true;

    // Changing the hints setting shows the hints again.
    if (!Prefs::HintShownReset) Prefs::HintShownReset = [] { TutorialHintManager::hintShown = false; };

    {
        FieldTable<GamaManagerSurf> t;
        Refs(t, "SurfBaslangiclar", &GamaManagerSurf::SurfBaslangiclar, true);
        // Optional, unlike the start points: a map without an object is logged when the player is
        // placed, but the run still starts.
        Refs(t, "SurfHaritalar", &GamaManagerSurf::SurfHaritalar, false);
        RegisterComponent("GamaManagerSurf", std::move(t));
    }
    {
        FieldTable<GamaManagerCompetitive> t;
        Ref(t, "baslangicCompetitive", &GamaManagerCompetitive::baslangicCompetitive, true)
            .path("randomSkybox", &GamaManagerCompetitive::randomSkyboxYol);
        RegisterComponent("GamaManagerCompetitive", std::move(t));
    }
    Tek("GamaManagerInfinite", "baslangicInfinite", &GamaManagerInfinite::baslangicInfinite);
    Tek("GamaManagerOperation", "baslangicOperationSafe", &GamaManagerOperation::baslangicOperationSafe);
    {
        FieldTable<GamaManagerParkour> t;
        // Ref returns the table itself, so further fields can be chained to it.
        Ref(t, "baslangicParkour", &GamaManagerParkour::baslangicParkour, true)
            .add("particle_karlar", &GamaManagerParkour::particle_karlar)
            .add("cameraDepthMode", &GamaManagerParkour::cameraDepthMode);
        RegisterComponent("GamaManagerParkour", std::move(t));
    }
    Tek("GamaManagerShowcase", "baslangicShowcase", &GamaManagerShowcase::baslangicShowcase);
    Tek("GamaManagerSpeedrun", "baslangic", &GamaManagerSpeedrun::baslangic);
    {
        using C = GameManagerCasual;
        FieldTable<C> t;
        // The three multipliers go through the checked reader, so a zero or negative value in the
        // content can neither flatten the score boxes nor wipe out the rewards.
        Carpan(t, "KolayModeScale", &C::KolayModeScale);
        Carpan(t, "KolayZpCarpan", &C::KolayZpCarpan);
        Carpan(t, "KolaySkorCarpan", &C::KolaySkorCarpan);
        Refs(t, "CasualBaslangiclar", &C::CasualBaslangiclar, true).path("randomSkybox", &C::randomSkyboxYol);
        RegisterComponent("GameManagerCasual", std::move(t));
    }
    {
        using C = GameManagerTutorial;
        FieldTable<C> t;
        // Only the start points are required; absent videos, texts or panels do not keep a run
        // from starting.
        Refs(t, "baslangiclar", &C::baslangiclar, true)
            .path("vp", &C::vpYol)
            .add("vc", &C::vc)
            .path("txtVideo", &C::txtVideoYol);
        Ref(t, "vidContainer", &C::vidContainer, false);
        Ref(t, "completeContainer", &C::completeContainer, false);
        RegisterComponent("GameManagerTutorial", std::move(t));
    }
    RegisterComponent(
        "TutorialCollusion",
        FieldTable<TutorialCollusion>().add(
            "TutorialIdx", FieldKind::Int, [](Fields& f, const char* k, TutorialCollusion& c) {
                int idx = c.TutorialIdx;
                if (!f.get(k, idx)) return;
                // Accepts -1 for the finish and 0 upwards for sections. A value such as -2 is
                // reported and the field keeps what it had.
                if (idx >= -1) c.TutorialIdx = idx;
                else Log::Error(f.what() + ": TutorialIdx must be a section number or -1 (the finish); 0 is used");
            }));
    {
        FieldTable<TutorialCanvas> t;
        Ref(t, "tutorialPanel", &TutorialCanvas::tutorialPanel, false);
        RegisterComponent("TutorialCanvas", std::move(t));
    }
    {
        using C = TutorialHintManager;
        FieldTable<C> t;
        Ref(t, "pnlTutorialHint", &C::pnlTutorialHint, false);
        Refs(t, "goIngameHints", &C::goIngameHints, false);
        Ref(t, "pnlIngameHints", &C::pnlIngameHints, false);
        RegisterComponent("TutorialHintManager", std::move(t));
    }
}

// These are static members and outlive any single scene, so without this a test could see the
// instance, trigger or hint state left by the one before it.
void ResetModesForTests() {
    GameManagerTutorial::i.reset();
    GamaManagerInfinite::i.reset();
    GamaManagerSpeedrun::i.reset();
    TutorialCollusion::LastTrigger.reset();
    TutorialHintManager::hintShown = false;
    TutorialCanvas::tutorial_enabled = true;
}

}  // namespace zelto
