#include "movement/MovementContent.h"

#include "movement/BtnInterp.h"
#include "movement/ButonManager.h"
#include "movement/ControlTypesManager.h"
#include "movement/InputData.h"
#include "movement/InputManager.h"
#include "movement/JoystickImg.h"
#include "movement/LevelFizik.h"
#include "movement/RigidbodyFirstPersonController.h"
#include "movement/SplitTouchControl.h"
#include "movement/TouchDebug.h"
#include "movement/TouchDebugHide.h"
#include "movement/TouchDebugTest.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneLoader.h"

namespace zelto {
using engine::Component;
using engine::ComponentRegistry;
using engine::Fields;
using engine::GameObject;
using engine::Json;

namespace {
// Reads a nested record field by field.
template <class F>
void Nested(Fields& f, const char* key, F read) {
    const Json* j = f.raw(key);
    if (!j) return;
    if (!j->is_object()) {
        engine::Log::Error(f.what() + ": field '" + key + "' must be an object");
        return;
    }
    Fields g(*j, f.what() + "." + key);
    read(g);
    g.Finish();
}

Component* MakeController(GameObject& go, Fields& f) {
    auto* c = go.AddComponent<RigidbodyFirstPersonController>();
#define ZELTO_F(name) f.get(#name, c->name);
    ZELTO_F(DonmeHizi) ZELTO_F(DonmeHizKatlayici) ZELTO_F(dururkenHizliDon) ZELTO_F(BunnyArtisHizi)
    ZELTO_F(BunnysizYavaslamaHizi) ZELTO_F(YerdeMaxHiz) ZELTO_F(BunnyMaxHiz) ZELTO_F(BunnyMaxHizTap)
    ZELTO_F(MaxHizY) ZELTO_F(SurfMaxHiz) ZELTO_F(SurfMaxHizDikey) ZELTO_F(Don180MaxHiz) ZELTO_F(SurfSlideMaxSpeed)
    ZELTO_F(YerdeHizlanma) ZELTO_F(YerdeYavaslama) ZELTO_F(HavadaGazKesme) ZELTO_F(sensMultiplier) ZELTO_F(uinput_x)
#undef ZELTO_F
    f.get("inputData", c->inputDataPath);
    f.get("cam", c->camPath);
    f.get("TextSpeed", c->textSpeedPath);
    Nested(f, "movementSettings", [&](Fields& g) {
        auto& m = c->movementSettings;
        g.get("ForwardSpeed", m.ForwardSpeed);
        g.get("BackwardSpeed", m.BackwardSpeed);
        g.get("StrafeSpeed", m.StrafeSpeed);
        g.get("RunMultiplier", m.RunMultiplier);
        g.get("RunKey", m.RunKey);
        g.get("JumpForce", m.JumpForce);
    });
    Nested(f, "advancedSettings", [&](Fields& g) {
        auto& a = c->advancedSettings;
        g.get("groundCheckDistance", a.groundCheckDistance);
        g.get("stickToGroundHelperDistance", a.stickToGroundHelperDistance);
        g.get("airControl", a.airControl);
        g.get("shellOffset", a.shellOffset);
    });
    Nested(f, "mouseLook", [&](Fields& g) {
        auto& m = c->mouseLook;
        g.get("XSensitivity", m.XSensitivity);
        g.get("YSensitivity", m.YSensitivity);
        g.get("clampVerticalRotation", m.clampVerticalRotation);
        g.get("MinimumX", m.MinimumX);
        g.get("MaximumX", m.MaximumX);
    });
    return c;
}

Component* MakeControlTypesManager(GameObject& go, Fields& f) {
    auto* c = go.AddComponent<ControlTypesManager>();
    auto& p = c->paths;
#define ZELTO_F(name) f.get(#name, p.name);
    ZELTO_F(joystick_leftWheel) ZELTO_F(joystick_leftWheel_autowalk) ZELTO_F(joystick_dpad) ZELTO_F(joystick_jump)
    ZELTO_F(joystick_jump_pnl) ZELTO_F(joystick_180) ZELTO_F(tap_left) ZELTO_F(tap_right) ZELTO_F(tap_leftHalf)
    ZELTO_F(tap_rightHalf)
#undef ZELTO_F
    return c;
}

Component* MakeLevelFizik(GameObject& go, Fields& f) {
    auto* c = go.AddComponent<LevelFizik>();
    if (const Json* j = f.raw("levelFizik")) {
        if (!j->is_null()) c->levelFizik = LevelFizikConfig::FromJson(*j, f.what() + ".levelFizik");
    }
    return c;
}
}  // namespace

void RegisterMovementContent() {
    static bool done = false;
    if (done) return;
    done = true;
    ComponentRegistry::Register("RigidbodyFirstPersonController", MakeController);
    ComponentRegistry::Register("InputData", [](GameObject& go, Fields&) -> Component* {
        return go.AddComponent<InputData>();
    });
    ComponentRegistry::Register("InputManager", [](GameObject& go, Fields&) -> Component* {
        return go.AddComponent<InputManager>();
    });
    ComponentRegistry::Register("ButonManager", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<ButonManager>();
        f.get("hedefSahne", c->hedefSahne);
        return c;
    });
    ComponentRegistry::Register("ControlTypesManager", MakeControlTypesManager);
    ComponentRegistry::Register("JoystickImg", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<JoystickImg>();
        f.get("inputData", c->inputDataPath);
        f.get("horizontalOnly", c->horizontalOnly);
        return c;
    });
    ComponentRegistry::Register("SplitTouchControl", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<SplitTouchControl>();
        f.get("debugTexts", c->dbgTextPaths);
        return c;
    });
    ComponentRegistry::Register("TouchDebug", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<TouchDebug>();
        f.get("debugCanvas", c->debugCanvasPath);
        return c;
    });
    ComponentRegistry::Register("TouchDebugTest", [](GameObject& go, Fields&) -> Component* {
        return go.AddComponent<TouchDebugTest>();
    });
    ComponentRegistry::Register("TouchDebugHide", [](GameObject& go, Fields& f) -> Component* {
        auto* c = go.AddComponent<TouchDebugHide>();
        f.get("target", c->targetPath);
        return c;
    });
    ComponentRegistry::Register("BtnInterp", [](GameObject& go, Fields&) -> Component* {
        return go.AddComponent<BtnInterp>();
    });
    ComponentRegistry::Register("LevelFizik", MakeLevelFizik);
}

void ResetMovementForTests() {
    InputManager::i.reset();
    SplitTouchControl::i.reset();
    ButonManager::i.reset();
    ButonManager::hooks() = ButonManager::Hooks{};
    ControlTypesManager::i.reset();
    ControlTypesManager::HideOnScreen = false;
    TouchDebug::i.reset();
    TouchDebug::DebugActive = false;
    BtnInterp::localInterp = true;
    BtnInterp::interp = &BtnInterp::localInterp;
    LevelFizik::MaxHizYDisabled = false;
    RigidbodyFirstPersonController::analog_bunny_mult = 1.5f;
}

}  // namespace zelto
