/*
 * Binds the type names used in scene content to the level components: each registration pairs a
 * name with a table that maps content keys to the members they fill, and some add a check on the
 * filled component. The checks log bad content and, for the column spawners, correct a value, so a
 * faulty entry is reported instead of stopping the registration. Registration runs once per
 * process behind a local flag. The test reset is separate: it puts shared statics and links back
 * but leaves the registered types and that flag as they are.
 */
#include "level/objects/LevelObjectContent.h"

#include "level/BaslangicKutu.h"
#include "level/DeathControlPanel.h"
#include "level/LevelSonu.h"
#include "level/PlatformCatcher.h"
#include "level/ScoreCollision.h"
#include "level/TimeManager.h"
#include "level/objects/Billboard.h"
#include "level/objects/HideMeshRenderer.h"
#include "level/objects/HideThis.h"
#include "level/objects/JumpForce.h"
#include "level/objects/LevelManagerColumns.h"
#include "level/objects/LevelManagerColumnsAdvanced.h"
#include "level/objects/LevelObjectLinks.h"
#include "level/objects/PlayeraTasi.h"
#include "level/objects/Portal.h"
#include "level/objects/PortalManager.h"
#include "level/objects/RandomSkybox.h"
#include "level/objects/RotateItems.h"
#include "level/objects/SkyPresets.h"
#include "level/objects/Teleporter.h"
#include "level/objects/Trap.h"
#include "level/objects/TrapManager.h"
#include "level/objects/TrapTrigger.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/FieldTable.h"

namespace zelto {
using engine::Fields;

using engine::FieldTable;
using engine::RegisterComponent;

namespace {
// Both spawner types go through this one template, so their content keys and checks stay
// identical. For LevelManagerColumnsAdvanced the members are inherited, which makes an expression
// such as &T::bosluk a pointer to a member of the base class that declares it; the field table has
// to accept that.
template <class T>
void RegisterColumns(const char* type) {
    RegisterComponent(
        type,
        FieldTable<T>()
            .path("template", &T::templatePath)
            .add("templatePrefab", &T::templatePrefab)
            .add("bosluk", &T::bosluk)
            .add("maxColumns", &T::maxColumns)
            .add("rastgeleOfset", &T::rastgeleOfset),
        [](T& c, Fields& f) {
            // A negative limit is corrected, not refused: -3 is logged and becomes 0, which means
            // no limit.
            if (c.maxColumns < 0) {
                engine::Log::Error(f.what() + ": maxColumns must be 0 (unbounded) or more; 0 is used");
                c.maxColumns = 0;
            }
            // Either source of the column is enough, so the error needs both to be empty. It is
            // only logged; the component itself is left as it is.
            if (c.templatePath.empty() && c.templatePrefab.empty())
                engine::Log::Error(f.what() + ": no 'template' or 'templatePrefab'; no columns will be added");
        });
}
}  // namespace

// The flag is set before the first registration, so a repeated call returns at once and no type is
// registered twice.
void RegisterLevelObjectContent() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterComponent("JumpForce", FieldTable<JumpForce>()
                                       .add("JumpForcePower", &JumpForce::JumpForcePower)
                                       .add("disableMaxHizY", &JumpForce::disableMaxHizY));
    // Keys added with path() fill a string member with the text of a reference, here
    // teleportTargetPath, while add() fills the value itself. The key strings are what content
    // files use, so a member can be renamed freely but its key cannot.
    RegisterComponent("Teleporter", FieldTable<Teleporter>()
                                        .path("TeleportTarget", &Teleporter::teleportTargetPath)
                                        .add("DieOnLevelComplete", &Teleporter::DieOnLevelComplete)
                                        .add("SendKing", &Teleporter::SendKing));
    // An empty table still matters: it makes the type name known to the loader even though the
    // component has no content fields.
    RegisterComponent("Portal", FieldTable<Portal>());
    // The path texts become handles in PortalManager::Awake. PortalHarita and PortalCikis run in
    // parallel, so entry 2 of one describes exit 2 of the other.
    RegisterComponent("PortalManager", FieldTable<PortalManager>()
                                           .add("TestPortal", &PortalManager::TestPortal)
                                           .path("gameManagerSurf", &PortalManager::gameManagerSurfPath)
                                           .add("PortalHarita", &PortalManager::PortalHarita)
                                           .paths("PortalCikis", &PortalManager::portalCikisPaths));
    RegisterComponent("Trap", FieldTable<Trap>().path("anim", &Trap::animPath));
    RegisterComponent(
        "TrapTrigger",
        FieldTable<TrapTrigger>().path("anim", &TrapTrigger::animPath).path("trap", &TrapTrigger::trapPath));
    RegisterComponent("TrapManager", FieldTable<TrapManager>()
                                         .paths("ListTraps", &TrapManager::listTrapsPaths)
                                         .paths("ListTrapsTriggers", &TrapManager::listTrapsTriggersPaths));
    RegisterColumns<LevelManagerColumns>("LevelManagerColumns");
    RegisterColumns<LevelManagerColumnsAdvanced>("LevelManagerColumnsAdvanced");
    RegisterComponent("RandomSkybox",
                      FieldTable<RandomSkybox>()
                          .add("HaritaSkybox", &RandomSkybox::HaritaSkybox)
                          .add("HaritaSkyboxCubemap", &RandomSkybox::HaritaSkyboxCubemap)
                          .add("SkyboxAmbientIntensity", &RandomSkybox::SkyboxAmbientIntensity),
                      [](RandomSkybox& c, Fields& f) {
                          // An unknown sky is reported at load time but stays in the list.
                          // Removing it would shift the indexes that tie each sky to its cubemap
                          // and ambient intensity; SkyboxDegistir refuses the entry if it is
                          // chosen later.
                          for (const std::string& s : c.HaritaSkybox)
                              if (!FindSkyPreset(s))
                                  engine::Log::Error(f.what() + ": HaritaSkybox '" + s + "' is not a known sky");
                      });
    RegisterComponent("Billboard", FieldTable<Billboard>());
    RegisterComponent("HideMeshRenderer", FieldTable<HideMeshRenderer>());
    RegisterComponent(
        "HideThis",
        FieldTable<HideThis>().add("thisTime", &HideThis::thisTime).add("controlStart", &HideThis::controlStart));
    RegisterComponent("RotateItems", FieldTable<RotateItems>());
    RegisterComponent("PlayeraTasi", FieldTable<PlayeraTasi>().add("offset", &PlayeraTasi::offset));
}

// A new static in these classes needs a line here, or its value carries over from one test to the
// next.
void ResetLevelForTests() {
    BaslangicKutu::i.reset();
    DeathControlPanel::i.reset();
    DeathControlPanel::last_DeathTimes.clear();
    LevelSonu::KaydedilenPuan = 0;
    PlatformCatcher::i.reset();
    ScoreCollision::LastPlane.clear();
    ScoreCollision::LastTrigger.reset();
    TimeManager::hudTime.clear();
    TimeManager::hudTimeFloat = 0.0f;
    TrapManager::i.reset();
    // Assigning an empty struct drops the callbacks that were filled in, so a test that relies on
    // one has to set it again after the reset.
    LevelLinks() = {};
}

}  // namespace zelto
