// The first-person arms and the third-person body with its cape and player effects.
#include <cmath>

#include "movement/presentation/ModelParts.h"
#include "movement/presentation/ViewModels.h"

namespace zelto {
using engine::Color;
using engine::GameObject;
using engine::PrimitiveShape;
using engine::Quaternion;
using engine::Vector3;
namespace C = ModelColors;

namespace {

constexpr PrimitiveShape Box = PrimitiveShape::Box;
constexpr PrimitiveShape Cyl = PrimitiveShape::Cylinder;
constexpr PrimitiveShape Capsule = PrimitiveShape::Capsule;
constexpr PrimitiveShape Sphere = PrimitiveShape::Sphere;
constexpr float kPi = engine::Mathf::PI;

// Slot numbers passed with each part's colour. Arms and body count separately, so 0 is the glove
// on the arms and clothes on the body.
constexpr int kGlove = 0, kSleeve = 1;
constexpr int kClothes = 0, kSkin = 1, kShoes = 2;

// The right-hand factor applies first: pitch, then yaw about the parent's vertical. Turn(-14, -13)
// thus raises the forward axis by 14 degrees and then swings it 13 degrees toward -x, inward for
// the right hand.
Quaternion Turn(float pitch, float yaw) {
    return Quaternion::AngleAxis(yaw, Vector3::up()) * Quaternion::AngleAxis(pitch, Vector3::right());
}

// A closed fist around a grip that runs along its z axis.
void Fist(PartBuilder& f, bool right) {
    // Mirrors the x offsets, so one set of numbers serves both hands.
    const float s = right ? 1.0f : -1.0f;
    f.Add("Palm", Box, {0.004f * s, -0.004f, -0.006f}, {0.066f, 0.06f, 0.075f}, Quaternion::identity(), kGlove, C::Skin);
    // Finger centres run from z = -0.03 to 0.03 in steps of 0.02; at 0.018 deep each, they leave
    // gaps of 0.002.
    for (int k = 0; k < 4; ++k)
        f.Add("Finger" + std::to_string(k), Box, {-0.03f * s, -0.018f + 0.0f, -0.03f + 0.02f * k},
              {0.022f, 0.05f, 0.018f}, Quaternion::identity(), kGlove, C::Skin);
    f.Between("Thumb", Box, {-0.018f * s, 0.03f, -0.02f}, {-0.008f * s, 0.034f, 0.03f}, 0.02f, 0.018f, kGlove, C::Skin);
}

// Lays out one arm in the space of its parent group: sleeve from shoulder to wrist, cuff at the
// wrist, fist in a turned group of its own. Pass null for knifeHolder when the hand carries
// nothing.
void Arm(PartBuilder& arms, bool right, Vector3 shoulder, Vector3 wrist, Vector3 fist, Quaternion fistRot,
         GameObject** knifeHolder) {
    const std::string side = right ? "Right" : "Left";
    PartBuilder a = arms.Group();
    a.Between("Sleeve", Capsule, shoulder, wrist, 0.09f, 0.09f, kSleeve, C::Sleeve);
    // The cuff follows the line from wrist to fist, so these two points must differ. It starts
    // 0.01 behind the wrist, overlapping the sleeve's end to hide the joint.
    Vector3 dir = (fist - wrist).normalized();
    a.Between("Cuff", Cyl, wrist - dir * 0.01f, wrist + dir * 0.035f, 0.078f, 0.078f, kGlove, C::Skin);
    PartBuilder f = a.Group(fist, fistRot);
    Fist(f, right);
    // The holder is anchored inside the fist's group, so a knife put there takes on the fist's
    // position and rotation.
    if (knifeHolder) {
        *knifeHolder = f.Anchor("Knife", {0, 0, 0.026f});
    }
}

// One ring of `n` small parts around the vertical at height y.
void Ring(PartBuilder& b, const std::string& name, int n, float radius, float y, Vector3 size, PrimitiveShape shape,
          Color color, float emission, float rise = 0.0f) {
    // Each part sits `rise` higher than the one before, turning the ring into a spiral: ten leaves
    // from -0.8 with a rise of 0.12 end at 0.28.
    for (int k = 0; k < n; ++k) {
        // With n = 8, part 2 gets a quarter turn: it sits on +z with a yaw of 0, so its x side
        // lies along the ring.
        float a = 2.0f * kPi * k / n;
        Vector3 p{radius * std::cos(a), y + rise * k, radius * std::sin(a)};
        // Long side along the ring.
        b.Add(name + std::to_string(k), shape, p, size,
              Quaternion::AngleAxis(90.0f - a * engine::Mathf::Rad2Deg, Vector3::up()), 0, color, emission);
    }
}

// Matches names exactly, and any other name gets the generic glow ring at the end. Heights are
// relative to the body's origin, with the shoe soles at -1.0 and the top of the hair at 0.93.
void Effect(PartBuilder& b, const std::string& name) {
    if (name == "Spark Trail") {
        Ring(b, "Spark", 8, 0.45f, -0.86f, {0.05f, 0.05f, 0.05f}, Sphere, {1.0f, 0.55f, 0.12f, 1}, 0.9f, 0.012f);
    } else if (name == "Frost Breath") {
        Ring(b, "Crystal", 6, 0.75f, 0.3f, {0.07f, 0.11f, 0.07f}, Box, {0.6f, 0.88f, 1.0f, 0.7f}, 0.5f);
    } else if (name == "Leaf Swirl") {
        Ring(b, "Leaf", 10, 0.8f, -0.8f, {0.09f, 0.012f, 0.05f}, Box, {0.32f, 0.72f, 0.2f, 1}, 0.2f, 0.12f);
    } else if (name == "Hop Rings") {
        Ring(b, "RingLow", 14, 0.55f, -0.95f, {0.2f, 0.02f, 0.03f}, Box, {0.35f, 0.9f, 0.95f, 0.8f}, 0.8f);
        Ring(b, "RingHigh", 14, 0.42f, -0.75f, {0.16f, 0.02f, 0.03f}, Box, {0.35f, 0.9f, 0.95f, 0.6f}, 0.8f);
    } else if (name == "Star Dust") {
        Ring(b, "Star", 7, 0.5f, 1.25f, {0.045f, 0.045f, 0.045f}, Sphere, {1.0f, 0.92f, 0.4f, 1}, 1.0f);
    } else {
        // A 32-bit FNV-1a hash of the name, relying on unsigned wraparound, gives an unlisted
        // effect the same colour on every run.
        uint32_t h = 2166136261u;
        for (unsigned char c : name) h = (h ^ c) * 16777619u;
        // The three low bytes become red, green and blue, each mapped to 0.4..1.0 so the glow is
        // never dark: byte 0 gives 0.4, 51 gives 0.52, 255 gives 1.0.
        Color c{0.4f + 0.6f * ((h & 0xff) / 255.0f), 0.4f + 0.6f * (((h >> 8) & 0xff) / 255.0f),
                0.4f + 0.6f * (((h >> 16) & 0xff) / 255.0f), 1};
        Ring(b, "Glow", 6, 0.6f, 0.0f, {0.05f, 0.05f, 0.05f}, Sphere, c, 0.9f, 0.03f);
    }
}

}  // namespace

ArmsRig BuildArms(engine::Transform* camera) {
    ArmsRig rig;
    rig.renderer = NewModel("FpsArms", camera);
    rig.root = &rig.renderer->gameObject();
    PartBuilder arms(&rig.root->transform(), rig.renderer);
    // Only the right arm asks for a knife holder. This call must come before the scaling below,
    // which uses the pointer it fills in.
    Arm(arms, true, {0.37f, -0.5f, 0.06f}, {0.255f, -0.3f, 0.41f}, {0.235f, -0.262f, 0.49f}, Turn(-14, -13),
        &rig.knife);
    Arm(arms, false, {-0.41f, -0.53f, 0.09f}, {-0.3f, -0.36f, 0.4f}, {-0.28f, -0.33f, 0.47f}, Turn(-8, 14), nullptr);
    // The knives are drawn a little larger than life so they read at the edge of the view.
    rig.knife->transform().localScale({1.5f, 1.5f, 1.5f});
    return rig;
}

// Builds body, cape and effects under one root, so moving the root carries them all. Eyes and hair
// share the shoes' slot and colour.
BodyRig BuildBody(engine::Transform* player, const std::vector<std::string>& effectNames) {
    BodyRig rig;
    rig.body = NewModel("TpsModel", player);
    rig.root = &rig.body->gameObject();
    PartBuilder b(&rig.root->transform(), rig.body, true);
    // One pass per side, with s flipping x; negative x is the left, and the eyes at positive z
    // mark the front.
    for (float s : {-1.0f, 1.0f}) {
        const std::string side = s < 0 ? "Left" : "Right";
        b.Add(side + "Leg", Box, {0.12f * s, -0.5f, 0}, {0.17f, 0.86f, 0.2f}, Quaternion::identity(), kClothes, C::Clothes);
        b.Add(side + "Shoe", Box, {0.12f * s, -0.95f, 0.04f}, {0.19f, 0.1f, 0.3f}, Quaternion::identity(), kShoes, C::Shoes);
        b.Between(side + "Arm", Capsule, {0.31f * s, 0.45f, 0}, {0.35f * s, -0.08f, 0.05f}, 0.13f, 0.13f, kClothes,
                  C::Clothes);
        b.Add(side + "Hand", Sphere, {0.35f * s, -0.15f, 0.06f}, {0.12f, 0.12f, 0.12f}, Quaternion::identity(), kSkin,
              C::Skin);
        b.Add(side + "Eye", Sphere, {0.07f * s, 0.77f, 0.165f}, {0.04f, 0.04f, 0.02f}, Quaternion::identity(), kShoes,
              C::Shoes);
    }
    b.Add("Torso", Box, {0, 0.2f, 0}, {0.5f, 0.62f, 0.28f}, Quaternion::identity(), kClothes, C::Clothes);
    b.Between("Neck", Cyl, {0, 0.5f, 0}, {0, 0.6f, 0}, 0.12f, 0.12f, kSkin, C::Skin);
    b.Add("Head", Sphere, {0, 0.74f, 0}, {0.36f, 0.36f, 0.36f}, Quaternion::identity(), kSkin, C::Skin);
    b.Add("Hair", Box, {0, 0.88f, -0.02f}, {0.34f, 0.1f, 0.34f}, Quaternion::identity(), kShoes, C::Shoes);

    // The cape has its own renderer and object, apart from the body's. Its parts are placed
    // relative to the collar, just behind the shoulders.
    rig.capeRenderer = NewModel("Cape", &rig.root->transform(), {0, 0.48f, -0.16f});
    rig.cape = &rig.capeRenderer->gameObject();
    PartBuilder cape(&rig.cape->transform(), rig.capeRenderer, true);
    cape.Add("Collar", Box, {0, 0, 0}, {0.44f, 0.05f, 0.06f}, Quaternion::identity(), 0, C::Cape);
    // The two panels tilt by 8 and 14 degrees so the cape hangs further from the back toward its
    // hem, and they overlap by about 0.03 so no gap shows.
    cape.Add("Upper", Box, {0, -0.26f, -0.03f}, {0.46f, 0.5f, 0.02f}, Quaternion::AngleAxis(8, Vector3::right()), 0,
             C::Cape);
    cape.Add("Lower", Box, {0, -0.69f, -0.11f}, {0.5f, 0.44f, 0.02f}, Quaternion::AngleAxis(14, Vector3::right()), 0,
             C::Cape);

    rig.effects = GameObject::Create("PlayerEffects", &rig.root->transform());
    // Each effect becomes a separate object named after it, so effects can be handled one by one.
    // An empty list leaves just the parent.
    for (const auto& name : effectNames) {
        ModelRenderer* fx = NewModel(name, &rig.effects->transform());
        auto* spin = fx->gameObject().AddComponent<SpinPart>();
        // A full turn takes about 5.1 s (360 / 70).
        spin->degreesPerSecond = 70.0f;
        PartBuilder e(&fx->transform(), fx);
        Effect(e, name);
    }
    return rig;
}

}  // namespace zelto
