#pragma once
// The hosted log service: JSON records by HTTP PUT to its listener, with the account token in
// the address's query. The token is a secret setting: it appears in no log line and no callback.
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Json.h"

namespace zelto {

class Logz : public engine::Component {
public:
    ZELTO_COMPONENT(Logz)

    static inline engine::Handle<Logz> i;
    // The start record goes once per process.
    static inline bool startedSent = false;

    std::string urlListener;  // setting "logService.url"
    std::string type = "stats";

    using Callback = std::function<void(const std::string& replyOrError)>;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Adds "statname" (and "message" when the data has none) and PUTs the record.
    void SendStat(const std::string& statname, engine::Json data, Callback callback = {});

    // Whether records can be sent (a listener address and a token); says why once when not.
    bool Usable();
    // `text` with every occurrence of the token replaced by "***".
    std::string Redact(std::string text) const;

    static constexpr size_t kMaxLoggedReply = 1000;
    static void ResetForTests();

private:
    std::string urlLogzApi_;  // listener + "?token=" + token + "&type=" + type; never logged
    std::string token_;
    std::string encodedToken_;
    bool configured_ = false;
    bool told_ = false;
    void Configure();
};

}  // namespace zelto
