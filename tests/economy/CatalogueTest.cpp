// The shipped catalogue and the rules a catalogue document must keep.
#include <fstream>
#include <set>

#include "EconomyFixture.h"
#include "economy/ItemCatalogue.h"
#include "platform/core/SceneLoader.h"

using zelto::ItemCatalogue;

namespace {

using CatalogueTest = economytest::EconomyFixture;

// Reads the content file afresh on each call. EXPECT is used because the fatal ASSERT macros do
// not compile in a function that returns a value, so after a failed read the caller still gets the
// document and its own checks fail as well.
engine::Json Shipped() {
    engine::Json doc;
    std::string err;
    EXPECT_TRUE(engine::SceneLoader::ReadJsonFile(engine::SceneLoader::ContentPath("catalogue/items.json"), doc, err))
        << err;
    return doc;
}

TEST_F(CatalogueTest, ShippedCatalogueKeepsTheContentRules) {
    auto doc = ItemCatalogue::Parse(Shipped(), "shipped");
    ASSERT_TRUE(doc.has_value());
    const auto& k = doc->items;
    // Fatal, because the checks below index entries 40 and 48 and would read past the end of a
    // shorter catalogue.
    ASSERT_GE(k.Isimler.size(), 49u);
    EXPECT_EQ(k.Fiyatlar[48], 0) << "the default knife is free";
    EXPECT_EQ(k.FiyatlarEldiven[0], 0);
    EXPECT_EQ(k.FiyatlarCape[0], 0);
    EXPECT_EQ(k.FiyatlarPlayerEffect[0], 0);
    EXPECT_GT(k.Fiyatlar[40], 0) << "the partner knife is worth something";
    EXPECT_EQ(k.Kuru1Olasilik[40], 0) << "the partner knife is not in cases";

    // A set drops duplicates, so equal sizes prove that no model name is listed twice.
    std::set<std::string> models(k.IsimlerBaseTekil.begin(), k.IsimlerBaseTekil.end());
    EXPECT_EQ(models.size(), k.IsimlerBaseTekil.size());
    EXPECT_TRUE(models.count("eldiven"));
    EXPECT_TRUE(models.count("Hand Spinner"));
    bool butterfly = false, spinner = false;
    for (auto& m : models) {
        // rfind with position 0 can match only at the start, so this is a prefix test: "butterfly"
        // followed by anything counts, while a name with the word further in does not.
        butterfly |= m.rfind("butterfly", 0) == 0;
        spinner |= m.rfind("spinner", 0) == 0;
    }
    EXPECT_TRUE(butterfly);
    EXPECT_TRUE(spinner);

    // Booster decoys exist, and every case kind can draw something.
    int decoys = 0, free = 0;
    // Weights 1 to 19 are the range from which booster cases take their decoys. Two or more free
    // entries means something besides the default knife has price 0.
    for (size_t i = 0; i < k.Kuru1Olasilik.size(); ++i) {
        decoys += k.Kuru1Olasilik[i] >= 1 && k.Kuru1Olasilik[i] <= 19;
        free += k.Fiyatlar[i] == 0;
    }
    EXPECT_GE(decoys, 2);
    EXPECT_GE(free, 2);
    // A table whose weights add up to 0 makes the weighted pick return -1, so each of these needs
    // at least one positive weight.
    for (auto* w : {&k.Kuru1Olasilik, &k.KutuSpinnerOlasiliklar, &k.KutuEldivenOlasiliklar, &k.KutuZpOlasilik}) {
        int sum = 0;
        for (int v : *w) sum += v;
        EXPECT_GT(sum, 0);
    }
    // The search leaves out the first letter because it is case-sensitive: "pinner" is found in
    // both "spinner" and "Hand Spinner".
    for (size_t i = 0; i < k.IsimlerBase.size(); ++i)
        if (k.KutuSpinnerOlasiliklar[i] > 0) {
            EXPECT_NE(k.IsimlerBase[i].find("pinner"), std::string::npos) << "spinner cases hold spinners: " << i;
        }
    // The path list and the material library are separate parts of the document, so a path can be
    // well formed and still lead to no material.
    for (auto& path : k.MaterialPathEldivenler) EXPECT_TRUE(k.MaterialYukle(path).has_value()) << path;
    EXPECT_EQ(doc->capeMaterials.size(), k.IsimlerCape.size());
}

TEST_F(CatalogueTest, BrokenDocumentsFailNamingTheField) {
    // Each row damages one thing: why labels the failure, edit changes a private copy of the
    // shipped document, and field is the piece of the error message that must be logged. Checking
    // the message as well as the refusal catches a document that is turned down for some other
    // reason.
    struct Case {
        const char* why;
        std::function<void(engine::Json&)> edit;
        const char* field;
    } cases[] = {
        {"too few knives",
         [](engine::Json& d) {
             // The parallel knife arrays are cut together. Shortening one alone would be reported
             // as a length mismatch, as in the next row, and the minimum count would not be
             // reached. Keeping 48 entries leaves indexes 0 to 47, one short of the default knife
             // at 48.
             for (auto key : {"IsimlerBase", "Isimler", "Fiyatlar", "Materials", "MaterialsSap", "MaterialsSpinnerEk",
                              "Resimler", "Kuru1Olasilik", "KutuSpinnerOlasiliklar"}) {
                 auto& a = d["ItemBilgi"][key];
                 a.erase(a.begin() + 48, a.end());
             }
         },
         "\"Isimler\" has 48 knives"},
        {"arrays of different lengths", [](engine::Json& d) { d["ItemBilgi"]["Fiyatlar"].erase(0); }, "\"Fiyatlar\""},
        {"negative weight", [](engine::Json& d) { d["ItemBilgi"]["Kuru1Olasilik"][3] = -1; },
         "\"Kuru1Olasilik\" entry 3 is negative"},
        {"negative price", [](engine::Json& d) { d["ItemBilgi"]["FiyatlarCape"][1] = -5; }, "\"FiyatlarCape\""},
        {"weights overflowing",
         [](engine::Json& d) {
             // Both weights are acceptable alone. 2147483647 is the largest 32-bit int, so adding
             // 5 overflows the total, and that sum is what the parser has to refuse.
             d["ItemBilgi"]["KutuZpOlasilik"][0] = 2147483647;
             d["ItemBilgi"]["KutuZpOlasilik"][1] = 5;
         },
         "\"KutuZpOlasilik\" adds up"},
        {"chance above 1", [](engine::Json& d) { d["ItemBilgi"]["KutuBicakOlasilik"] = 1.5; }, "\"KutuBicakOlasilik\""},
        {"missing field", [](engine::Json& d) { d["ItemBilgi"].erase("KutuFiyatSpinner"); },
         "\"KutuFiyatSpinner\" is missing"},
        {"unknown field", [](engine::Json& d) { d["ItemBilgi"]["Fiyatlarr"] = engine::Json::array(); },
         "\"Fiyatlarr\""},
        {"repeated model", [](engine::Json& d) { d["ItemBilgi"]["IsimlerBaseTekil"].push_back("eldiven"); },
         "repeats the model"},
        {"unknown model", [](engine::Json& d) { d["ItemBilgi"]["IsimlerBase"][5] = "Nothing"; },
         "\"IsimlerBase\" entry 5"},
        {"bad colour", [](engine::Json& d) { d["ItemBilgi"]["MaterialsSap"][2] = "red"; }, "\"MaterialsSap\" entry 2"},
        {"cape materials short", [](engine::Json& d) { d["ItemBilgiCapeMaterials"]["MaterialsCape"].erase(0); },
         "\"MaterialsCape\""},
        {"glove material missing", [](engine::Json& d) { d["MaterialLibrary"] = engine::Json::object(); },
         "\"MaterialPathEldivenler\""},
        {"text where a number belongs", [](engine::Json& d) { d["ItemBilgi"]["Fiyatlar"][0] = "0"; },
         "\"Fiyatlar\" entry 0"},
    };
    const engine::Json shipped = Shipped();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A fresh copy for each row keeps one row's damage out of the next.
        engine::Json doc = shipped;
        c.edit(doc);
        // Without clearing, an error logged by an earlier row could satisfy the check of this one.
        engine::Log::ClearCaptured();
        EXPECT_FALSE(ItemCatalogue::Parse(doc, "test").has_value());
        EXPECT_TRUE(Logged(engine::LogLevel::Error, c.field));
    }
    // The first text is not JSON at all. The second is valid JSON, but its root is a list where an
    // object is needed.
    EXPECT_FALSE(ItemCatalogue::ParseText("{not json", "text").has_value());
    EXPECT_FALSE(ItemCatalogue::ParseText("[]", "text").has_value());
}

