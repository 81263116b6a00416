/*
 * Converts a level's physics record between JSON and the struct through one shared field table, so
 * reading and writing use the same key names. FromJson starts from the struct's defaults and lets
 * the table overwrite the fields that are present; ToJson hands the same table a filled struct.
 */
#include "movement/LevelFizikConfig.h"

#include "platform/core/FieldTable.h"
#include "platform/core/Log.h"

namespace zelto {

namespace {
// A new field needs an entry here as well as in the struct, or it is neither read nor written. It
// reaches the player only once LevelFizik::Apply copies it too.
const engine::FieldTable<LevelFizikConfig>& Table() {
    using C = LevelFizikConfig;
    // Built on the first call and kept, so later levels reuse it.
    static const engine::FieldTable<C> t = engine::FieldTable<C>()
                                               .add("SurfModeAnim", &C::SurfModeAnim)
                                               .add("SurfModeFizik", &C::SurfModeFizik)
                                               .add("BunnyMaxHiz", &C::BunnyMaxHiz)
                                               .add("SurfMaxHiz", &C::SurfMaxHiz)
                                               .add("BunnyMaxHizTap", &C::BunnyMaxHizTap)
                                               .add("SurfSlideMaxSpeed", &C::SurfSlideMaxSpeed)
                                               .add("BunnyArtisHizi", &C::BunnyArtisHizi)
                                               .add("BunnysizYavaslamaHizi", &C::BunnysizYavaslamaHizi)
                                               .add("HavadaGazKesme", &C::HavadaGazKesme)
                                               .add("JumpForce", &C::JumpForce)
                                               .add("Gravity", &C::Gravity)
                                               .add("YerdeMaxHiz", &C::YerdeMaxHiz)
                                               .add("MaxHizY", &C::MaxHizY)
                                               .add("SurfMaxHizDikey", &C::SurfMaxHizDikey)
                                               .add("Don180MaxHiz", &C::Don180MaxHiz)
                                               .add("YerdeHizlanma", &C::YerdeHizlanma)
                                               .add("YerdeYavaslama", &C::YerdeYavaslama);
    return t;
}
}  // namespace

std::optional<LevelFizikConfig> LevelFizikConfig::FromJson(const engine::Json& j, const std::string& where) {
    // An empty result leaves LevelFizik without a record, unlike an empty JSON object, which
    // yields a full set of defaults.
    if (!j.is_object()) {
        engine::Log::Error(where + ": the level physics configuration must be a JSON object");
        return std::nullopt;
    }
    LevelFizikConfig c;
    engine::Fields f(j, where);
    Table().Read(c, f);
    f.Finish();
    return c;
}

engine::Json LevelFizikConfig::ToJson() const { return Table().Write(*this); }

}  // namespace zelto
