/*
 * Checks the parsing of text markup for bold, italic, size and colour. RichText::Strip returns the
 * text without tags, RichText::Parse splits it into runs that each carry a complete style, and the
 * Text widget exposes both results for its own string. The rule tested throughout is that a tag
 * counts only when it is well formed and paired; otherwise its characters stay in the text. The
 * parser tests need no UI, while the widget test runs on the UI fixture.
 */
#include <gtest/gtest.h>

#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "UiFixture.h"

using namespace engine;

namespace {
struct StripCase {
    const char* in;
    const char* plain;
};

class StripTable : public ::testing::TestWithParam<StripCase> {};

// The input is printed on failure because the generated test name holds only an index.
TEST_P(StripTable, PlainText) {
    EXPECT_EQ(RichText::Strip(GetParam().in), GetParam().plain) << GetParam().in;
}

// Each row is named after its position, so inserting one renumbers those behind it. In the crossed
// case the closing b meets an open i and stays literal, the closing i then pairs with its opener,
// and the opening b is left without a partner: only the i tags vanish.
INSTANTIATE_TEST_SUITE_P(
    Cases, StripTable,
    ::testing::Values(
        StripCase{"plain", "plain"}, StripCase{"", ""},
        StripCase{"<color=#0066ffff>Notification:</color>hi", "Notification:hi"},
        StripCase{"<color=#ff00baFF>nick</color><color=#000000ff>#3:</color> text", "nick#3: text"},
        StripCase{"<color=\"#E31734FF\">ROOM NOT FOUND</color>", "ROOM NOT FOUND"},
        StripCase{"<b>bold</b> and <i>it</i> <size=30>big</size>", "bold and it big"},
        StripCase{"<color=red><b>x</b></color>", "x"},
        StripCase{"<B>upper</B>", "upper"},
        // Malformed or unpaired markup stays as written.
        StripCase{"a < b > c", "a < b > c"},
        StripCase{"<b>never closed", "<b>never closed"},
        StripCase{"closed only</b>", "closed only</b>"},
        StripCase{"<color=#zzzzzz>bad</color>", "<color=#zzzzzz>bad</color>"},
        StripCase{"<color=#12345>five</color>", "<color=#12345>five</color>"},
        StripCase{"<color=>empty</color>", "<color=>empty</color>"},
        StripCase{"<size=-3>neg</size>", "<size=-3>neg</size>"},
        StripCase{"<size=abc>nan</size>", "<size=abc>nan</size>"},
        StripCase{"<b><i>crossed</b></i>", "<b>crossed</b>"},
        StripCase{"<b>ok</b></b>", "ok</b>"},
        StripCase{"<unknown>x</unknown>", "<unknown>x</unknown>"},
        StripCase{"<<b>>y</b>", "<>y"},
        StripCase{"<color=#fff", "<color=#fff"},
        StripCase{"nick<3 <b>me</b>", "nick<3 me"},
        StripCase{"Çağrı <b>İş</b>", "Çağrı İş"}),
    [](const ::testing::TestParamInfo<StripCase>& i) { return "case" + std::to_string(i.index); });

TEST(RichTextRuns, ColoursSizesAndStylesPerSpan) {
    TextStyle base;
    base.color = Color::white();
    base.size = 20;
    // A new run starts wherever the style changes. The size tag sits inside the bold one, so the
    // last run is bold as well as 40 high, while the text between the tags must equal the base
    // style in every field.
    auto runs = RichText::Parse("<color=#18ff00FF>Info:</color> go <b>now<size=40>!</size></b>", base);
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].text, "Info:");
    EXPECT_NEAR(runs[0].style.color.r, 0x18 / 255.0f, 1e-6);
    EXPECT_NEAR(runs[0].style.color.g, 1.0f, 1e-6);
    EXPECT_NEAR(runs[0].style.color.b, 0.0f, 1e-6);
    EXPECT_EQ(runs[1].text, " go ");
    EXPECT_EQ(runs[1].style, base);
    EXPECT_EQ(runs[2].text, "now");
    EXPECT_TRUE(runs[2].style.bold);
    EXPECT_EQ(runs[2].style.size, 20);
    EXPECT_EQ(runs[3].text, "!");
    EXPECT_TRUE(runs[3].style.bold);
    EXPECT_EQ(runs[3].style.size, 40);
}