TEST_F(CatalogueTest, OtherSectionsOfTheDocumentAreLeftToTheirScreens) {
    engine::Json doc = Shipped();
    // An unknown name inside ItemBilgi is an error, as the "Fiyatlarr" row shows, but an extra
    // section at the top level is accepted.
    doc["LuckyWheel"] = {{"segments", engine::Json::array()}};
    EXPECT_TRUE(ItemCatalogue::Parse(doc, "test").has_value());
}

TEST_F(CatalogueTest, MissingFileGivesAnInvalidCatalogueThatTouchesNothing) {
    // The path must be changed before Forget, which drops the loaded catalogue so that the next
    // Default() reads from the new place.
    ItemCatalogue::Path = "/nonexistent/items.json";
    ItemCatalogue::Forget();
    zelto::InventoryHelpers::ItemBilgi.reset();
    EXPECT_FALSE(ItemCatalogue::Default().items.Gecerli());
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "/nonexistent/items.json"));
    // Tidying the inventory against an invalid catalogue could drop each item as unknown, so the
    // stored text has to come through unchanged.
    zelto::CachedPrefs::SetString(zelto::PString::inventory, "48,1001");
    zelto::InventoryHelpers::InventoryDuzenle();
    EXPECT_EQ(store().GetString("inventory"), "48,1001");
    // Path and the loaded catalogue are static and outlive this test. Both are put back, and the
    // last check proves that a failed load is not remembered.
    ItemCatalogue::Path.clear();
    ItemCatalogue::Forget();
    EXPECT_TRUE(ItemCatalogue::Default().items.Gecerli());
}

TEST_F(CatalogueTest, ModelIdByName) {
    EXPECT_EQ(katalog->ModelIdGetir("spinner"), 2);
    EXPECT_EQ(katalog->ModelIdGetir("eldiven"), 4);
    // Differs from the known "spinner" in one capital letter, which is enough to give -1 and an
    // error in the log.
    EXPECT_EQ(katalog->ModelIdGetir("Spinner"), -1) << "names match exactly";
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "Model Id bulunamadi"));
}

}  // namespace
