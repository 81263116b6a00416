// The procedural models: one per model name with the slots its material rule paints, the arms
// and the body.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "PresentationFixture.h"
#include "economy/InventoryHelpers.h"
#include "movement/presentation/ModelParts.h"
#include "movement/presentation/ModelRenderer.h"
#include "movement/presentation/ViewModels.h"
#include "platform/core/Renderer.h"

using namespace prestest;
using engine::GameObject;
using engine::MeshRenderer;
using engine::PrimitiveShape;
using zelto::ModelRenderer;

namespace {

// A model's look: each mesh's triangle count and bounding box (to the millimetre), over its
// whole hierarchy.
std::vector<std::vector<long>> Look(const GameObject& root) {
    // Each mesh gives one row, in the order the hierarchy search returns them, so two looks are
    // equal only if their meshes match in number, order, triangle count and bounds.
    std::vector<std::vector<long>> out;
    for (auto* r : root.GetComponentsInChildren<MeshRenderer>(true)) {
        // The bounds start inside out, so the first vertex replaces both corners whatever its
        // sign.
        engine::Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        // Vertices are read as the mesh stores them, with no object transform applied. Two models
        // that differ only in where a child object sits would therefore have the same look.
        for (const auto& v : r->vertices) {
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
        }
        // Three indices make a triangle, so 36 indices count as 12. Coordinates are scaled by 1000
        // and rounded: 0.0154 becomes 15 and -0.02 becomes -20, which lets looks be compared
        // exactly as whole numbers.
        out.push_back({static_cast<long>(r->indices.size() / 3), std::lround(lo.x * 1000), std::lround(lo.y * 1000),
                       std::lround(lo.z * 1000), std::lround(hi.x * 1000), std::lround(hi.y * 1000),
                       std::lround(hi.z * 1000)});
    }
    return out;
}

// The expected count is written out here, apart from the model code, so a changed material rule
// shows up as a mismatch. The two one-slot names must match in full, and a name that fits no case
// falls through to two slots.
int ExpectedSlots(const std::string& name) {
    if (name == "butterfly" || name == "eldiven") return 1;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "spinner" and any longer name that begins with it expect three slots.
    if (name.rfind("spinner", 0) == 0) return 3;
    return 2;
}

}  // namespace

// Builds each catalogue name once under a common holder and checks it alone, then against the
// looks gathered so far.
TEST_F(PresentationFixture, EveryCatalogueModelBuildsWithTheSlotsItsRulePaints) {
    GameObject* holder = GameObject::Create("Holder");
    std::set<std::vector<std::vector<long>>> looks;
    const auto& names = zelto::InventoryHelpers::Katalog().IsimlerBaseTekil;
    // A short or empty catalogue must stop the test here, since the loop below would otherwise
    // pass without checking anything.
    ASSERT_GE(names.size(), 10u);
    for (const auto& name : names) {
        GameObject* m = zelto::BuildKnifeModel(name, &holder->transform());
        EXPECT_EQ(m->name, name);
        auto* r = m->GetComponent<ModelRenderer>();
        ASSERT_NE(r, nullptr) << name;
        EXPECT_EQ(r->slotCount(), ExpectedSlots(name)) << name;
        // A slot that is counted but has no parts would accept a material and show nothing, so
        // each one must own at least one mesh.
        for (int s = 0; s < r->slotCount(); ++s) EXPECT_FALSE(r->PartsOf(s).empty()) << name << " slot " << s;
        for (auto* part : m->GetComponentsInChildren<MeshRenderer>(true))
            EXPECT_FALSE(part->castShadows) << "a view model casts no shadow: " << name;
        // The insert reports false when an equal look is already in the set, which names the
        // second model of a matching pair.
        if (!looks.insert(Look(*m)).second) ADD_FAILURE() << name << " looks like another model";
    }
    // Each repeated look leaves the set one short: ten names with one pair alike give nine looks.
    EXPECT_EQ(looks.size(), names.size()) << "every model name looks different";
}

