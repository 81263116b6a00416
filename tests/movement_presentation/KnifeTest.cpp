// The first-person knife: which model shows for the equipped knife and how the catalogue's
// materials land on it, by model name; the glove on the arms; picture mode; the refresh at game
// start.
#include <cmath>
#include <algorithm>

#include "PresentationFixture.h"
#include "platform/core/Time.h"
#include "economy/InventoryHelpers.h"
#include "economy/ItemBilgi.h"
#include "movement/presentation/KnifeController.h"
#include "movement/presentation/ModelRenderer.h"
#include "platform/core/Log.h"
#include "platform/media/Animator.h"
#include "session/GameManager.h"

using namespace prestest;
using engine::Color;
using engine::GameObject;
using zelto::InventoryHelpers;
using zelto::ItemBilgiData;
using zelto::KnifeController;
using zelto::ModelRenderer;

namespace {

const ItemBilgiData& Kat() { return InventoryHelpers::Katalog(); }

// The first knife index whose model name is `model`.
int KnifeOf(const std::string& model) {
    const auto& base = Kat().IsimlerBase;
    auto it = std::find(base.begin(), base.end(), model);
    return it == base.end() ? -1 : static_cast<int>(it - base.begin());
}

// Looks at direct children only and returns the first that carries a ModelRenderer, or nullptr.
// Calling it on its own result walks one level further down the chain.
ModelRenderer* ChildModel(const ModelRenderer& of) {
    for (auto* ch : of.transform().children())
        if (auto* m = ch->gameObject().GetComponent<ModelRenderer>()) return m;
    return nullptr;
}

int ActiveModels(const KnifeController& k) {
    int n = 0;
    for (const auto& m : k.Modeller)
        if (m && m->activeSelf()) ++n;
    return n;
}

}  // namespace

// shown() dereferences rendBicak, so call it only after a scene has loaded and a knife is on
// display. The reference goes stale in meaning once Yenile() picks another model, so fetch it
// again after each refresh.
class KnifeTest : public PresentationFixture {
protected:
    KnifeController& knife() { return *KnifeController::i; }
    ModelRenderer& shown() { return *knife().rendBicak; }
};

// The material arrays are indexed by knife, not by model, and the model name decides which array
// feeds which slot. Most knives take the handle array first; the names beginning with "spinner"
// swap the first two and add a third slot.
TEST_F(KnifeTest, EachModelNameGetsItsMaterialsInItsOwnSlots) {
    struct Case {
        std::string model;
        // Expected slot colours, from the catalogue arrays at the knife's index.
        std::vector<const std::vector<Color>*> slots;
    } cases[] = {
        {"Skipper", {&Kat().MaterialsSap, &Kat().Materials}},
        {"Warden", {&Kat().MaterialsSap, &Kat().Materials}},
        {"spinner", {&Kat().Materials, &Kat().MaterialsSap, &Kat().MaterialsSpinnerEk}},
        {"spinner orbit", {&Kat().Materials, &Kat().MaterialsSap, &Kat().MaterialsSpinnerEk}},
        // Not "spinner..." (the rule is case-sensitive): painted like any knife.
        {"Hand Spinner", {&Kat().MaterialsSap, &Kat().Materials}},
    };
    GameScene();
    for (const auto& c : cases) {
        const int k = KnifeOf(c.model);
        ASSERT_GE(k, 0) << c.model;
        InventoryHelpers::aktifBicak(k);
        knife().Yenile();
        // Yenile() brings the model and its materials into line with the index stored just above.
        EXPECT_EQ(shown().gameObject().name, c.model);
        EXPECT_EQ(ActiveModels(knife()), 1) << c.model;
        // The slot count is settled first, so the loop cannot ask for a slot that the model does
        // not have.
        ASSERT_EQ(shown().slotCount(), static_cast<int>(c.slots.size())) << c.model;
        for (size_t s = 0; s < c.slots.size(); ++s) {
            EXPECT_EQ(shown().material(static_cast<int>(s)), (*c.slots[s])[static_cast<size_t>(k)])
                << c.model << " slot " << s;
            for (auto* part : shown().PartsOf(static_cast<int>(s)))
                EXPECT_EQ(part->color, (*c.slots[s])[static_cast<size_t>(k)]) << c.model << " part " << part->name();
        }
    }
}

