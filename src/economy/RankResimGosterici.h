#pragma once
// A rank emblem: rank index 0 hides the emblem, any other index shows that rank's picture. The
// index comes from the session's rank ladder; this class only draws it.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/Image.h"

namespace zelto {

class RankResimGosterici : public engine::Component {
public:
    ZELTO_COMPONENT(RankResimGosterici)

    // One emblem per rank index; empty at Awake: the shipped emblems.
    std::vector<std::string> replaceImages;
    // The image driven; empty: the image on this object.
    engine::Handle<engine::Image> resim;

    void RankResmiDegistir(int rank_id);
    int shownRank = 0;  // the last index asked for

    void Awake() override;

private:
    engine::Image* Target();
};

}  // namespace zelto