// The butterfly needs a renderer on a child of the model and another on a child of that child, so
// the moving pieces hang one from the other. The spinner needs an object called Rotor that turns
// as frames pass.
TEST_F(PresentationFixture, TheButterflyHangsInAChainAndTheSpinnersSpin) {
    GameObject* holder = GameObject::Create("Holder");
    GameObject* b = zelto::BuildKnifeModel("butterfly", &holder->transform());
    ModelRenderer* child = nullptr;
    // The assignment inside the condition is intended. The loop stops at the first child that has
    // a ModelRenderer, and if none has one the pointer ends up null for the check below.
    for (auto* ch : b->transform().children())
        if ((child = ch->gameObject().GetComponent<ModelRenderer>())) break;
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->gameObject().name, "Blade");
    ModelRenderer* grand = nullptr;
    // The search starts from the child just found and not from the model, so two sibling pieces
    // would not pass as a chain.
    for (auto* ch : child->transform().children())
        if ((grand = ch->gameObject().GetComponent<ModelRenderer>())) break;
    ASSERT_NE(grand, nullptr);
    EXPECT_GT(child->partCount(), 0);
    EXPECT_GT(grand->partCount(), 0);

    GameObject* s = zelto::BuildKnifeModel("spinner", &holder->transform());
    engine::Transform* rotor = s->transform().Find("Rotor");
    ASSERT_NE(rotor, nullptr);
    // Plain auto makes a copy, so the starting rotation stays as it was while the frames turn the
    // rotor.
    const auto before = rotor->localRotation();
    // Five frames of 0.02 s are 0.1 s, so turning more than 10 degrees asks for over 100 degrees
    // per second on average.
    Frames(5);
    EXPECT_GT(engine::Quaternion::Angle(before, rotor->localRotation()), 10.0f);
}

// A name outside the catalogue must still give a two-slot knife whose shape follows from the name:
// building it twice gives equal looks, and another name gives a different one.
TEST_F(PresentationFixture, AnUnknownModelNameStillGetsAKnifeOfItsOwn) {
    GameObject* holder = GameObject::Create("Holder");
    GameObject* a = zelto::BuildKnifeModel("Mystery Blade", &holder->transform());
    GameObject* b = zelto::BuildKnifeModel("Mystery Blade", &holder->transform());
    auto* r = a->GetComponent<ModelRenderer>();
    EXPECT_EQ(r->slotCount(), 2);
    EXPECT_EQ(Look(*a), Look(*b)) << "the same name, the same knife";
    EXPECT_NE(Look(*a), Look(*zelto::BuildKnifeModel("Other Blade", &holder->transform())));
}

// Two switches act on the parts, the renderer's own enabled flag and the active state of its
// object. The test flips them in both orders, because the parts must end up following the
// renderer's flag whichever came last.
TEST_F(PresentationFixture, TheDisabledModelHidesItsPartsAndShowsThemAgain) {
    GameObject* holder = GameObject::Create("Holder");
    GameObject* m = zelto::BuildKnifeModel("Skipper", &holder->transform());
    auto* r = m->GetComponent<ModelRenderer>();
    // Counts the enabled flags of the meshes afresh at each call. It reads the flag itself and not
    // whether the object is active.
    auto visible = [&] {
        int n = 0;
        for (auto* p : m->GetComponentsInChildren<MeshRenderer>(true)) n += p->enabled() ? 1 : 0;
        return n;
    };
    // The full count is kept so that the later check catches even one part that stays hidden,
    // which a test for more than zero would miss.
    const int all = visible();
    ASSERT_GT(all, 0);
    r->enabled(false);
    EXPECT_EQ(visible(), 0);
    // Re-enabled while its object is off: shown again once the object comes back.
    m->SetActive(false);
    r->enabled(true);
    m->SetActive(true);
    EXPECT_EQ(visible(), all);
    // Disabled while off: stays hidden when the object comes back.
    m->SetActive(false);
    r->enabled(false);
    m->SetActive(true);
    EXPECT_EQ(visible(), 0);
    // A slot the model lacks is refused.
    EXPECT_FALSE(r->material(5, engine::Color::black()));
}

