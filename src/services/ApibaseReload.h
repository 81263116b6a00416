#pragma once
// Probe of the information host's alternative ports: which of them answer "/infototal" within 3
// seconds. Informational only: the endpoint table does not change.
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace zelto {

class ApibaseReload : public engine::Component {
public:
    ZELTO_COMPONENT(ApibaseReload)

    // The alternative bases that answered the last probe, in probe order.
    static inline std::vector<std::string> activeWebApis;

    void Start() override;
    // Probes the alternative bases again, one after the other.
    void UpdateWebApiUrls();

    static void ResetForTests();

private:
    engine::Routine Probe();
    engine::RoutineId probe_{};
    bool probing_ = false;
};

}  // namespace zelto
