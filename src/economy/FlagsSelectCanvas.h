#pragma once
// The flag picker: one cell per flag picture, named after it. A choice stores the cell's name as
// `Pref_SelectedFlag` and puts the flag's picture into every flag image of the interface and the
// own row of the room's scoreboard.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/ui/Image.h"

namespace zelto {

class FlagsSelectCanvas : public engine::Component {
public:
    ZELTO_COMPONENT(FlagsSelectCanvas)
    static inline engine::Handle<FlagsSelectCanvas> i;

    std::vector<std::string>
        flagSprites;        // each picture's name is a flag's stored name; empty at Awake: the shipped ones
    std::string emptyFlag;  // empty at Awake: the shipped empty flag
    engine::Handle<engine::GameObject> canvas;        // the picker; closing hides it
    engine::Handle<engine::GameObject> content;       // cell container
    engine::Handle<engine::GameObject> cellTemplate;  // a Button; the cell's image shows the flag
    std::vector<engine::Handle<engine::Image>> flagBtnImages;

    std::vector<engine::Handle<engine::GameObject>> cells;

    // `sender` is the cell's object (or one below it): its name is the flag's.
    void On_FlagClicked(engine::GameObject& sender);
    // The first picture named `name`, else the empty flag.
    std::string getFlagSpriteFromName(const std::string& name) const;
    // Every flag image shows the stored flag.
    void ShowStoredFlag();
    void Open();
    void Close();

    void Awake() override;
    void Start() override;  // the cells, and the stored flag on every flag image
    void OnDestroy() override;
};

}  // namespace zelto
