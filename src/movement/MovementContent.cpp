/*
 * Binds component type names in scene data to field tables that say which keys fill which members,
 * and puts the folder's statics back for tests. RegisterMovementContent hands the tables to the
 * engine once per process; the two larger ones are built by helpers. Keys bound with path fill
 * string members, which JoystickImg, for one, resolves to an object in its Start.
 */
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
#include "platform/core/FieldTable.h"

namespace zelto {

using engine::FieldTable;
using engine::RegisterComponent;

namespace {
using Controller = RigidbodyFirstPersonController;

// The speed caps, accelerations and JumpForce read here hold only until LevelFizik::Apply
// overwrites them, so in a level with a physics record their scene values have no lasting effect.
// The turning fields, sensMultiplier, the advanced settings and the mouse look are not touched by
// it.
FieldTable<Controller> ControllerFields() {
    using C = Controller;
    // Key and member can differ: inputData, cam and TextSpeed fill inputDataPath, camPath and
    // textSpeedPath. analog_bunny_mult is a static, not a value of one controller, so it has no
    // entry.
    return FieldTable<C>()
        .add("DonmeHizi", &C::DonmeHizi)
        .add("DonmeHizKatlayici", &C::DonmeHizKatlayici)
        .add("dururkenHizliDon", &C::dururkenHizliDon)
        .add("BunnyArtisHizi", &C::BunnyArtisHizi)
        .add("BunnysizYavaslamaHizi", &C::BunnysizYavaslamaHizi)
        .add("YerdeMaxHiz", &C::YerdeMaxHiz)
        .add("BunnyMaxHiz", &C::BunnyMaxHiz)
        .add("BunnyMaxHizTap", &C::BunnyMaxHizTap)
        .add("MaxHizY", &C::MaxHizY)
        .add("SurfMaxHiz", &C::SurfMaxHiz)
        .add("SurfMaxHizDikey", &C::SurfMaxHizDikey)
        .add("Don180MaxHiz", &C::Don180MaxHiz)
        .add("SurfSlideMaxSpeed", &C::SurfSlideMaxSpeed)
        .add("YerdeHizlanma", &C::YerdeHizlanma)
        .add("YerdeYavaslama", &C::YerdeYavaslama)
        .add("HavadaGazKesme", &C::HavadaGazKesme)
        .add("sensMultiplier", &C::sensMultiplier)
        .add("uinput_x", &C::uinput_x)
        .path("inputData", &C::inputDataPath)
        .path("cam", &C::camPath)
        .path("TextSpeed", &C::textSpeedPath)
        .record("movementSettings", &C::movementSettings,
                FieldTable<MovementSettings>()
                    .add("ForwardSpeed", &MovementSettings::ForwardSpeed)
                    .add("BackwardSpeed", &MovementSettings::BackwardSpeed)
                    .add("StrafeSpeed", &MovementSettings::StrafeSpeed)
                    .add("RunMultiplier", &MovementSettings::RunMultiplier)
                    .add("RunKey", &MovementSettings::RunKey)
                    .add("JumpForce", &MovementSettings::JumpForce))
        .record("advancedSettings", &C::advancedSettings,
                FieldTable<AdvancedSettings>()
                    .add("groundCheckDistance", &AdvancedSettings::groundCheckDistance)
                    .add("stickToGroundHelperDistance", &AdvancedSettings::stickToGroundHelperDistance)
                    .add("airControl", &AdvancedSettings::airControl)
                    .add("shellOffset", &AdvancedSettings::shellOffset))
        .record("mouseLook", &C::mouseLook,
                FieldTable<MouseLook>()
                    .add("XSensitivity", &MouseLook::XSensitivity)
                    .add("YSensitivity", &MouseLook::YSensitivity)
                    .add("clampVerticalRotation", &MouseLook::clampVerticalRotation)
                    .add("MinimumX", &MouseLook::MinimumX)
                    .add("MaximumX", &MouseLook::MaximumX));
}

// The paths struct is bound with within, which takes no key of its own, unlike record above. A
// path added to Paths needs an entry here, or scene data cannot set it.
FieldTable<ControlTypesManager> ControlTypesFields() {
    using P = ControlTypesManager::Paths;
    return FieldTable<ControlTypesManager>().within(
        &ControlTypesManager::paths, FieldTable<P>()
                                         .path("joystick_leftWheel", &P::joystick_leftWheel)
                                         .path("joystick_leftWheel_autowalk", &P::joystick_leftWheel_autowalk)
                                         .path("joystick_dpad", &P::joystick_dpad)
                                         .path("joystick_jump", &P::joystick_jump)
                                         .path("joystick_jump_pnl", &P::joystick_jump_pnl)
                                         .path("joystick_180", &P::joystick_180)
                                         .path("tap_left", &P::tap_left)
                                         .path("tap_right", &P::tap_right)
                                         .path("tap_leftHalf", &P::tap_leftHalf)
                                         .path("tap_rightHalf", &P::tap_rightHalf));
}
}  // namespace

void RegisterMovementContent() {
    static bool done = false;
    // Makes later calls return at once. ResetMovementForTests leaves this flag alone, so the
    // factories stay registered from one test fixture to the next.
    if (done) return;
    done = true;
    RegisterComponent("RigidbodyFirstPersonController", ControllerFields());
    // An empty table still registers the type, so scene data can name the component; it just has
    // no fields to set.
    RegisterComponent("InputData", FieldTable<InputData>());
    RegisterComponent("InputManager", FieldTable<InputManager>());
    RegisterComponent("ButonManager", FieldTable<ButonManager>().add("hedefSahne", &ButonManager::hedefSahne));
    RegisterComponent("ControlTypesManager", ControlTypesFields());
    RegisterComponent("JoystickImg", FieldTable<JoystickImg>()
                                         .path("inputData", &JoystickImg::inputDataPath)
                                         .add("horizontalOnly", &JoystickImg::horizontalOnly));
    RegisterComponent("SplitTouchControl",
                      FieldTable<SplitTouchControl>().paths("debugTexts", &SplitTouchControl::dbgTextPaths));
    RegisterComponent("TouchDebug", FieldTable<TouchDebug>().path("debugCanvas", &TouchDebug::debugCanvasPath));
    RegisterComponent("TouchDebugTest", FieldTable<TouchDebugTest>());
    RegisterComponent("TouchDebugHide", FieldTable<TouchDebugHide>().path("target", &TouchDebugHide::targetPath));
    RegisterComponent("BtnInterp", FieldTable<BtnInterp>());
    // The level's physics record is read by its own table (LevelFizikConfig).
    RegisterComponent("LevelFizik", FieldTable<LevelFizik>().add("levelFizik", engine::FieldKind::Record,
                                                                 [](engine::Fields& f, const char* k, LevelFizik& c) {
                                                                     // Three inputs leave levelFizik empty: a missing
                                                                     // key, a JSON null and a value that is not an
                                                                     // object. The last is also logged by FromJson, under
                                                                     // f.what() followed by .levelFizik.
                                                                     // LevelFizik::Apply then logs an error and applies
                                                                     // no physics values.
                                                                     if (const engine::Json* j = f.raw(k))
                                                                         if (!j->is_null())
                                                                             c.levelFizik = LevelFizikConfig::FromJson(
                                                                                 *j, f.what() + "." + k);
                                                                 }));
}

// GameState is not reset here, so a fixture that sets playerRigidBody or the surf flags has to
// restore them itself. A new static in this folder needs a line here, or its value leaks from one
// test into the next.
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
    // interp is a pointer that may have been aimed at another flag, so resetting localInterp alone
    // would not be enough.
    BtnInterp::interp = &BtnInterp::localInterp;
    LevelFizik::MaxHizYDisabled = false;
    // The same value as the default in MoveTuning; change both together.
    RigidbodyFirstPersonController::analog_bunny_mult = 1.5f;
}

}  // namespace zelto