// The butterfly is a chain of three renderers, each a child of the one before, painted handle,
// blade, handle. The three optional renderers are set before Yenile() because that is the call
// that paints them.
TEST_F(KnifeTest, TheButterflyPaintsItsChainOfRenderers) {
    GameScene();
    const int k = KnifeOf("butterfly");
    ASSERT_GE(k, 0);
    // Optional extra renderers of the butterfly's parts.
    GameObject* extras = GameObject::Create("Extras");
    auto* left = extras->AddComponent<ModelRenderer>();
    auto* right = extras->AddComponent<ModelRenderer>();
    auto* blade = extras->AddComponent<ModelRenderer>();
    for (auto* r : {left, right, blade}) {
        auto* part = GameObject::Create("Part", &extras->transform())->AddComponent<engine::MeshRenderer>();
        r->AddPart(part, 0);
    }
    knife().butterflyLeftMR = left;
    knife().butterflyRightMR = right;
    knife().butterflyBladeMR = blade;

    InventoryHelpers::aktifBicak(k);
    knife().Yenile();
    ModelRenderer& root = shown();
    ASSERT_EQ(root.gameObject().name, "butterfly");
    ModelRenderer* child = ChildModel(root);
    ASSERT_NE(child, nullptr);
    ModelRenderer* grandchild = ChildModel(*child);
    ASSERT_NE(grandchild, nullptr);
    const Color sap = Kat().MaterialsSap[k], bladeMat = Kat().Materials[k];
    // With equal colours a swap of handle and blade would pass unnoticed.
    ASSERT_FALSE(sap == bladeMat) << "the fixture needs two different materials";
    EXPECT_EQ(root.material(0), sap);
    EXPECT_EQ(child->material(0), bladeMat);
    EXPECT_EQ(grandchild->material(0), sap);
    EXPECT_EQ(left->material(0), sap);
    EXPECT_EQ(right->material(0), sap);
    EXPECT_EQ(blade->material(0), bladeMat);
}

TEST_F(KnifeTest, AKnifeOfTheGloveModelTakesTheGlovePathTable) {
    // A small catalogue whose knife 1 is drawn with the glove model.
    ItemBilgiData d;
    d.IsimlerBaseTekil = {"Skipper", "eldiven"};
    d.IsimlerBase = {"Skipper", "eldiven"};
    // Each table gets colours of its own, so the result shows which one was read. Knife 1 should
    // go through the path "g/one" to {0.4, 0.5, 0.6}; the plain material table would have given
    // green.
    d.Materials = {Color{1, 0, 0}, Color{0, 1, 0}};
    d.MaterialsSap = {Color{0, 0, 1}, Color{1, 1, 0}};
    d.MaterialsSpinnerEk = {Color{0, 1, 1}, Color{1, 0, 1}};
    d.MaterialPathEldivenler = {"g/zero", "g/one"};
    d.MaterialLibrary = {{"g/zero", Color{0.1f, 0.2f, 0.3f}}, {"g/one", Color{0.4f, 0.5f, 0.6f}}};
    GameScene();
    GameObject* holder = GameObject::Create("Katalog");
    auto* kat = holder->AddComponent<zelto::ItemBilgi>(d);
    // A second controller over the small catalogue, with its own models.
    GameObject* armsGo = GameObject::Create("Arms2");
    auto* k2 = armsGo->AddComponent<KnifeController>();
    k2->ItemBilgi = kat;
    // One frame lets the new controller start and build its models, one for each of the two names
    // in IsimlerBaseTekil.
    Frames(1);
    ASSERT_EQ(k2->Modeller.size(), 2u);

    InventoryHelpers::aktifBicak(1);
    k2->Yenile();
    ModelRenderer* r = k2->rendBicak.get();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->gameObject().name, "eldiven");
    EXPECT_EQ(r->slotCount(), 1);
    EXPECT_EQ(r->material(0), (Color{0.4f, 0.5f, 0.6f})) << "glove path table at the knife's index";
    // This controller was given no animator. It says so in the log and still shows and paints the
    // knife.
    EXPECT_TRUE(engine::Log::Contains("PlayerAnimator null"));
}

