#pragma once
// Mode manager of the tutorial map "gameTutorial", a course in sections. A section's checkpoint
// freezes the player and plays that section's instruction video; closing the video releases the
// player. A fall respawns at the start of the current section. The finish checkpoint shows the
// completion panel, whose button returns to the menu.
//
// Checkpoints, start points and videos are content and must agree: a checkpoint index without a
// video is reported and leaves the player free; one without a start point does not move the
// respawn point.
#include <string>
#include <vector>

#include "session/modes/ModeManagerBase.h"

namespace engine {
class Text;
class VideoPlayer;
}  // namespace engine

namespace zelto {

class GameManagerTutorial : public ModeManagerBase {
public:
    ZELTO_COMPONENT(GameManagerTutorial)
    static inline engine::Handle<GameManagerTutorial> i;

    std::vector<ObjeRef> baslangiclar;  // start point per section
    int idxTutorial = 0;                // current section
    engine::Handle<engine::VideoPlayer> vp;
    std::string vpYol;                  // content path of the video player's object
    std::vector<std::string> vc;        // video clip per section
    engine::Handle<engine::Text> txtVideo;
    std::string txtVideoYol;
    ObjeRef vidContainer;
    ObjeRef completeContainer;
    engine::Handle<engine::Rigidbody> rb;  // the player's body, taken at every run start

    void Baglantilar();
    void OnTutorialCollusion(int tutorialIdx);
    void ShowTutorialVideo(int tutorialIdx);
    void TutorialComplete();
    void OnBtnCloseClicked();  // the video's close button
    void OnCloseTutorial();    // the completion panel's button

    void Olay_LevelTamamlandi(engine::Object* gonderen, const std::any& veri) override;
    void Olay_OyuncuDustu(engine::Object* gonderen, const std::any& veri) override;
    void baslangicAyarlama() override;
    void SkyBoxAyarla() override;
    void StartGame() override;

    // Engine hooks (main thread): Awake registers the button handlers; the first frame registers
    // `i`, hides both panels, wires, draws the map's scene and starts the first run.
    void Awake() override;
    void Start() override;

protected:
    void YollariCoz() override;

private:
    engine::Rigidbody* Govde();
    void Goster(ObjeRef& panel, bool on);
};

}  // namespace zelto
