#include "economy/RankResimGosterici.h"

#include "economy/AvatarImages.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace zelto {

void RankResimGosterici::Awake() {
    if (replaceImages.empty()) replaceImages = IdentityContent::Default().rankEmblems;
}

engine::Image* RankResimGosterici::Target() {
    if (engine::Image* img = resim.get()) return img;
    return GetComponent<engine::Image>();
}

void RankResimGosterici::RankResmiDegistir(int rank_id) {
    shownRank = rank_id;
    if (replaceImages.empty()) Awake();  // asked before the object first became active
    engine::Image* img = Target();
    if (!img) return;
    if (rank_id == 0) {
        img->enabled(false);
        return;
    }
    // An index the emblem list does not reach (a longer ladder than the pictures) shows nothing
    // rather than a wrong rank.
    if (rank_id < 0 || static_cast<size_t>(rank_id) >= replaceImages.size()) {
        engine::Log::Warning("RankResimGosterici: no emblem for rank " + std::to_string(rank_id));
        img->enabled(false);
        return;
    }
    img->sprite(replaceImages[static_cast<size_t>(rank_id)]);
    img->enabled(true);
}

}  // namespace zelto
