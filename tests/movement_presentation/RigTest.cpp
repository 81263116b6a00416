// The presentation rig on the player prefab: it builds quietly, the controller drives its sound,
// and it is built once.
#include "PresentationFixture.h"
#include "movement/presentation/KnifeController.h"
#include "movement/presentation/PlayerAudioControl.h"
#include "movement/presentation/PlayerPresentation.h"
#include "platform/core/Log.h"
#include "platform/media/AudioSource.h"

using namespace prestest;

TEST_F(PresentationFixture, TheRigBuildsWithoutErrorsAndRegistersItsParts) {
    GameScene();
    Frames(30);
    for (const auto& e : engine::Log::Captured())
        EXPECT_NE(e.level, engine::LogLevel::Error) << e.text;
    EXPECT_TRUE(zelto::KnifeController::i);
    EXPECT_TRUE(zelto::PlayerAudioControl::i);
    EXPECT_EQ(zelto::PlayerAudioControl::i->rbc.get(), &controller());
}
