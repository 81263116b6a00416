/*
 * Leads the player through the tutorial's sections, pausing at checkpoints for a video.
 * OnTutorialCollusion is the centre: it freezes the player, moves the respawn section and opens
 * either the video or the completion panel. The panels' buttons come back through the handlers
 * registered in Awake, and closing the video undoes the freeze. idxTutorial is the shared state,
 * written by checkpoints and read by StartGame and baslangicAyarlama to pick the start point.
 */
#include "session/modes/GameManagerTutorial.h"

#include "level/objects/LevelObjectLinks.h"
#include "movement/ControlTypesManager.h"
#include "movement/SceneRefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/media/VideoPlayer.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "session/GameManager.h"
#include "shared/GameState.h"
#include "session/modes/TutorialCollusion.h"

namespace zelto {
using engine::Log;

namespace {
std::string HaritaSahnesi() {
    auto it = GameState::ParkourSceneNames.find(GameState::ParkourMap);
    return it != GameState::ParkourSceneNames.end() ? it->second : std::string();
}
}  // namespace

void GameManagerTutorial::Awake() {
    // The handlers are registered by name with this object as their owner, and the lambdas capture
    // it.
    engine::UI::RegisterHandler("OnBtnCloseClicked", std::function<void()>([this] { OnBtnCloseClicked(); }), this);
    engine::UI::RegisterHandler("OnCloseTutorial", std::function<void()>([this] { OnCloseTutorial(); }), this);
    ModeManagerBase::Awake();
}

void GameManagerTutorial::YollariCoz() {
    Coz("baslangiclar", baslangiclar);
    Coz("vidContainer", vidContainer);
    Coz("completeContainer", completeContainer);
    if (!vpYol.empty()) {
        vp = ResolveComponent<engine::VideoPlayer>(*this, vpYol);
        if (!vp) Log::Error("GameManagerTutorial: vp '" + vpYol + "' has no VideoPlayer");
    }
    // Fallbacks for a missing or unresolved path: first this object's children, then those of the
    // video panel. The second search needs vidContainer, which is why the panels are resolved
    // above.
    if (!vp) vp = GetComponentInChildren<engine::VideoPlayer>(true);
    if (!vp && vidContainer) vp = vidContainer.get()->GetComponentInChildren<engine::VideoPlayer>(true);
    if (!txtVideoYol.empty()) {
        txtVideo = ResolveComponent<engine::Text>(*this, txtVideoYol);
        if (!txtVideo) Log::Error("GameManagerTutorial: txtVideo '" + txtVideoYol + "' has no Text");
    }
    if (!vp) Log::Error("GameManagerTutorial: no video player, the section videos cannot be shown");
}

void GameManagerTutorial::Start() {
    // Set before the early return, so the instance is registered even when the rest of Start is
    // skipped.
    i = this;
    if (Yeniden()) return;
    Goster(vidContainer, false);
    Goster(completeContainer, false);
    Baglantilar();
    // Comes before StartGame, so the map's scene is selected for drawing before the player is
    // placed.
    HaritaSahnesiniEtkinlestir(HaritaSahnesi());
    StartGame();
}

void GameManagerTutorial::Baglantilar() { Baglan("GamaManagerParkour couldn't find global GameManager"); }

void GameManagerTutorial::Goster(ObjeRef& panel, bool on) {
    if (engine::GameObject* go = panel.get()) go->SetActive(on);
}

engine::Rigidbody* GameManagerTutorial::Govde() {
    // Looks the body up again only when the stored handle is empty, so a checkpoint or the close
    // button works even if no run start has filled it.
    if (!rb) rb = OyuncuGovdesi();
    return rb.get();
}

void GameManagerTutorial::StartGame() {
    GameManager* g = Oturum("no run starts");
    if (!g) return;
    // Taken afresh at each run start, because Govde would otherwise go on using the body from an
    // earlier run.
    rb = LocalPlayerBody();
    if (!rb) rb = OyuncuGovdesi();
    const size_t k = static_cast<size_t>(idxTutorial);
    // The sign test comes first because a negative section cast to size_t turns into a huge
    // number; k indexes the list only after both tests pass.
    if (idxTutorial < 0 || k >= baslangiclar.size() ||
        !Yerlestir(baslangiclar[k], "baslangiclar[" + std::to_string(idxTutorial) + "]")) {
        Log::Error("GameManagerTutorial: no start point for section " + std::to_string(idxTutorial) + ", no run starts");
        return;
    }
    g->StartGame();
}

void GameManagerTutorial::baslangicAyarlama() {
    const size_t k = static_cast<size_t>(idxTutorial);
    if (idxTutorial < 0 || k >= baslangiclar.size()) {
        Log::Error("GameManagerTutorial: no start point for section " + std::to_string(idxTutorial));
        return;
    }
    Yerlestir(baslangiclar[k], "baslangiclar[" + std::to_string(idxTutorial) + "]");
}

void GameManagerTutorial::SkyBoxAyarla() { HaritaSahnesiniEtkinlestir(HaritaSahnesi()); }

// Takes a section index, or -1 for the finish. With three videos and three start points, index 2
// freezes the player, makes section 2 the respawn point and plays its video. Index 5 only logs
// errors and leaves the player free, and -1 freezes the player and opens the completion panel.
void GameManagerTutorial::OnTutorialCollusion(int idx) {
    const bool bitis = idx == -1;
    const bool videoVar = idx >= 0 && static_cast<size_t>(idx) < vc.size();
    if (!bitis && !videoVar) {
        // Freezing the player without a video (and its close button) would hold it for good.
        Log::Error("GameManagerTutorial: checkpoint " + std::to_string(idx) + " has no video, please report to dravik");
    } else {
        // Both holds are needed: the controls stop taking input and the kinematic body stops
        // moving. OnBtnCloseClicked releases the two together, so a change here must be matched
        // there.
        if (ControlTypesManager* c = ControlTypesManager::i.get()) c->DisableAll();
        if (engine::Rigidbody* body = Govde()) body->isKinematic(true);
    }
    if (bitis) {
        TutorialComplete();
    } else {
        // Respawn point and video are checked separately, so a checkpoint with a start point but
        // no video still moves the respawn section.
        if (idx >= 0 && static_cast<size_t>(idx) < baslangiclar.size()) idxTutorial = idx;
        else Log::Error("GameManagerTutorial: checkpoint " + std::to_string(idx) +
                        " has no start point; falls respawn at section " + std::to_string(idxTutorial));
        if (videoVar) ShowTutorialVideo(idx);
    }
    Log::Warning("TutorialCollusion OnCollisionEnter " + std::to_string(idx));
}

void GameManagerTutorial::ShowTutorialVideo(int idx) {
    Goster(vidContainer, true);
    if (engine::Text* t = txtVideo.get()) t->text("Tutorial " + std::to_string(idx));
    if (idx < 0 || static_cast<size_t>(idx) >= vc.size()) {
        Log::Error("GameManagerTutorial: no video for section " + std::to_string(idx));
        return;
    }
    // Without a video player the panel is still open, so its close button can release the player.
    if (engine::VideoPlayer* v = vp.get()) {
        v->clip(vc[static_cast<size_t>(idx)]);
        v->Play();
    }
}

void GameManagerTutorial::TutorialComplete() {
    Log::Warning("TutorialComplete");
    Goster(completeContainer, true);
}

void GameManagerTutorial::OnBtnCloseClicked() {
    Log::Warning("OnBtnCloseClicked");
    if (engine::VideoPlayer* v = vp.get()) v->Stop();
    Goster(vidContainer, false);
    // Reverses the freeze from OnTutorialCollusion; without it the player could not move after the
    // video.
    if (engine::Rigidbody* body = Govde()) body->isKinematic(false);
    if (ControlTypesManager* c = ControlTypesManager::i.get()) c->Reload();
}

void GameManagerTutorial::OnCloseTutorial() {
    Goster(completeContainer, false);
    // The player is still frozen from the finish checkpoint and is not released here, since the
    // scene is being left.
    engine::SceneManager::LoadScene(std::string(GameState::MainMenuSceneName));
}

void GameManagerTutorial::Olay_OyuncuDustu(engine::Object* gonderen, const std::any& veri) {
    // Emptied before the GameManager handles the fall, so the respawn begins with no remembered
    // checkpoint.
    TutorialCollusion::LastTrigger.reset();
    if (GameManager* g = gm.get()) g->Olay_OyuncuDustu(gonderen, veri);
}

void GameManagerTutorial::Olay_LevelTamamlandi(engine::Object* gonderen, const std::any& veri) {
    if (GameManager* g = gm.get()) g->Olay_LevelTamamlandi(gonderen, veri);
    // Uses this class's handler rather than the GameManager's directly, so LastTrigger is emptied
    // after a completion too.
    Olay_OyuncuDustu(nullptr, {});
}

}  // namespace zelto
