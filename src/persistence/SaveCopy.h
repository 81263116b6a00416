#pragma once
// The game service's copy of the save document ("result" of the reply), read and checked in
// full before anything is written, so a copy that is malformed, partial or hostile changes
// nothing. What is refused and why: docs/persistence.md, "Restoring from the service".
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Json.h"

namespace zelto::savecopy {

// Play time: a finite number of seconds in [0, INT32_MAX] once its fraction is dropped.
std::optional<int32_t> PlayTime(const engine::OrderedJson& v, std::string& why);
// A "userid" fit to store: a text of 1-128 characters without control characters.
bool UseridOk(const engine::OrderedJson& v, std::string& why);

struct Copy {
    int32_t toplam_sure = 0;
    int32_t coin = 0;
    std::string inventory;
    std::string kayittarihi;
    std::string ServerNick;
    int32_t toplam_puan = 0;
    int32_t toplam_oyun = 0;
    bool firstCase = false;
    std::string rewardClaimDate;  // "" when absent: the restore clears the local date
    std::optional<std::string> selectedFlag;
    std::optional<int32_t> selectedAvatar;
};

// Every field of `result` the restore writes; nothing and `why` (the field and the fault) when
// a required one is missing or any of them is not in its stored form.
std::optional<Copy> Read(const engine::OrderedJson& result, std::string& why);

}  // namespace zelto::savecopy
