#pragma once
// Room codes on the information service: GET /code/<server>/<room> gives the code of a room with
// players, GET /room/<code> the room, server and address a code stands for. Answers are read as
// untrusted text; the callback runs only for an answer of the right form.
#include <functional>
#include <optional>
#include <string>

namespace zelto {

struct GetCodeData {
    int _id = 0;
    std::string ip, status, room, server, ipport, dt;
};
struct GetCodeResult {
    std::string ip, res, room, server, error;
    GetCodeData doc;
};

struct GetRoomData {
    std::string room, server, ipport, mapid, mapver;
};
struct GetRoomResult {
    std::string error, ip, res;
    int code = 0;
    GetRoomData doc;  // filled only when `error` is empty
};

class InviteApiManager {
public:
    using GetCodeComplete = std::function<void(const GetCodeResult&)>;
    using GetRoomComplete = std::function<void(const GetRoomResult&)>;
    static constexpr double kTimeout = 10.0;
    static constexpr size_t kMaxBodyBytes = 16u << 10;
    // The error GetRoom's callback gets for an answer of the wrong form.
    static constexpr const char* kInvalidAnswer = "invalid-answer-from-service";

    // The last answers taken.
    static inline GetCodeResult resGetCode;
    static inline GetRoomResult resGetRoom;

    // One request each; the callback is not called on a network or HTTP error (logged). An answer
    // of the wrong form is logged; GetCode then calls nobody, GetRoom passes kInvalidAnswer.
    static void GetCode(const std::string& server, const std::string& room, GetCodeComplete callback);
    static void GetRoom(const std::string& code, GetRoomComplete callback);

    // The answers read strictly: nothing (and `why`) when a field the game uses has the wrong form.
    static std::optional<GetCodeResult> ReadCode(const std::string& body, std::string& why);
    static std::optional<GetRoomResult> ReadRoom(const std::string& body, std::string& why);

    static void ResetForTests();
};

}  // namespace zelto
