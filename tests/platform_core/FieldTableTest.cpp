/*
 * Checks that a table binding field names to members can read a component from JSON, report what
 * it cannot read, list its own fields and write the members back. ProbeFields describes Probe, and
 * the fixture registers that table under the type name "Probe" before each test. Build parses a
 * JSON record and passes it to ComponentRegistry::Create, so most tests cover the registry, the
 * table and the log messages together, while the write test calls the table directly. Engine,
 * registry and log are reached through static calls, so the fixture resets the engine and starts
 * and stops log capture around each test.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/FieldTable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

using namespace engine;

namespace {

// The choice field in ProbeFields names these values in the same order, so "Fast", the third name,
// has to give Mode::Fast. Keep both lists in step.
enum class Mode { Off, Slow, Fast };

struct Inner {
    float speed = 1;
    bool on = false;
};

// Gives Probe an inherited member. &Probe::baseValue has the type int Base::*, so the table has to
// accept a pointer to a member of a base class.
class Base : public Component {
public:
    int baseValue = 0;
};

// Defaults such as power 30, count 2 and offset (1, 2, 3) are not zero, so a test can tell a kept
// default from a member that was cleared. The bad-value test repeats these numbers; change them
// together.
class Probe : public Base {
public:
    ZELTO_CLONEABLE(Probe)
    float power = 30;
    int count = 2;
    bool flag = false;
    std::string label = "x";
    std::string targetPath;
    Vector3 offset{1, 2, 3};
    Color tint{1, 1, 1, 1};
    std::vector<std::string> names;
    Inner inner;
    // Same type as inner but bound with within(): its speed is read from the key "flatSpeed" of
    // the outer record, not from a nested object.
    Inner flat;
    Mode mode = Mode::Off;
    // Shows whether the setter ran at all, which scale_ alone could not show if it were set to its
    // default of 1 again.
    int setterCalls = 0;
    float scale_ = 1;
    void scale(float s) {
        ++setterCalls;
        scale_ = s;
    }
};

FieldTable<Inner> InnerFields() { return FieldTable<Inner>().add("speed", &Inner::speed).add("on", &Inner::on); }

// The order of the calls is part of what is tested: errors are reported in it and FieldsOf lists
// the names in it. A new field here also needs a place in the expected list of
// ListsTheDeclaredFieldsWithTheirKinds.
FieldTable<Probe> ProbeFields() {
    return FieldTable<Probe>()
        .add("power", &Probe::power)
        .add("count", &Probe::count)
        .add("flag", &Probe::flag)
        .add("label", &Probe::label)
        .path("target", &Probe::targetPath)
        .add("offset", &Probe::offset)
        .add("tint", &Probe::tint)
        .add("names", &Probe::names)
        .add("baseValue", &Probe::baseValue)
        .set("scale", &Probe::scale)
        .choice("mode", {"Off", "Slow", "Fast"}, &Probe::mode)
        .record("inner", &Probe::inner, InnerFields())
        .within(&Probe::flat, FieldTable<Inner>().add("flatSpeed", &Inner::speed));
}

class FieldTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Log::StartCapture();
        // Tests count captured lines, so each one has to start from an empty list.
        Log::ClearCaptured();
        RegisterComponent("Probe", ProbeFields());
    }
    void TearDown() override {
        Log::StopCapture();
        Engine::Reset();
    }
    // The object name "P" and the source name "t" give the prefix "t: Probe on 'P'" that the
    // expected messages contain. The cast is unchecked, so the text must name a type whose factory
    // makes a Probe; a null result stays null and is caught by the caller's assertion.
    Probe* Build(const std::string& text) {
        GameObject* go = GameObject::Create("P");
        return static_cast<Probe*>(ComponentRegistry::Create(*go, Json::parse(text), "t"));
    }
    static std::vector<std::string> Lines() {
        std::vector<std::string> v;
        for (auto& e : Log::Captured()) v.push_back(e.text);
        return v;
    }
};

}  // namespace

TEST_F(FieldTableTest, ReadsEveryKindIntoItsMember) {
    Probe* p = Build(R"({"type": "Probe", "power": 12.5, "count": 7, "flag": true, "label": "hi", "target": "A/B",
        "offset": [4, 5, 6], "tint": "#ff0000", "names": ["a", "b"], "baseValue": 9, "scale": 3, "mode": "Fast",
        "inner": {"speed": 4, "on": true}, "flatSpeed": 8})");
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->power, 12.5f);
    EXPECT_EQ(p->count, 7);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->label, "hi");
    EXPECT_EQ(p->targetPath, "A/B");
    EXPECT_EQ(p->offset, Vector3(4, 5, 6));
    EXPECT_FLOAT_EQ(p->tint.r, 1.0f);
    // Green is the telling channel: the default tint already has red at 1, so only the drop from 1
    // to 0 proves that "#ff0000" was read.
    EXPECT_FLOAT_EQ(p->tint.g, 0.0f);
    EXPECT_EQ(p->names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(p->baseValue, 9) << "a base class's member";
    EXPECT_FLOAT_EQ(p->scale_, 3.0f);
    EXPECT_EQ(p->mode, Mode::Fast);
    EXPECT_FLOAT_EQ(p->inner.speed, 4.0f);
    EXPECT_TRUE(p->inner.on);
    EXPECT_FLOAT_EQ(p->flat.speed, 8.0f) << "a member record's fields that sit flat";
    EXPECT_TRUE(Lines().empty()) << "nothing to report: " << (Lines().empty() ? "" : Lines()[0]);
}

// Each bad record keeps the member's default and says what the hand-written readers said.
TEST_F(FieldTableTest, BadValuesKeepTheDefaultAndAreReported) {
    struct Case {
        const char* fields;
        // Need only be a part of the logged line; some cases include the "t: Probe on 'P'" prefix
        // to pin it as well.
        const char* message;
    };
    const Case cases[] = {
        {R"("power": "strong")", "t: Probe on 'P': field 'power' has the wrong type"},
        {R"("count": [1])", "field 'count' has the wrong type"},
        {R"("offset": [1, 2])", "field 'offset' is not a valid value"},
        {R"("tint": "#12")", "field 'tint' is not a valid value"},
        {R"("scale": "big")", "field 'scale' has the wrong type"},
        {R"("mode": "Medium")", "field 'mode' is 'Medium', expected one of Off, Slow, Fast"},
        {R"("inner": 3)", "field 'inner' must be an object"},
        {R"("inner": {"sped": 3})", "t: Probe on 'P'.inner: unknown field 'sped' ignored"},
        {R"("powr": 3)", "t: Probe on 'P': unknown field 'powr' ignored"},
    };
    for (const Case& c : cases) {
        Log::ClearCaptured();
        // Each case is a single key and value without a trailing comma, spliced in after the type
        // to make a complete record.
        Probe* p = Build(std::string(R"({"type": "Probe", )") + c.fields + "}");
        ASSERT_NE(p, nullptr) << c.fields;
        EXPECT_TRUE(Log::Contains(c.message)) << c.fields;
        // One bad field gives exactly one line, so a field of the wrong type must not be reported
        // a second time as unknown.
        EXPECT_EQ(Lines().size(), 1u) << c.fields;
        // The same members are checked for each case, not just the one with the bad value, so a
        // failure that spills over into a neighbour shows too.
        EXPECT_FLOAT_EQ(p->power, 30.0f) << c.fields;
        EXPECT_EQ(p->count, 2) << c.fields;
        EXPECT_EQ(p->offset, Vector3(1, 2, 3)) << c.fields;
        EXPECT_FLOAT_EQ(p->tint.g, 1.0f) << c.fields;
        EXPECT_EQ(p->setterCalls, 0) << c.fields << ": a setter sees only present, valid values";
        EXPECT_EQ(p->mode, Mode::Off) << c.fields;
        EXPECT_FLOAT_EQ(p->inner.speed, 1.0f) << c.fields;
    }
}

TEST_F(FieldTableTest, ErrorsComeInTheDeclaredOrder) {
    // The text has mode, count, power, and sorting by name would give count, mode, power. The
    // expected order power, count, mode matches neither, so it can only come from the table.
    Build(R"({"type": "Probe", "mode": "No", "count": "x", "power": "y"})");
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("'power'"), std::string::npos);
    EXPECT_NE(lines[1].find("'count'"), std::string::npos);
    EXPECT_NE(lines[2].find("'mode'"), std::string::npos);
}

TEST_F(FieldTableTest, ListsTheDeclaredFieldsWithTheirKinds) {
    const std::vector<FieldInfo>* info = ComponentRegistry::FieldsOf("Probe");
    ASSERT_NE(info, nullptr);
    std::vector<std::string> names;
    for (auto& i : *info) names.push_back(i.name);
    // A record counts as one entry, "inner", without its own fields, whereas the fields bound with
    // within() appear at the top level, here "flatSpeed".
    EXPECT_EQ(names, (std::vector<std::string>{"power", "count", "flag", "label", "target", "offset", "tint", "names",
                                               "baseValue", "scale", "mode", "inner", "flatSpeed"}));
    auto kind = [&](const std::string& n) {
        for (auto& i : *info)
            if (i.name == n) return i.kind;
        // Stands for a name that is not listed. None of the checks below expects Other, so a
        // missing field fails them.
        return FieldKind::Other;
    };
    EXPECT_EQ(kind("power"), FieldKind::Float);
    EXPECT_EQ(kind("count"), FieldKind::Int);
    EXPECT_EQ(kind("target"), FieldKind::Path);
    EXPECT_EQ(kind("tint"), FieldKind::Color);
    EXPECT_EQ(kind("names"), FieldKind::Strings);
    // There is no member behind "scale"; the kind follows from the setter's float parameter.
    EXPECT_EQ(kind("scale"), FieldKind::Float);
    EXPECT_EQ(kind("mode"), FieldKind::Choice);
    EXPECT_EQ(kind("inner"), FieldKind::Record);
    EXPECT_STREQ(FieldKindName(FieldKind::Path), "object path");

    ComponentRegistry::Register("Handmade",
                                [](GameObject& go, Fields&) -> Component* { return go.AddComponent<Probe>(); });
    EXPECT_EQ(ComponentRegistry::FieldsOf("Handmade"), nullptr) << "a hand-written factory declares nothing";
    EXPECT_EQ(ComponentRegistry::FieldsOf("NoSuchType"), nullptr);
    // Null and an empty list mean different things: null says the type declares nothing or does
    // not exist, empty says it is known to take no fields.
    RegisterComponent("Bare", FieldTable<Probe>());
    ASSERT_NE(ComponentRegistry::FieldsOf("Bare"), nullptr) << "a table without fields says so";
    EXPECT_TRUE(ComponentRegistry::FieldsOf("Bare")->empty());
    // Bare makes a Probe, which has a power member, yet the key is unknown because only the table
    // decides what is accepted.
    Build(R"({"type": "Bare", "power": 1})");
    EXPECT_TRUE(Log::Contains("unknown field 'power'"));
    const auto types = ComponentRegistry::Types();
    EXPECT_NE(std::find(types.begin(), types.end(), "Probe"), types.end());
    EXPECT_NE(std::find(types.begin(), types.end(), "MeshRenderer"), types.end());
}

TEST_F(FieldTableTest, WritesMembersBackSoTheyReadTheSame) {
    Probe a;
    a.power = 3.5f;
    a.count = -4;
    a.label = "q";
    a.targetPath = "X";
    a.offset = {7, 8, 9};
    a.tint = {0.5f, 0.25f, 0, 1};
    a.names = {"n"};
    a.inner.speed = 6;
    a.flat.speed = 2;
    const auto table = ProbeFields();
    Json j = table.Write(a);
    EXPECT_FALSE(j.contains("scale")) << "a setter has no member to write";
    EXPECT_FALSE(j.contains("mode"));
    EXPECT_EQ(j["inner"]["speed"], 6.0);
    // Starts from the defaults, so whatever matches a's changed values must have come through the
    // JSON.
    Probe b;
    Fields f(j, "again");
    table.Read(b, f);
    // Has to follow Read: an empty log after it shows that each key Write produced is also one
    // that Read takes.
    f.Finish();
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(table.Write(b), j);
    EXPECT_EQ(b.offset, a.offset);
    EXPECT_EQ(b.targetPath, "X");
    EXPECT_FLOAT_EQ(b.flat.speed, 2.0f);
}

TEST_F(FieldTableTest, ChecksAfterTheFieldsSeeTheValuesRead) {
    // The extra function runs once the table has filled the members, so it sees count as -3 and
    // can correct it to 0. f.what() supplies the "t: Checked on 'C'" part of the message.
    RegisterComponent("Checked", FieldTable<Probe>().add("count", &Probe::count), [](Probe& p, Fields& f) {
        if (p.count < 0) {
            Log::Error(f.what() + ": count must not be negative");
            p.count = 0;
        }
    });
    GameObject* go = GameObject::Create("C");
    auto* p = static_cast<Probe*>(
        ComponentRegistry::Create(*go, Json::parse(R"({"type": "Checked", "count": -3, "enabled": false})"), "t"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 0);
    EXPECT_TRUE(Log::Contains("t: Checked on 'C': count must not be negative"));
    EXPECT_FALSE(p->enabled()) << "'enabled' is still read for every type";
    // The table lists only "count", so "enabled" would be reported here if the registry did not
    // take it itself.
    EXPECT_FALSE(Log::Contains("unknown field"));
}