TEST_F(PresentationFixture, TheBodyAndArmsHaveTheirSlots) {
    GameObject* p = GameObject::Create("P");
    // The effects object gets one child per name in the list, so child 1 below belongs to "Odd
    // Glow".
    zelto::BodyRig body = zelto::BuildBody(&p->transform(), {"Spark Trail", "Odd Glow"});
    EXPECT_EQ(body.body->slotCount(), 3);
    EXPECT_EQ(body.capeRenderer->slotCount(), 1);
    EXPECT_EQ(body.effects->transform().childCount(), 2);
    EXPECT_GT(body.effects->transform().GetChild(1)->gameObject().GetComponent<ModelRenderer>()->partCount(), 0)
        << "an effect without its own look gets a generic one";
    // The body's parts do cast shadows, unlike the parts of the knife models, which must not.
    for (auto* part : body.body->PartsOf(0)) EXPECT_TRUE(part->castShadows);

    GameObject* cam = GameObject::Create("Cam");
    zelto::ArmsRig arms = zelto::BuildArms(&cam->transform());
    EXPECT_EQ(arms.renderer->slotCount(), 2);
    // This has to be an assertion that ends the test, because the next check indexes the first
    // part.
    ASSERT_EQ(arms.renderer->PartsOf(0).size(), 1u) << "one mesh per slot";
    EXPECT_GE(arms.renderer->PartsOf(0)[0]->indices.size() / 3, 100u) << "two gloved fists";
    ASSERT_NE(arms.knife, nullptr);
    EXPECT_TRUE(arms.knife->transform().IsChildOf(&arms.root->transform()));
}

// Each triangle's normal is compared with the direction from a point inside the solid to the
// triangle's middle. For a convex solid the two agree exactly when the triangle faces outwards.
TEST(BakedParts, EveryTriangleFacesOutwards) {
    using engine::Quaternion;
    using engine::Vector3;
    // An uneven centre, rotation and size are used so that a bake that drops or mixes up any of
    // them cannot pass by symmetry.
    const Vector3 centre{0.3f, -0.2f, 1.0f};
    const Quaternion rot = Quaternion::Euler(20, 35, -10);
    for (PrimitiveShape shape : {PrimitiveShape::Box, PrimitiveShape::Wedge, PrimitiveShape::Cylinder,
                                 PrimitiveShape::Sphere, PrimitiveShape::Capsule}) {
        std::vector<Vector3> v;
        std::vector<int> idx;
        ASSERT_TRUE(zelto::BakePrimitive(shape, {0.4f, 1.2f, 0.3f}, rot, centre, v, idx));
        ASSERT_FALSE(idx.empty());
        // The wedge's bulk sits towards its tall end.
        const Vector3 inside = shape == PrimitiveShape::Wedge ? centre + rot * Vector3{0, -0.24f, 0.06f} : centre;
        for (size_t k = 0; k + 2 < idx.size(); k += 3) {
            Vector3 a = v[idx[k]], b = v[idx[k + 1]], c = v[idx[k + 2]];
            // Swapping two corners flips the sign of this normal, so a triangle wound the wrong
            // way gives a negative product. A triangle without area has a zero normal and fails
            // the strict comparison too.
            Vector3 n = Vector3::Cross(b - a, c - a);
            EXPECT_GT(Vector3::Dot(n, (a + b + c) / 3.0f - inside), 0.0f) << engine::ShapeName(shape) << " triangle " << k / 3;
        }
        // Inside the size box.
        for (const Vector3& p : v) {
            // Undoes the placement in reverse order, first the centre and then the rotation. The
            // limits are half of the size 0.4, 1.2, 0.3, plus a little for rounding.
            Vector3 local = rot.inverse() * (p - centre);
            EXPECT_LE(std::fabs(local.x), 0.2f + 1e-4f);
            EXPECT_LE(std::fabs(local.y), 0.6f + 1e-4f);
            EXPECT_LE(std::fabs(local.z), 0.15f + 1e-4f);
        }
    }
    std::vector<Vector3> v;
    std::vector<int> idx;
    // Mesh names no solid that could be baked from a size, so the call must report failure.
    EXPECT_FALSE(zelto::BakePrimitive(PrimitiveShape::Mesh, {1, 1, 1}, Quaternion::identity(), {}, v, idx));
}