TEST(RichTextRuns, NestedColourRestoresTheOuterOne) {
    TextStyle base;
    // Closing the inner colour goes back to the enclosing red, not to the base colour. The third
    // run has the same style as the first but stays separate because green text lies between them.
    auto runs = RichText::Parse("<color=#ff0000>a<color=#00ff00>b</color>c</color>", base);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].style.color, Color(1, 0, 0, 1));
    EXPECT_EQ(runs[1].style.color, Color(0, 1, 0, 1));
    EXPECT_EQ(runs[2].style.color, Color(1, 0, 0, 1));
}

TEST(RichTextRuns, UnpairedTagIsLiteralTextInTheCurrentStyle) {
    TextStyle base;
    // The lone italic tag neither changes the style nor gets a run of its own; it joins the text
    // after it, which leaves two runs.
    auto runs = RichText::Parse("<b>x</b><i>y", base);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "x");
    EXPECT_TRUE(runs[0].style.bold);
    EXPECT_EQ(runs[1].text, "<i>y");
    EXPECT_FALSE(runs[1].style.italic);
}

TEST(RichTextRuns, ShortAndNamedColours) {
    Color c;
    ASSERT_TRUE(RichText::ParseColor("#f00", c));
    EXPECT_EQ(c, Color(1, 0, 0, 1));
    // In the short form each digit is doubled, so an alpha of 8 becomes 0x88, or 136 / 255.
    // Without a fourth digit the colour is opaque.
    ASSERT_TRUE(RichText::ParseColor("#0f08", c));
    EXPECT_NEAR(c.a, 0x88 / 255.0f, 1e-6);
    ASSERT_TRUE(RichText::ParseColor("yellow", c));
    EXPECT_EQ(c, Color(1, 1, 0, 1));
    // A bad hex digit and an unknown name are both reported through the return value.
    EXPECT_FALSE(RichText::ParseColor("#ggg", c));
    EXPECT_FALSE(RichText::ParseColor("chartreuse-ish", c));
}

using TextWidget = uitest::UiTest;

TEST_F(TextWidget, RichTextOffShowsMarkupAndRunsFollowColourChanges) {
    auto* t = GameObject::Create("lbl")->AddComponent<Text>();
    t->text("<b>hi</b>");
    EXPECT_EQ(t->PlainText(), "hi");
    ASSERT_EQ(t->Runs().size(), 1u);
    EXPECT_TRUE(t->Runs()[0].style.bold);
    // The runs have already been read once at this point, so a widget that kept them without
    // watching the colour would still return the old one.
    t->color({0, 0, 1, 1});
    EXPECT_EQ(t->Runs()[0].style.color, Color(0, 0, 1, 1)) << "a colour change reaches the cached runs";
    // With markup off, the same string comes back as one run with its tags visible, without the
    // text being set again.
    t->richText(false);
    EXPECT_EQ(t->PlainText(), "<b>hi</b>");
    ASSERT_EQ(t->Runs().size(), 1u);
    EXPECT_EQ(t->Runs()[0].text, "<b>hi</b>");
}

TEST(RichTextRuns, LongHostileInputDoesNotBlowUp) {
    std::string s;
    // Each round adds three openers and a stray bracket, 28 characters, for 140000 in total with
    // no closing tag anywhere. A parser that recursed per tag, or searched ahead for a partner
    // from each one, would meet its worst case here.
    for (int i = 0; i < 5000; ++i) s += "<b><color=#ff0000><size=12><";
    std::string plain = RichText::Strip(s);
    EXPECT_EQ(plain, s) << "nothing is paired, so all of it is literal";
    EXPECT_FALSE(RichText::Parse(s, TextStyle{}).empty());
}

}  // namespace
