#include "movement/LevelFizikConfig.h"

#include "platform/core/Log.h"

namespace zelto {

#define ZELTO_LEVELFIZIK_FIELDS(X)                                                                    \
    X(SurfModeAnim) X(SurfModeFizik) X(BunnyMaxHiz) X(SurfMaxHiz) X(BunnyMaxHizTap) X(SurfSlideMaxSpeed) \
    X(BunnyArtisHizi) X(BunnysizYavaslamaHizi) X(HavadaGazKesme) X(JumpForce) X(Gravity) X(YerdeMaxHiz) \
    X(MaxHizY) X(SurfMaxHizDikey) X(Don180MaxHiz) X(YerdeHizlanma) X(YerdeYavaslama)

std::optional<LevelFizikConfig> LevelFizikConfig::FromJson(const engine::Json& j, const std::string& where) {
    if (!j.is_object()) {
        engine::Log::Error(where + ": the level physics configuration must be a JSON object");
        return std::nullopt;
    }
    LevelFizikConfig c;
    engine::Fields f(j, where);
#define X(name) f.get(#name, c.name);
    ZELTO_LEVELFIZIK_FIELDS(X)
#undef X
    f.Finish();
    return c;
}

engine::Json LevelFizikConfig::ToJson() const {
    engine::Json j = engine::Json::object();
#define X(name) j[#name] = name;
    ZELTO_LEVELFIZIK_FIELDS(X)
#undef X
    return j;
}

}  // namespace zelto
