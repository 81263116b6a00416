// What the room client sends: the join, pose, description, level completions, traps, chat, the
// king, the save document and the periodic reports.
#include <cmath>

#include "economy/InventoryHelpers.h"
#include "level/TimeManager.h"
#include "movement/RigidbodyFirstPersonController.h"
#include "online/Network.h"
#include "online/NetworkPackets.h"
#include "online/NetworkTransformUpdate.h"
#include "online/RoomPayloads.h"
#include "persistence/CachedPrefs.h"
#include "persistence/Prefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/net/SocketIO.h"
#include "platform/physics/Physics.h"
#include "platform/services/Services.h"
#include "platform/ui/InputField.h"
#include "session/GameManager.h"
#include "session/GameManagerHelpers.h"
#include "shared/GameState.h"
#include "shared/SessionLinks.h"
#include "shared/TextUtils.h"

namespace zelto {

using engine::Log;
using engine::OrderedJson;

namespace {

// Falls back to 0 while no game manager is registered, so the join can still be built then.
int CoinTotal() {
    auto* gm = GameState::gameManagerSingle.get();
    return gm ? gm->totalcoin : 0;
}

std::string UserId() { return CachedPrefs::GetString(PString::userid, ""); }

}  // namespace

// Null both when the handle is empty and when the socket exists but is not connected, so one
// pointer test at the call guards an emit. Asked anew at each send, since the connection can drop
// between two of them.
engine::SocketIO* Network::Live() const {
    engine::SocketIO* s = socket.get();
    return s && s->IsConnected() ? s : nullptr;
}

// Reads serverMapIsim, version and meta as they stand at the call, so they have to be settled
// before the join is built.
OrderedJson Network::JoinPayload() const {
    return OrderedJson{{"room", serverMapIsim}, {"v", version},
                       {"c", CoinTotal()},      {"m", meta},
                       {"guid", Prefs::Guid()}, {"guidsub", Prefs::GuidSub()}};
}

OrderedJson Network::OnlineCheckPayload() const {
    auto& signIn = engine::Services::SignIn();
    // The session links are optional: without adCounts an empty object stands in, and both session
    // counters below come out as 0.
    OrderedJson ads = Links().adCounts ? Links().adCounts() : OrderedJson::object();
    auto count = [&ads](const char* k) {
        // The type is tested before the conversion, so a missing key or a value such as the text
        // "3" counts as 0 instead of making get<int>() throw.
        return ads.is_object() && ads.contains(k) && ads[k].is_number_integer() ? ads[k].get<int>() : 0;
    };
    return OrderedJson{{"userid", UserId()},
                       {"url", GameState::ServerURL},
                       {"map", GameState::ServerMapIsim()},
                       {"nick", Prefs::ServerNick()},
                       {"socialID", "s:" + signIn.UserId()},
                       {"rank", GameManagerHelpers::RankBelirle()},
                       {"ad_show_session", count("ad_show_session")},
                       {"ad_show_callback_session", count("ad_show_callback_session")},
                       {"ad_show_total", CachedPrefs::GetInt(PInt::AdShowTotal, 0)},
                       {"ad_show_callback_total", CachedPrefs::GetInt(PInt::AdCallbackTotal, 0)},
                       {"guid", Prefs::Guid()},
                       {"guidsub", Prefs::GuidSub()},
                       {"installerName", GameState::installerName},
                       {"minute_session", Links().minuteSession ? Links().minuteSession() : 0.0f},
                       {"minute_total", CachedPrefs::GetInt(PInt::MinuteTotal, 0)},
                       {"total_sessions", CachedPrefs::GetInt(PInt::TotalSession, 0)}};
}

// World and local position both go out with the parent's name, so a receiver can place the avatar
// relative to the platform it rides; "-" stands for no parent, the value IsOnMovingPlatform()
// tests for. Of the rotation only y and w are sent, enough for a turn about the vertical axis: a
// quarter turn gives ry and rw of about 0.707 each.
OrderedJson Network::MovePayload(engine::Transform& t) {
    const engine::Vector3 p = t.position();
    const engine::Vector3 l = t.localPosition();
    const engine::Quaternion q = t.rotation();
    engine::Transform* parent = t.parent();
    return OrderedJson{{"x", p.x},  {"y", p.y},  {"z", p.z},
                       {"lx", l.x}, {"ly", l.y}, {"lz", l.z},
                       {"ry", q.y}, {"rw", q.w}, {"pr", parent ? parent->gameObject().name : std::string("-")}};
}

void Network::Move(engine::Transform& t) {
    const engine::Vector3 p = t.position();
    const engine::Quaternion q = t.rotation();
    constexpr float kEps = 0.001f;
    // Each component is compared on its own with the last pose sent by this method, not the last
    // one polled, so slow drift adds up instead of being lost: at 0.0004 a poll on x, the first
    // two polls stay silent and the third, 0.0012 away, goes out.
    if (std::fabs(p.x - last_x) <= kEps && std::fabs(p.y - last_y) <= kEps && std::fabs(p.z - last_z) <= kEps &&
        std::fabs(q.y - last_ry) <= kEps && std::fabs(q.w - last_rw) <= kEps)
        return;
    // Outside a room the server drops poses; keeping the last values unsent makes the first pose
    // after the join go out.
    engine::SocketIO* s = socket.get();
    if (!s || !inRoom || !s->IsConnected()) return;
    s->Emit("move", MovePayload(t));
    last_x = p.x;
    last_y = p.y;
    last_z = p.z;
    last_ry = q.y;
    last_rw = q.w;
}

// Passes by the change test of Move() and leaves the last_ values alone, so the next Move() still
// compares with the pose it sent itself and may send this one once more.
void Network::MoveForce(engine::Transform& t) {
    Log::Info("MoveForce");
    if (auto* s = Live()) s->Emit("move", MovePayload(t));
}

void Network::SendPlayerPos() {
    auto* ntu = NetworkTransformUpdate::i.get();
    engine::Transform* body = ntu ? ntu->Body() : nullptr;
    // Body() stays null until a player is assigned or registered; there is no pose to send before
    // that.
    if (!body) {
        Log::Warning("SendPlayerPos(): no player body");
        return;
    }
    Log::Info("SendPlayerPos(): " + body->gameObject().name);
    MoveForce(*body);
}

// nick, rank_str, rank_id, score and inventoryValue come from the members, the rest is read at the
// call. The worn items travel as text with their number, so cape 3 becomes "cape-3".
OrderedJson Network::PlayerInfoPayload() const {
    return OrderedJson{{"nick", nick},
                       {"rank_str", rank_str},
                       {"cape_str", "cape-" + std::to_string(InventoryHelpers::aktifCape())},
                       {"playereffect_str", "playereffect-" + std::to_string(InventoryHelpers::aktifPlayerEffect())},
                       {"rank_id", rank_id},
                       {"score", score},
                       {"userid", UserId()},
                       {"guid", Prefs::Guid()},
                       {"guidsub", Prefs::GuidSub()},
                       {"flag_id", Prefs::SelectedFlag()},
                       {"avatar_id", Prefs::SelectedAvatar()},
                       {"inv_value", inventoryValue},
                       {"glove_id", InventoryHelpers::aktifEldiven()},
                       {"knife_id", InventoryHelpers::aktifBicak()}};
}

void Network::SendPlayerInfo() {
    Log::Info("SendPlayerInfo");
    // The members are refreshed before PlayerInfoPayload() reads them, and rank_str before
    // rank_id, which is looked up from it. inventoryValue is not refreshed here and goes out as
    // last set.
    rank_str = GameManagerHelpers::RankBelirle();
    rank_id = GameManagerHelpers::RankIndexBul(rank_str);
    nick = Prefs::ServerNick();
    score = GameState::ServerScore;
    Log::Info("SendPlayerInfo sending...");
    const OrderedJson j = PlayerInfoPayload();
    Log::Info("emit flagid: " + Prefs::SelectedFlag());
    Log::Info("SendPlayerInfo userid:" + UserId());
    if (auto* s = Live()) s->Emit("playerinfo", j);
    Log::Info(nick + " InventoryHelpers.aktifCape: " + std::to_string(InventoryHelpers::aktifCape()) +
              " InventoryHelpers.aktifPlayerEffect: " + std::to_string(InventoryHelpers::aktifPlayerEffect()));
}

// Reports a finished run in up to three messages: "levelcomplete" with the time passed in,
// "newscore" with the HUD time and the run's statistics, and "chatking" with the bare name. The
// sendNewScore link gets the score whether or not the room is reachable; only a repeat within a
// second stops everything.
void Network::SendLevelComplete(const std::string& nickArg, int scoreArg, float time) {
    Log::Info("SendLevelComplete");
    const float now = engine::Time::time();
    // A clock behind the last report is a new engine run (the headless runner restarts it).
    if (now >= last_SendLevelComplete && now - last_SendLevelComplete < 1.0f) {
        // After a report at 10.0, one at 10.4 is dropped, while one at 11.0 passes because the gap
        // is no longer under a second.
        Log::Info("SendLevelComplete iptal seri gonderme koruma");
        return;
    }
    // Stamped before the connection is looked at, so a run finished offline also opens the
    // one-second window.
    last_SendLevelComplete = now;
    const float hud = TimeManager::hudTimeFloat;
    const double h = std::nearbyint(static_cast<double>(hud));  // halves to even
    const std::string s = TimeManager::hudTime;
    Log::Warning("SendLevelComplete: " + nickArg + " " + std::to_string(time) + " " + std::to_string(scoreArg) + " " +
                 std::to_string(static_cast<long long>(h)) + " " + s);
    // Two forms of the name are kept: `shown` may carry the time and goes into the score messages,
    // `king` never does and goes to SendKing().
    std::string king = nickArg, shown = nickArg;
    if (h >= 1) {
        // The cut is made before the time is appended, so a long name cannot push the bracketed
        // time out. With nick "Ali" and s "12.3", king is "Ali" and shown is "Ali [12.3]". A HUD
        // time of 0.5 rounds to 0 and skips this block; 0.6 rounds to 1 and enters it.
        king = CutToCharacters(nickArg, RoomPayloads::kNickChars);
        shown = king + " [" + s + "]";
    }
    // Fetched once and used for both score messages below; SendKing() at the end looks it up again
    // for itself.
    engine::SocketIO* sock = Live();
    if (!sock) {
        // Offline, or between connections: the run still counts at home.
        if (Links().sendNewScore) Links().sendNewScore(scoreArg, hud);
        return;
    }
    sock->Emit("levelcomplete", OrderedJson{{"nick", shown}, {"score", scoreArg}, {"time", time}});
    Log::Info("sending levelcomplete new score newscore");

    const std::string rank = GameManagerHelpers::RankBelirle();
    // Here "time" is the HUD clock, the value `str_time` shows as text, whereas "levelcomplete"
    // above carries the `time` argument.
    OrderedJson j{{"nick", shown},
                  {"score", scoreArg},
                  {"time", hud},
                  {"str_time", s},
                  {"str_nick", Prefs::ServerNick()},
                  {"flag", Prefs::SelectedFlag()},
                  {"guid", Prefs::Guid()},
                  {"rank", rank},
                  {"sid", engine::Services::SignIn().UserId()},
                  {"m", meta},
                  {"installerName", GameState::installerName}};
    auto* gm = GameState::gameManagerSingle.get();
    OrderedJson speeds = OrderedJson::array(), looks = OrderedJson::array();
    // Ten entries go into both lists in either case, zeros when there is no game manager, so the
    // shape of the message does not depend on the scene.
    for (int k = 0; k < 10; ++k) {
        speeds.push_back(gm ? gm->speedList[k] : 0.0f);
        looks.push_back(gm ? gm->lookList[k] : 0.0f);
    }
    j["speed_array"] = speeds;
    j["look_array"] = looks;
    const RigidbodyFirstPersonController* c = gm ? gm->m_playerController.get() : nullptr;
    // Takes a pointer to a member, so one null test covers every controller statistic: without a
    // controller each reads 0. analog_bunny_mult is static and needs no controller, hence its
    // direct read.
    auto stat = [c](float RigidbodyFirstPersonController::*f) { return c ? c->*f : 0.0f; };
    j["max_speed"] = stat(&RigidbodyFirstPersonController::max_speed);
    j["BunnyArtisHizi"] = stat(&RigidbodyFirstPersonController::BunnyArtisHizi);
    j["analog_bunny_mult"] = RigidbodyFirstPersonController::analog_bunny_mult;
    j["max_carpan"] = stat(&RigidbodyFirstPersonController::max_carpan);
    j["max_carpan1"] = stat(&RigidbodyFirstPersonController::max_carpan1);
    j["max_carpan2"] = stat(&RigidbodyFirstPersonController::max_carpan2);
    j["max_yfactor"] = stat(&RigidbodyFirstPersonController::max_yfactor);
    j["total_force"] = stat(&RigidbodyFirstPersonController::total_force);
    j["total_speed"] = stat(&RigidbodyFirstPersonController::total_speed);
    j["total_frame"] = stat(&RigidbodyFirstPersonController::total_frame);
    j["total_carpan"] = stat(&RigidbodyFirstPersonController::total_carpan);
    j["total_frame_carpan"] = stat(&RigidbodyFirstPersonController::total_frame_carpan);
    j["timescale"] = engine::Time::timeScale();
    j["gravity"] = engine::Physics::gravity().y;
    // The replay hook is optional and adds to j in place. It has to run before the dump and the
    // emit below, otherwise the logged and sent documents would lack the replay.
    if (const auto& replay = SessionHooks().runReplay) RoomPayloads::AddReplay(j, replay());
    Log::Info("Prefs.Guid: " + Prefs::Guid());
    Log::Info("RankBelirle: " + rank);
    Log::Info("j2: " + j.dump());
    sock->Emit("newscore", j);
    // The offline branch above makes the same call and returns, so a run that passes the repeat
    // guard reaches this link once, not twice.
    if (Links().sendNewScore) Links().sendNewScore(scoreArg, hud);
    SendKing(king);
}

// Dropped without a trace when there is no live connection; nothing is queued for later.
void Network::SendKing(const std::string& king) {
    if (auto* s = Live()) s->Emit("chatking", OrderedJson{{"newking", king}});
}

void Network::SendTrapActivated(const std::string& who, int trapIdx) {
    Log::Warning("++ SendTrapActivated: " + std::to_string(trapIdx));
    // Not played here: it plays when the room's "trap" comes back, for everyone at once.
    if (auto* s = Live()) s->Emit("trap", OrderedJson{{"nick", who}, {"trapIdx", trapIdx}});
    Log::Warning("-- SendTrapActivated: " + std::to_string(trapIdx));
}

// Both texts are cut to their room limits before being packed, so an overlong message goes out
// shortened rather than not at all.
void Network::SendMessage(const std::string& msg, const std::string& who) {
    if (auto* s = socket.get())
        s->Emit("chatmessage", OrderedJson{{"msg", CutToCharacters(msg, RoomPayloads::kChatChars)},
                                           {"nick", CutToCharacters(who, RoomPayloads::kNickChars)}});
}

void Network::ChatInputSend() {
    engine::InputField* f = m_InputField.get();
    if (!f) return;
    // With nothing typed, no message goes out and the field stays active; only a sent message
    // closes it. The text is cleared in both cases, and only after SendMessage() has read it.
    if (!f->text().empty()) {
        SendMessage(f->text(), Prefs::ServerNick());
        f->DeactivateInputField();
    }
    f->text("");
}

void Network::ChatInputFocus() {
    if (auto* f = m_InputField.get()) f->ActivateInputField();
}

// NetworkPackets puts the save document together and sends it; this method supplies just the
// socket and the version, and does nothing without a socket.
void Network::SendSaveData() {
    engine::SocketIO* s = socket.get();
    if (!s) return;
    Log::Info("DeviceID(): " + Prefs::DeviceID());
    NetworkPackets::SendSaveData(*s, version);
}

// The two lists are sent whole, under the same keys that "newscore" uses for its ten-entry
// versions.
void Network::SendSpeedArray(const std::vector<float>& speeds, const std::vector<float>& looks) {
    if (auto* s = Live()) s->Emit("speed_array", OrderedJson{{"speed_array", speeds}, {"look_array", looks}});
}

// The name itself is the event, sent without a payload.
void Network::SendCommand(const std::string& name) {
    if (auto* s = Live()) s->Emit(name);
}

}  // namespace zelto