// In picture mode the model comes from knifePicsModelId and the material from materyal_index,
// whatever knife is equipped. The animator must be idle beforehand, or a leftover draw motion
// would look like a new one.
TEST_F(KnifeTest, PictureModeForcesModelAndMaterialAndFiresNoMotion) {
    GameScene();
    const int eldiven = Kat().ModelIdGetir("eldiven");
    ASSERT_GE(eldiven, 0);
    engine::Animator* anim = knife().PlayerAnimator.get();
    ASSERT_NE(anim, nullptr);
    Frames(40);  // the draw motion of the start is over
    ASSERT_EQ(anim->GetCurrentStateInfo().name, "Idle");

    knife().knifePicsModelId = eldiven;
    knife().bicakResimMode = true;
    knife().materyal_index = 3;
    knife().Yenile();
    EXPECT_EQ(shown().gameObject().name, "eldiven");
    EXPECT_EQ(shown().material(0), *Kat().MaterialYukle(Kat().MaterialPathEldivenler[3]));
    Frames(1);
    EXPECT_EQ(anim->GetCurrentStateInfo().name, "Idle") << "no draw trigger in picture mode";
}

TEST_F(KnifeTest, ShowingAKnifeFiresTheTriggerOfItsModel) {
    GameScene();
    // Waits 0.8 s for the opening draw motion to finish, so that the "Draw" state seen below comes
    // from this refresh.
    Frames(40);
    engine::Animator* anim = knife().PlayerAnimator.get();
    InventoryHelpers::aktifBicak(KnifeOf("Needle"));
    knife().Yenile();
    EXPECT_TRUE(anim->IsTriggerSet("Needle"));
    // The trigger is only set by Yenile(); the animator uses it up on the next frame, as it enters
    // "Draw".
    Frames(1);
    EXPECT_EQ(anim->GetCurrentStateInfo().name, "Draw");
    EXPECT_FALSE(anim->IsTriggerSet("Needle"));
}

// The same glove stays equipped through both loads, so the scene name alone accounts for the
// different result.
TEST_F(KnifeTest, TheGloveGoesOnTheArmsOnlyInTheGameScene) {
    InventoryHelpers::aktifEldiven(2);
    const Color glove = *Kat().MaterialYukle(Kat().MaterialPathEldivenler[2]);
    GameScene("game2");
    ASSERT_TRUE(knife().PlayerMeshRenderer);
    EXPECT_EQ(knife().PlayerMeshRenderer->material(0), glove);
    for (auto* part : knife().PlayerMeshRenderer->PartsOf(0)) EXPECT_EQ(part->color, glove);

    GameScene("kutu");
    EXPECT_FALSE(knife().PlayerMeshRenderer->material(0) == glove) << "other scenes keep the bare hands";
}

TEST_F(KnifeTest, AForcedModelIndexFromZeroUpReplacesTheKnifesModel) {
    InventoryHelpers::aktifBicak(KnifeOf("Crescent"));
    GameScene();
    // If Crescent were model 0, forcing index 0 would change nothing and the test would prove
    // nothing.
    ASSERT_NE(Kat().ModelIdGetir("Crescent"), 0);
    // Zero is a real model index here, so a test for "not zero" would lose the first model.
    // Negative values such as -1 switch the forcing off.
    knife().knifePicsModelId = 0;
    knife().Yenile();
    EXPECT_EQ(shown().gameObject().name, Kat().IsimlerBaseTekil[0]);
    EXPECT_EQ(ActiveModels(knife()), 1) << "every other model hidden";
    knife().knifePicsModelId = -1;
    knife().Yenile();
    EXPECT_EQ(shown().gameObject().name, "Crescent");
}

