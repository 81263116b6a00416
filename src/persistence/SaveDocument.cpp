#include "persistence/SaveDocument.h"

// Placeholder until the save exchange lands.
namespace zelto {

engine::OrderedJson SaveDocument::Build() { return engine::OrderedJson::object(); }
void SaveDocument::Restore(const engine::OrderedJson&, const std::function<void()>&) {}

}  // namespace zelto

#include "persistence/Prefs.h"

namespace zelto {

engine::OrderedJson Prefs::GetPrefJson() { return SaveDocument::Build(); }
void Prefs::SaveDataRestore(const engine::OrderedJson& reply, const std::function<void()>& done) {
    SaveDocument::Restore(reply, done);
}
std::string Prefs::DeviceID() { return "fail: 10000"; }

}  // namespace zelto
