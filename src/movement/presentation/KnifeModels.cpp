// The knife models, one shape per model name of the catalogue.
#include <algorithm>
#include <cmath>
#include <functional>

#include "movement/presentation/ModelParts.h"
#include "movement/presentation/ViewModels.h"

namespace zelto {
using engine::GameObject;
using engine::PrimitiveShape;
using engine::Quaternion;
using engine::Vector3;
namespace C = ModelColors;

namespace {

constexpr PrimitiveShape Box = PrimitiveShape::Box;
constexpr PrimitiveShape Wedge = PrimitiveShape::Wedge;
constexpr PrimitiveShape Cyl = PrimitiveShape::Cylinder;
constexpr PrimitiveShape Sphere = PrimitiveShape::Sphere;

// Slots of an ordinary knife: handle and blade.
constexpr int kHandle = 0, kBlade = 1;

// A positive angle tips +z downward: Hare Fang uses -14 to lift its point, Crescent 14 to curve
// down.
Quaternion Pitch(float deg) { return Quaternion::AngleAxis(deg, Vector3::right()); }
Quaternion FacingZ() { return Pitch(90.0f); }  // a cylinder's axis turned onto z

struct KnifeDims {
    float handleLen = 0.11f, handleD = 0.026f;
    float guardH = 0.0f;  // 0: no guard
    float bladeLen = 0.15f, bladeH = 0.032f, bladeT = 0.006f, tipLen = 0.045f;
};

void Handle(PartBuilder& b, const KnifeDims& d) {
    b.Between("Handle", Cyl, {0, 0, -d.handleLen}, {0, 0, 0.012f}, d.handleD, d.handleD, kHandle, C::Handle);
    b.Add("Pommel", Sphere, {0, 0, -d.handleLen}, {d.handleD * 1.15f, d.handleD * 1.15f, d.handleD * 1.15f},
          Quaternion::identity(), kHandle, C::Handle);
    // The guard spans z 0.009 to 0.019, covering the seam between the handle's end at 0.012 and
    // the blade's start at 0.018.
    if (d.guardH > 0)
        b.Add("Guard", Box, {0, 0, 0.014f}, {d.handleD * 1.1f, d.guardH, 0.01f}, Quaternion::identity(), kHandle,
              C::Handle);
}

// A straight blade from z0 with a clipped point: the spine slopes down to the edge line.
void Blade(PartBuilder& b, const KnifeDims& d, float z0 = 0.018f, int slot = kBlade) {
    // The floor keeps a body even when the tip is as long as the whole blade; the result is then
    // longer than bladeLen.
    float body = std::max(0.01f, d.bladeLen - d.tipLen);
    // Boxes are placed by their centre. With the defaults the body runs from z 0.018 to 0.123 and
    // the tip from there to 0.168.
    b.Add("Blade", Box, {0, 0, z0 + body / 2}, {d.bladeT, d.bladeH, body}, Quaternion::identity(), slot, C::Blade);
    // A tipLen of 0 leaves a flat end, which Hare Fang and Lantern Hook use to join a second,
    // tilted section.
    if (d.tipLen > 0)
        b.Add("Tip", Wedge, {0, 0, z0 + body + d.tipLen / 2}, {d.bladeT, d.bladeH, d.tipLen},
              Quaternion::AngleAxis(180, Vector3::up()), slot, C::Blade);
}

void Generic(PartBuilder& b, const KnifeDims& d) {
    Handle(b, d);
    Blade(b, d);
}

// Proportions for a model name nobody drew: stable for the name, within sensible bounds.
KnifeDims FromName(const std::string& name) {
    // An FNV-1a hash; unsigned overflow wraps by definition, so a name gets the same shape on
    // every run and platform, which std::hash does not promise.
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    // Takes one byte of the hash as 0..1, so each proportion draws on its own bits: a byte of 51
    // gives 0.2 and, for bladeLen, 0.14.
    auto frac = [&](int shift) { return static_cast<float>((h >> shift) & 0xff) / 255.0f; };
    KnifeDims d;
    d.bladeLen = 0.12f + 0.1f * frac(0);
    d.bladeH = 0.026f + 0.02f * frac(8);
    // At most 0.06, well under the shortest blade of 0.12, so the body never falls to Blade's
    // minimum.
    d.tipLen = 0.03f + 0.03f * frac(16);
    d.guardH = frac(24) > 0.5f ? 0.045f : 0.0f;
    return d;
}

void HareFang(PartBuilder& b) {
    KnifeDims d;
    d.bladeLen = 0.09f;
    d.tipLen = 0;
    d.bladeH = 0.034f;
    Generic(b, d);
    // The front of the blade lifts like a fang.
    PartBuilder front = b.Group({0, 0, 0.018f + 0.09f}, Pitch(-14));
    // Copying d keeps height and thickness equal on both sides of the joint at z 0.108; z0 is 0
    // because the group already sits there.
    KnifeDims f = d;
    f.bladeLen = 0.085f;
    f.tipLen = 0.045f;
    Blade(front, f, 0.0f);
}

void HopCleaver(PartBuilder& b) {
    KnifeDims d;
    d.handleLen = 0.1f;
    d.handleD = 0.028f;
    Handle(b, d);
    // The slab reaches from y -0.0595 to 0.0155, so most of it hangs below the handle.
    b.Add("Blade", Box, {0, -0.022f, 0.095f}, {0.007f, 0.075f, 0.16f}, Quaternion::identity(), kBlade, C::Blade);
    // Nothing is cut out: a handle-coloured disc, 0.009 long against the blade's 0.007 thickness,
    // shows on both faces as a hole.
    b.Add("Hole", Cyl, {0, 0.0f, 0.15f}, {0.016f, 0.009f, 0.016f}, Quaternion::AngleAxis(90, Vector3::forward()),
          kHandle, C::Handle);
}

void Ridgeback(PartBuilder& b) {
    KnifeDims d;
    d.handleLen = 0.12f;
    d.guardH = 0.05f;
    d.bladeLen = 0.2f;
    d.bladeH = 0.04f;
    d.tipLen = 0.055f;
    Generic(b, d);
    // The teeth rest on the spine at y 0.02 and are centred from z 0.04 to 0.13, short of the
    // body's end at 0.163, where the tip begins to slope away.
    for (int k = 0; k < 6; ++k)
        b.Add("Tooth" + std::to_string(k), Wedge, {0, d.bladeH / 2 + 0.006f, 0.04f + 0.018f * k},
              {d.bladeT, 0.012f, 0.016f}, Quaternion::identity(), kBlade, C::Blade);
}

void WarrenTanto(PartBuilder& b) {
    KnifeDims d;
    d.handleLen = 0.13f;
    d.bladeLen = 0.2f;
    d.bladeH = 0.03f;
    d.tipLen = 0.028f;
    Generic(b, d);
    // Bands 12 percent wider than the grip, so they stand out from it; the last ends at z -0.1,
    // within the 0.13 handle.
    for (int k = 0; k < 3; ++k)
        b.Between("Wrap" + std::to_string(k), Cyl, {0, 0, -0.03f - 0.035f * k}, {0, 0, -0.018f - 0.035f * k},
                  d.handleD * 1.12f, d.handleD * 1.12f, kHandle, C::Handle);
    b.Add("Tsuba", Cyl, {0, 0, 0.014f}, {0.052f, 0.006f, 0.052f}, FacingZ(), kHandle, C::Handle);
}

void Crescent(PartBuilder& b) {
    KnifeDims d;
    d.handleLen = 0.1f;
    Handle(b, d);
    // The blade curves down in short segments, each bent a little more.
    PartBuilder seg = b.Group({0, 0, 0.016f});
    for (int k = 0; k < 5; ++k) {
        float len = 0.03f;
        // The blade narrows from 0.03 at the first segment to 0.014 at the point.
        float h = 0.03f - 0.004f * k;
        if (k < 4)
            seg.Add("Segment" + std::to_string(k), Box, {0, 0, len / 2}, {0.006f, h, len}, Quaternion::identity(),
                    kBlade, C::Blade);
        else
            seg.Add("Point", Wedge, {0, 0, len / 2}, {0.006f, h, len}, Quaternion::AngleAxis(180, Vector3::up()),
                    kBlade, C::Blade);
        // Each group is nested in the one before, so the turns add up: the second segment is at 14
        // degrees and the point at 56.
        seg = seg.Group({0, 0, len}, Pitch(14));
    }
    // Finger ring behind the handle.
    const float r = 0.022f, zc = -d.handleLen - r - 0.006f;
    for (int k = 0; k < 10; ++k) {
        float a = 2.0f * engine::Mathf::PI * k / 10.0f;
        // The pitch sets each box's long side along the circle: at a = 0 it stands upright, at the
        // top it lies along z. The boxes are 0.016 long and about 0.0136 apart, so they overlap
        // into a closed ring.
        b.Add("Ring" + std::to_string(k), Box, {0, r * std::sin(a), zc + r * std::cos(a)}, {0.008f, 0.006f, 0.016f},
              Pitch(-a * engine::Mathf::Rad2Deg + 90.0f), kHandle, C::Handle);
    }
}

void Needle(PartBuilder& b) {
    KnifeDims d;
    d.handleLen = 0.11f;
    d.handleD = 0.022f;
    Handle(b, d);
    b.Add("Cross", Box, {0, 0, 0.014f}, {0.012f, 0.06f, 0.008f}, Quaternion::identity(), kHandle, C::Handle);
    // A round spike in two steps, 0.011 wide and then 0.005, both in the blade slot so they are
    // painted together.
    b.Between("Blade", Cyl, {0, 0, 0.018f}, {0, 0, 0.17f}, 0.011f, 0.011f, kBlade, C::Blade);
    b.Between("Point", Cyl, {0, 0, 0.17f}, {0, 0, 0.225f}, 0.005f, 0.005f, kBlade, C::Blade);
}

void Warden(PartBuilder& b) {
    KnifeDims d;
    d.handleLen = 0.12f;
    d.handleD = 0.028f;
    d.guardH = 0.07f;
    d.bladeLen = 0.24f;
    d.bladeH = 0.04f;
    d.tipLen = 0.065f;
    Generic(b, d);
    // The ring spans y 0.029 to 0.051 and so overlaps the guard's top at 0.035.
    b.Add("MuzzleRing", Cyl, {0, 0.04f, 0.014f}, {0.022f, 0.012f, 0.022f}, FacingZ(), kHandle, C::Handle);
}

void Glider(PartBuilder& b) {
    KnifeDims d;
    d.bladeLen = 0.18f;
    d.bladeH = 0.036f;
    d.tipLen = 0.05f;
    Generic(b, d);
    // Its base rests on the spine at y 0.018, on the straight part of the blade.
    b.Add("Hook", Wedge, {0, d.bladeH / 2 + 0.007f, 0.11f}, {d.bladeT, 0.014f, 0.03f}, Quaternion::identity(),
          kBlade, C::Blade);
}

void LanternHook(PartBuilder& b) {
    KnifeDims d;
    d.bladeLen = 0.11f;
    d.tipLen = 0;
    Generic(b, d);
    // A lanyard loop hangs from the pommel.
    const float r = 0.014f, zc = -d.handleLen - 0.012f;
    for (int k = 0; k < 6; ++k) {
        float a = 2.0f * engine::Mathf::PI * k / 6.0f;
        b.Add("Loop" + std::to_string(k), Box, {0, -0.012f + r * std::sin(a), zc + r * std::cos(a)},
              {0.005f, 0.005f, 0.016f}, Pitch(-a * engine::Mathf::Rad2Deg + 90.0f), kHandle, C::Handle);
    }
    // Starts where the flat-ended blade stops, z 0.128, and bends down 38 degrees.
    PartBuilder hook = b.Group({0, 0, 0.018f + 0.11f}, Pitch(38));
    KnifeDims h = d;
    h.bladeLen = 0.06f;
    h.tipLen = 0.035f;
    Blade(hook, h, 0.0f);
}

// The butterfly knife's parts hang in a chain the materials follow: the model's own renderer is
// one handle half, its first child the blade, that child's first child the other half.
void Butterfly(GameObject& root) {
    // This nesting is what KnifeController::MaterialUygula walks through first children; another
    // model placed ahead of either would be painted instead.
    ModelRenderer* blade = NewModel("Blade", &root.transform());
    ModelRenderer* half2 = NewModel("Handle2", &blade->transform());
    PartBuilder a(&root.transform(), root.GetComponent<ModelRenderer>());
    PartBuilder bl(&blade->transform(), blade);
    PartBuilder b2(&half2->transform(), half2);
    // The halves leave a gap of 0.008 between their inner faces, room for the 0.004 thick blade.
    // Every part uses slot 0 because each half and the blade has a renderer of its own.
    for (auto [pb, x] : {std::pair{&a, 0.0095f}, std::pair{&b2, -0.0095f}}) {
        pb->Add("Half", Box, {x, 0, -0.06f}, {0.011f, 0.022f, 0.125f}, Quaternion::identity(), 0, C::Handle);
        pb->Add("Latch", Cyl, {x, 0, -0.118f}, {0.014f, 0.012f, 0.014f}, Quaternion::AngleAxis(90, Vector3::forward()),
                0, C::Handle);
    }
    a.Add("Pin", Cyl, {0, 0, 0.0f}, {0.01f, 0.034f, 0.01f}, Quaternion::AngleAxis(90, Vector3::forward()), 0,
          C::Handle);
    KnifeDims d;
    d.bladeLen = 0.14f;
    d.bladeH = 0.028f;
    d.bladeT = 0.004f;
    d.tipLen = 0.05f;
    Blade(bl, d, 0.004f, 0);
}

// Spinner slots: 0 the body (blade material), 1 the hub (handle material), 2 the weights (extra).
void Spinner(PartBuilder& b, bool orbit) {
    // Held between thumb and finger, in front of the fist.
    PartBuilder rotor = b.Child("Rotor", {0, 0.025f, 0.075f});
    // The spin sits on the Rotor child, so the model's root keeps its pose while hub, arms and
    // weights turn together, 1.5 turns a second.
    auto* spin = rotor.target()->gameObject().AddComponent<SpinPart>();
    spin->axis = Vector3::forward();
    spin->degreesPerSecond = 540.0f;
    rotor.Add("Hub", Cyl, {}, {0.045f, 0.014f, 0.045f}, FacingZ(), 1, C::Handle);
    rotor.Add("Cap", Cyl, {0, 0, -0.009f}, {0.026f, 0.006f, 0.026f}, FacingZ(), 2, C::Extra);
    const int arms = orbit ? 2 : 3;
    const float reach = orbit ? 0.068f : 0.056f;
    for (int k = 0; k < arms; ++k) {
        // Starting at a quarter turn points the first arm straight up: three arms stand at 90, 210
        // and 330 degrees, two at 90 and 270.
        float a = engine::Mathf::PI / 2 + 2.0f * engine::Mathf::PI * k / arms;
        Vector3 dir{std::cos(a), std::sin(a), 0};
        // Arms start at 0.01 from the centre, inside the hub's 0.0225 radius, so no gap shows.
        rotor.Between("Arm" + std::to_string(k), Box, dir * 0.01f, dir * reach, 0.008f, 0.03f, 0, C::Blade);
        if (orbit)
            rotor.Add("Weight" + std::to_string(k), Sphere, dir * reach, {0.026f, 0.026f, 0.02f},
                      Quaternion::identity(), 2, C::Extra);
        else
            rotor.Add("Weight" + std::to_string(k), Cyl, dir * reach, {0.036f, 0.012f, 0.036f}, FacingZ(), 2,
                      C::Extra);
    }
    if (orbit)
        for (int k = 0; k < 16; ++k) {
            // Sixteen boxes 0.034 long, about 0.030 apart, overlap into a rim; the added 90
            // degrees lays each along the circle. The weights reach out to 0.081 and so meet the
            // rim at 0.078.
            float a = 2.0f * engine::Mathf::PI * k / 16.0f;
            Vector3 p{0.078f * std::cos(a), 0.078f * std::sin(a), 0};
            rotor.Add("Ring" + std::to_string(k), Box, p, {0.034f, 0.008f, 0.008f},
                      Quaternion::AngleAxis(a * engine::Mathf::Rad2Deg + 90.0f, Vector3::forward()), 0, C::Blade);
        }
}

// A four-lobed spinner painted as an ordinary knife: hub and caps the handle, lobes the blade.
void HandSpinner(PartBuilder& b) {
    PartBuilder rotor = b.Child("Rotor", {0, 0.025f, 0.07f});
    // The name "Hand Spinner" lacks the lowercase "spinner" prefix, so MaterialUygula paints it as
    // an ordinary knife; the slots here must stay kHandle and kBlade.
    auto* spin = rotor.target()->gameObject().AddComponent<SpinPart>();
    spin->axis = Vector3::forward();
    spin->degreesPerSecond = 420.0f;
    rotor.Add("Hub", Cyl, {}, {0.04f, 0.016f, 0.04f}, FacingZ(), kHandle, C::Handle);
    for (int k = 0; k < 4; ++k) {
        float a = engine::Mathf::PI / 4 + engine::Mathf::PI / 2 * k;
        Vector3 p{0.05f * std::cos(a), 0.05f * std::sin(a), 0};
        rotor.Add("Lobe" + std::to_string(k), Sphere, p, {0.042f, 0.042f, 0.014f}, Quaternion::identity(), kBlade,
                  C::Blade);
        // The cap spans z -0.010 to -0.006, so it stands 0.003 proud of the lobe, whose face is at
        // -0.007.
        rotor.Add("LobeCap" + std::to_string(k), Cyl, p + Vector3{0, 0, -0.008f}, {0.02f, 0.004f, 0.02f}, FacingZ(),
                  kHandle, C::Handle);
    }
}

// The glove shown on its own (picture mode): an open hand, fingers up, palm to the viewer.
void Glove(PartBuilder& b) {
    // Every glove part uses slot 0, the one slot painted for "eldiven".
    b.Add("Palm", Box, {0, 0, 0}, {0.085f, 0.09f, 0.03f}, Quaternion::identity(), 0, C::Skin);
    for (int k = 0; k < 4; ++k) {
        // Fingers stand at x -0.03, -0.01, 0.01 and 0.03; being 0.017 wide, they keep a 0.003 gap.
        // The middle two are longer.
        float x = -0.03f + 0.02f * k;
        float len = (k == 1 || k == 2) ? 0.06f : 0.05f;
        b.Add("Finger" + std::to_string(k), Box, {x, 0.045f + len / 2 + 0.003f, 0}, {0.017f, len, 0.02f},
              Quaternion::identity(), 0, C::Skin);
    }
    b.Between("Thumb", Box, {0.04f, -0.02f, 0}, {0.075f, 0.03f, -0.004f}, 0.02f, 0.02f, 0, C::Skin);
    b.Between("Cuff", Cyl, {0, -0.045f, 0}, {0, -0.09f, 0}, 0.07f, 0.04f, 0, C::Skin);
}

}  // namespace

// Picks the shape by exact name, after the special cases for the butterfly and the spinners. Each
// call builds a new model under parent, and every path returns its root, since an unlisted name
// falls through to FromName. Names are case sensitive.
GameObject* BuildKnifeModel(const std::string& modelName, engine::Transform* parent) {
    ModelRenderer* model = NewModel(modelName, parent);
    GameObject& root = model->gameObject();
    PartBuilder b(&root.transform(), model);
    // Static, so the table is built once, on the first call.
    static const std::vector<std::pair<std::string, std::function<void(PartBuilder&)>>> shapes = {
        {"Skipper", [](PartBuilder& p) { KnifeDims d; d.bladeLen = 0.13f; d.tipLen = 0.04f; Generic(p, d); }},
        {"Hare Fang", HareFang},
        {"Hop Cleaver", HopCleaver},
        {"Ridgeback", Ridgeback},
        {"Warren Tanto", WarrenTanto},
        {"Crescent", Crescent},
        {"Needle", Needle},
        {"Warden", Warden},
        {"Glider", Glider},
        {"Lantern Hook", LanternHook},
        {"Hand Spinner", HandSpinner},
        {"eldiven", Glove},
    };
    if (modelName == "butterfly") {
        Butterfly(root);
        return &root;
    }
    // rfind with position 0 tests for a prefix; "orbit" anywhere in the name selects the two-armed
    // version with a rim.
    if (modelName.rfind("spinner", 0) == 0) {
        Spinner(b, modelName.find("orbit") != std::string::npos);
        return &root;
    }
    for (const auto& [name, build] : shapes)
        if (name == modelName) {
            build(b);
            return &root;
        }
    Generic(b, FromName(modelName));
    return &root;
}

}  // namespace zelto