TEST_F(KnifeTest, TheSessionRefreshShowsTheNewlyEquippedKnife) {
    InventoryHelpers::aktifBicak(KnifeOf("Skipper"));
    GameScene();
    EXPECT_EQ(shown().gameObject().name, "Skipper");
    InventoryHelpers::aktifBicak(KnifeOf("Crescent"));
    // The link is a callable that can be empty, so it is checked before the call. Yenile() is not
    // called here: the link alone has to bring the new knife up.
    ASSERT_TRUE(zelto::GameManager::Links().refreshKnife);
    zelto::GameManager::Links().refreshKnife();
    EXPECT_EQ(shown().gameObject().name, "Crescent");
    EXPECT_EQ(ActiveModels(knife()), 1);
}

TEST_F(KnifeTest, AnUnknownKnifeOrModelChangesNothing) {
    InventoryHelpers::aktifBicak(KnifeOf("Warden"));
    GameScene();
    ASSERT_EQ(shown().gameObject().name, "Warden");
    // Slot 1 of this model holds the blade material, so the later comparison shows that the paint
    // survived as well as the model.
    const Color before = shown().material(1);

    // Clears messages from loading the scene, so that the ones found below come from the refreshes
    // that follow.
    engine::Log::ClearCaptured();
    InventoryHelpers::aktifBicak(5000);
    knife().Yenile();
    EXPECT_EQ(shown().gameObject().name, "Warden");
    EXPECT_EQ(ActiveModels(knife()), 1);
    EXPECT_TRUE(engine::Log::Contains("is not in the catalogue"));

    // The stored knife is still 5000 here, so both the knife and the forced model are unknown in
    // this second refresh.
    knife().knifePicsModelId = 999;
    knife().Yenile();
    EXPECT_EQ(shown().gameObject().name, "Warden");
    EXPECT_EQ(shown().material(1), before);
    EXPECT_TRUE(engine::Log::Contains("no model 999"));
}

TEST_F(KnifeTest, TheArmsGetANewRandomMotionValueEveryTwoSeconds) {
    GameScene();
    engine::Animator* anim = knife().PlayerAnimator.get();
    std::vector<int> seen;
    for (int k = 0; k < 12; ++k) {
        Frames(100);  // 2 s
        const int v = anim->GetInteger("randomanim");
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 100);
        seen.push_back(v);
    }
    std::sort(seen.begin(), seen.end());
    // unique() only drops neighbours that are equal, which is why the list is sorted first. Draws
    // can repeat by chance, so five different values out of twelve are enough.
    EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 4) << "a new draw each time";
}

TEST_F(KnifeTest, TheRandomMotionValueIsDrawnFromZeroTo99At01SecondsAndEveryTwoAfter) {
    GameScene();
    engine::Animator* anim = knife().PlayerAnimator.get();
    const float t0 = engine::Time::time();
    std::vector<float> changes;
    int last = anim->GetInteger("randomanim"), top = 0;
    for (int k = 0; k < 510; ++k) {  // 10.2 s
        Frames(1);
        const int v = anim->GetInteger("randomanim");
        // Only changes can be seen: two equal draws in a row leave no trace. The test therefore
        // asks that each change falls on the two-second grid, not that each grid point has a
        // change.
        if (v != last) changes.push_back(engine::Time::time() - t0);
        if (!changes.empty()) top = std::max(top, v);  // the animator's own start value is 50
        last = v;
    }
    // Draws at 0.1, 2.1, 4.1, 6.1, 8.1 and 10.1 s fit into the 10.2 s, so four changes leave room
    // for two repeats.
    ASSERT_GE(changes.size(), 4u);
    EXPECT_NEAR(changes[0], 0.1f, 0.03f);
    for (float c : changes) {
        const float sinceFirst = c - 0.1f;
        // The distance to the nearest multiple of two seconds, in units of two seconds: a change
        // at 4.12 s gives 2.01, which is 0.01 off. The tolerance of 0.02 is thus 0.04 s, or two
        // frames.
        EXPECT_NEAR(sinceFirst / 2.0f, std::round(sinceFirst / 2.0f), 0.02f) << "a change at " << c << " s";
    }
    // Draws limited to 0..9 would meet the timing checks but fail here.
    EXPECT_GE(top, 10) << "draws reach beyond a tenth of the range";
}
