/*
 * Registers the "online.*" trace fields that the headless Runner samples to observe the room
 * client and its screens. Each field is a lambda that reads the current state when asked and
 * changes nothing in the game. Apart from the roster, a field answers null when its source is
 * missing, empty or not shown, which keeps that case distinct from an empty list.
 */
#include "online/RoomTrace.h"

#include <cmath>
#include <optional>
#include <string>

#include "level/objects/Trap.h"
#include "level/objects/TrapManager.h"
#include "level/objects/TrapTrigger.h"
#include "online/ChatCanvas.h"
#include "online/Network.h"
#include "online/RoomScoreList.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/headless/Runner.h"
#include "platform/media/Animator.h"
#include "platform/ui/Text.h"
#include "session/ScoreBoardManager.h"

namespace zelto {
using engine::GameObject;
using engine::Json;
using engine::Runner;

namespace {

// A text on the object itself wins over one in its children. Chat lines need the second search, as
// their text sits in a child.
std::string TextOf(const GameObject& go) {
    const engine::Text* t = go.GetComponent<engine::Text>();
    if (!t) t = go.GetComponentInChildren<engine::Text>(true);
    return t ? t->text() : std::string();
}

}  // namespace

// Registration happens once per process, whatever the number of scenes. The lambdas capture
// nothing and go through static members and handles, so they stay valid when a scene is replaced.
void RegisterRoomTrace() {
    static bool done = false;
    if (done) return;
    done = true;
    Runner::AddTraceField("online.inRoom", []() -> std::optional<Json> {
        Network* net = Network::i.get();
        return net ? Json(net->inRoom) : Json(nullptr);
    });
    Runner::AddTraceField("online.id", []() -> std::optional<Json> {
        Network* net = Network::i.get();
        return net && !net->thisPlayerId.empty() ? Json(net->thisPlayerId) : Json(nullptr);
    });
    // Read from a static list, so it gives an array even when no Network object exists.
    Runner::AddTraceField("online.roster", []() -> std::optional<Json> {
        Json out = Json::array();
        for (const auto& row : Network::AllPlayers) out.push_back(row.nick);
        return out;
    });
    // The avatars ("online.remote.*") are RemoteTrace.cpp's.
    // The chat column, newest line first, as shown.
    Runner::AddTraceField("online.chat", []() -> std::optional<Json> {
        ChatCanvas* c = ChatCanvas::i.get();
        if (!c) return Json(nullptr);
        const GameObject* col = c->content ? c->content.get() : &c->gameObject();
        Json out = Json::array();
        for (int k = 0; k < col->transform().childCount(); ++k) {
            const GameObject& line = col->transform().GetChild(k)->gameObject();
            // Leaves out the inactive template, lines already marked as destroyed that may still
            // be children, and objects that are not chat lines.
            if (line.GetComponent<ChatTextItem>() && !line.destroyed() && line.activeSelf())
                out.push_back(TextOf(line));
        }
        return out;
    });
    // The king banner in the corner while it is shown.
    Runner::AddTraceField("online.king", []() -> std::optional<Json> {
        ScoreBoardManager* sb = ScoreBoardManager::i.get();
        if (!sb || !sb->goTxtKose || !sb->goTxtKose->activeInHierarchy() || !sb->txtKingKose) return Json(nullptr);
        return Json(sb->txtKingKose->text());
    });
    // The room's list the client holds for its scoreboard (the last "scores" read): [nick, time] each.
    Runner::AddTraceField("online.roomScores", []() -> std::optional<Json> {
        Json d = Json::parse(Network::scoresData, nullptr, false);
        // Text that is not JSON parses to a discarded value, which fails the object test.
        // contains() has to come before [], which would insert a missing key into this mutable
        // object.
        if (!d.is_object() || !d.contains("scores") || !d["scores"].is_array()) return Json(nullptr);
        d = d["scores"];
        Json out = Json::array();
        for (const Json& r : d)
            if (r.is_object()) out.push_back(Json::array({r.value("nick", ""), r.value("time", "")}));
        return out;
    });
    // The level's traps in the room's numbering: [seconds into the trap's clip (null until it first
    // plays), whether its button is within its re-trigger wait]. A restart shows as the time going back.
    Runner::AddTraceField("online.traps", []() -> std::optional<Json> {
        TrapManager* tm = TrapManager::i.get();
        if (!tm) return Json(nullptr);
        Json out = Json::array();
        // The index is the trap's number and pairs both lists. If the trigger list is shorter, or
        // an entry is gone, the button reads as false and the trap keeps its place.
        for (size_t k = 0; k < tm->ListTraps.size(); ++k) {
            const Trap* trap = tm->ListTraps[k].get();
            const engine::Animator* a = trap ? trap->anim.get() : nullptr;
            Json played(nullptr);
            if (a && a->enabled()) {
                const engine::AnimatorStateInfo s = a->GetCurrentStateInfo(0);
                // The normalized time counts in clip lengths, so multiplying by the length gives
                // seconds, then rounded to milliseconds: 0.33337 of a 2 second clip is 0.66674 and
                // is reported as 0.667.
                played = std::round(s.normalizedTime * s.length * 1000.0) / 1000.0;
            }
            const TrapTrigger* button = k < tm->ListTrapsTriggers.size() ? tm->ListTrapsTriggers[k].get() : nullptr;
            out.push_back(Json::array({played, button && button->aktiflesetirmeKoruma}));
        }
        return out;
    });
    // The room's rows of the scoreboard while it is shown: [order, nick, time] each.
    Runner::AddTraceField("online.scores", []() -> std::optional<Json> {
        GameScoreBoard* b = GameScoreBoard::i.get();
        // Checks the whole parent chain, because the panel is hidden by its scoreboard parent
        // without being switched off itself.
        if (!b || !b->ScoresContent || !b->gameObject().activeInHierarchy()) return Json(nullptr);
        Json out = Json::array();
        engine::Transform& box = b->ScoresContent->transform();
        for (int k = 0; k < box.childCount(); ++k) {
            GameObject& row = box.GetChild(k)->gameObject();
            const ScoreBoxItem* item = row.GetComponent<ScoreBoxItem>();
            // UpdateScores adds ScoreBoxItem only to its clones, so the template and the own row
            // drop out here. Rows of the previous list may still be children for a moment after
            // Destroy, hence the destroyed() test.
            if (!item || row.destroyed() || !row.activeSelf()) continue;
            auto text = [](const engine::Handle<engine::Text>& t) { return t ? t->text() : std::string(); };
            out.push_back(Json::array({text(item->txtRanking), text(item->nick), text(item->time)}));
        }
        return out;
    });
}

}  // namespace zelto
