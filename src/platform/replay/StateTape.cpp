/*
 * Stores a run as differences between frames and rebuilds a chosen frame by applying them in
 * order. Capture gives each live object a slot, compares its look with the slot's last one and
 * appends to moves_ or changes_; frameStart_ remembers where each frame begins in both lists. Show
 * walks forward from the shown frame, or from frame 0 when it has to go back. Slot indices are
 * stable, so entries of vanished objects stay in the lists and are skipped by Apply.
 */
#include "platform/replay/StateTape.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace engine {
namespace {
bool SameTransform(const auto& a, const auto& b) { return a.position == b.position && a.rotation == b.rotation; }
// Texts compare by index, which works because Read gives equal strings the same index.
bool SameRest(const auto& a, const auto& b) {
    return a.scale == b.scale && a.active == b.active && a.text == b.text && a.color == b.color && a.alpha == b.alpha;
}
}  // namespace

StateTape::StateTape(size_t byteBudget) : budget_(byteBudget) {}

StateTape::Look StateTape::Read(const Slot& s) {
    Look l;
    Transform& t = s.object->transform();
    l.position = t.localPosition();
    l.rotation = t.localRotation();
    l.scale = t.localScale();
    l.active = s.object->activeSelf();
    if (s.text) {
        l.hasText = true;
        // Proposes the next free index; a string already known keeps its old one. texts_ must grow
        // in step with textIndex_ for the indices to hold.
        auto [it, added] = textIndex_.try_emplace(s.text->text(), static_cast<uint32_t>(texts_.size()));
        if (added) texts_.push_back(s.text->text()), textBytes_ += s.text->text().size() + sizeof(std::string) + 48;
        l.text = it->second;
    }
    if (s.graphic) l.hasColor = true, l.color = s.graphic->color();
    if (s.group) l.hasAlpha = true, l.alpha = s.group->alpha();
    return l;
}

bool StateTape::Capture(double time) {
    if (full_) return false;
    // Checked before capturing, so the last frame kept may overshoot the budget. From then on
    // full_ stays set.
    if (bytes() >= budget_) {
        full_ = true;
        return false;
    }
    const auto frame = static_cast<uint32_t>(frameStart_.size());
    frameStart_.emplace_back(static_cast<uint32_t>(moves_.size()), static_cast<uint32_t>(changes_.size()));
    times_.push_back(time);
    auto visit = [&](Scene& scene) {
        for (GameObject* go : scene.Objects()) {
            if (go->destroyed()) continue;
            auto [it, added] = index_.try_emplace(go, static_cast<uint32_t>(slots_.size()));
            const uint32_t i = it->second;
            if (added) {
                Slot s;
                s.object = go;
                s.text = go->GetComponent<Text>();
                s.graphic = go->GetComponent<Graphic>();
                s.group = go->GetComponent<CanvasGroup>();
                s.firstFrame = frame;
                slots_.push_back(s);
            }
            Slot& s = slots_[i];
            s.seen = frame;
            Look now = Read(s);
            // A Change carries the transform too: an object that moves and fades in one frame gets
            // one Change and no Move. A new object gets a Change, the base its later moves build
            // on.
            if (added || !SameRest(now, s.last)) changes_.push_back({i, now});
            else if (!SameTransform(now, s.last)) moves_.push_back({i, now.position, now.rotation});
            s.last = now;
        }
    };
    for (Scene* sc : SceneManager::LoadedScenes()) visit(*sc);
    visit(SceneManager::DontDestroyScene());
    // Gone objects keep their slot (their frames stay valid) but are never touched again, and
    // their address may come back as a new object.
    for (auto& s : slots_)
        if (s.object && s.seen != frame) {
            index_.erase(s.object);
            s.object = nullptr;
        }
    // The objects now look like the captured frame, not like shown_, so the next Show must rebuild
    // from frame 0.
    shownValid_ = false;
    return true;
}

size_t StateTape::FrameAt(double t) const {
    // Needs times_ in ascending order. With times 0, 0.5 and 1, t = 0.5 finds the entry 1 at index
    // 2 and returns 1; t = -1 finds the beginning and returns 0.
    auto it = std::upper_bound(times_.begin(), times_.end(), t);
    return it == times_.begin() ? 0 : static_cast<size_t>(it - times_.begin()) - 1;
}

void StateTape::Apply(uint32_t i, const Look& l, bool transformOnly) {
    const Slot& s = slots_[i];
    if (!s.object) return;
    Transform& t = s.object->transform();
    t.localPosition(l.position);
    t.localRotation(l.rotation);
    // A Move fills in just position and rotation; the rest of its Look is defaults that must not
    // reach the object.
    if (transformOnly) return;
    t.localScale(l.scale);
    if (s.object->activeSelf() != l.active) s.object->SetActive(l.active);
    if (l.hasText && s.text) s.text->text(texts_[l.text]);
    if (l.hasColor && s.graphic) s.graphic->color(l.color);
    if (l.hasAlpha && s.group) s.group->alpha(l.alpha);
}

void StateTape::ApplyFrame(size_t f) {
    // A frame ends where the next one starts. If frame 1 starts at (0, 3) and frame 2 at (1, 3),
    // frame 1 holds move 0 and no changes.
    const size_t m1 = f + 1 < frameStart_.size() ? frameStart_[f + 1].first : moves_.size();
    const size_t c1 = f + 1 < frameStart_.size() ? frameStart_[f + 1].second : changes_.size();
    for (size_t k = frameStart_[f].second; k < c1; ++k) Apply(changes_[k].object, changes_[k].look, false);
    for (size_t k = frameStart_[f].first; k < m1; ++k) {
        Look l;
        l.position = moves_[k].position;
        l.rotation = moves_[k].rotation;
        Apply(moves_[k].object, l, true);
    }
}

void StateTape::Show(size_t frame) {
    if (frameStart_.empty()) return;
    frame = std::min(frame, frameStart_.size() - 1);
    // With frame 10 shown, Show(13) applies 11 to 13, Show(10) applies nothing, and Show(8) starts
    // over and applies 0 to 8.
    size_t from = shown_ + 1;
    if (!shownValid_ || frame < shown_) {
        // Back to the start: objects that appear later are hidden until their first frame.
        for (auto& s : slots_)
            if (s.object && s.firstFrame > 0 && s.object->activeSelf()) s.object->SetActive(false);
        ApplyFrame(0);
        from = 1;
    }
    for (size_t f = from; f <= frame; ++f) ApplyFrame(f);
    shown_ = frame;
    shownValid_ = true;
}

// An estimate from element counts, not vector capacity. A frame without changes still adds its
// start offsets and time.
size_t StateTape::bytes() const {
    return moves_.size() * sizeof(Move) + changes_.size() * sizeof(Change) +
           frameStart_.size() * (sizeof(frameStart_[0]) + sizeof(double)) + slots_.size() * (sizeof(Slot) + 24) +
           textBytes_;
}

}  // namespace engine
