/*
 * Shows a text in a panel and can close it after a delay.
 */
#include "online/MenuInfoBox.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace zelto {

void MenuInfoBox::Show(const std::string& text, float seconds, bool hide) {
    // Drops the timer of the previous text, which would otherwise close this one early.
    CancelInvoke("Hide");
    // The limit counts bytes. If a two-byte character fills bytes 499 and 500, n steps back from
    // 500 to 499 and the character is left out whole.
    size_t n = std::min(text.size(), kMaxChars);
    while (n < text.size() && n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;  // whole characters
    if (auto* t = txtInfo.get()) t->text(text.substr(0, n));
    if (auto* p = panel.get()) p->SetActive(true);
    if (hide) Invoke([this] { Hide(); }, seconds, "Hide");
}

void MenuInfoBox::Hide() {
    CancelInvoke("Hide");
    if (auto* p = panel.get()) p->SetActive(false);
}

bool MenuInfoBox::Shown() const {
    auto* p = panel.get();
    return p && p->activeSelf();
}

const std::string& MenuInfoBox::text() const {
    static const std::string none;
    auto* t = txtInfo.get();
    return t ? t->text() : none;
}

}  // namespace zelto
