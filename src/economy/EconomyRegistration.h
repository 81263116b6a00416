#pragma once
// Hooks the economy into the program: the case screen scene "kutu", the content component types
// ("ItemBilgi", "ItemBilgiCapeMaterials") and the headless trace fields. Both idempotent.
namespace zelto {

// The scene "kutu" and the content types.
void RegisterEconomy();
// Trace fields "coin" (balance), "inventory" (the stored list, empty when unreadable) and the
// family "kutu." of the case screen: header, coin, button, button.active, free, banner, prize,
// opening, opened, cells, viewer, cesit, sound, say_sn, toplam_bicak, toplam_coin, toplam_glove.
void RegisterEconomyTrace();

// The economy's statics back at process start (the catalogue slot, the managers' handles, the
// boost-case target, the identity hooks and the avatar event), for test fixtures.
void ResetEconomyForTests();

}  // namespace zelto
