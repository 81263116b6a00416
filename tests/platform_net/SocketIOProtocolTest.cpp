/*
 * Checks the text side of socket.io without a network: splitting an address into its connection
 * parts, turning frames into packets and events into frames, and choosing the wait before a
 * reconnect. The larger sets of inputs are tables walked by a loop that prints the failing input.
 * One encoded event is also fed back into the decoder, so the two directions have to agree.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/net/SocketIOProtocol.h"

using namespace engine;
using namespace engine::sio;

// Pins the defaults that fill an incomplete address. Without a path the target starts with
// /socket.io/, and without a port it is 443 for wss and https, otherwise 80. EIO=4 and
// transport=websocket are appended only where absent, after the query already there: "?token=abc"
// becomes "?token=abc&EIO=4&transport=websocket".
TEST(SocketAddress, FormsTheClientUses) {
    struct Case {
        const char* text;
        bool tls;
        const char* host;
        const char* port;
        const char* target;
    };
    // The table also fixes what is normalised: schemes match in any letter case, port 0080 becomes
    // 80, a fragment is dropped, and IPv6 brackets are taken off the host.
    const Case cases[] = {
        {"ws://127.0.0.1:8888/socket.io/?EIO=4&transport=websocket", false, "127.0.0.1", "8888",
         "/socket.io/?EIO=4&transport=websocket"},
        {"http://127.0.0.1:8888", false, "127.0.0.1", "8888", "/socket.io/?EIO=4&transport=websocket"},
        {"ws://game.example:9000/", false, "game.example", "9000", "/socket.io/?EIO=4&transport=websocket"},
        {"wss://game.example", true, "game.example", "443", "/socket.io/?EIO=4&transport=websocket"},
        {"HTTPS://game.example/socket.io/", true, "game.example", "443", "/socket.io/?EIO=4&transport=websocket"},
        {"ws://h:1/custom/?token=abc", false, "h", "1", "/custom/?token=abc&EIO=4&transport=websocket"},
        {"ws://[::1]:8888", false, "::1", "8888", "/socket.io/?EIO=4&transport=websocket"},
        {"ws://h:80/socket.io/?EIO=4&transport=websocket#frag", false, "h", "80",
         "/socket.io/?EIO=4&transport=websocket"},
        {"wss://[2001:db8::1]", true, "2001:db8::1", "443", "/socket.io/?EIO=4&transport=websocket"},
        {"https://h:8443/p?EIO=4", true, "h", "8443", "/p?EIO=4&transport=websocket"},
        {"ws://h:0080", false, "h", "80", "/socket.io/?EIO=4&transport=websocket"},
        {"ws://h:65535/?", false, "h", "65535", "/socket.io/?EIO=4&transport=websocket"},
        {"ws://h?room=a", false, "h", "80", "/socket.io/?room=a&EIO=4&transport=websocket"},
        {"ws://h/a/../b?transport=websocket", false, "h", "80",
         "/a/../b?transport=websocket&EIO=4"},  // sent as written
        {"Ws://Game-1.example_x.", false, "Game-1.example_x.", "80", "/socket.io/?EIO=4&transport=websocket"},
    };
    for (auto& c : cases) {
        std::string err;
        auto a = ParseSocketAddress(c.text, &err);
        ASSERT_TRUE(a) << c.text << ": " << err;
        EXPECT_EQ(a->tls, c.tls) << c.text;
        EXPECT_EQ(a->host, c.host) << c.text;
        EXPECT_EQ(a->port, c.port) << c.text;
        EXPECT_EQ(a->target, c.target) << c.text;
    }
    // The Host header needs the brackets back, since the colons of an IPv6 address would otherwise
    // run into the one before the port.
    EXPECT_EQ(ParseSocketAddress("ws://[::1]:8888")->HostHeader(), "[::1]:8888");
    // The description stops at the port, so a secret in the query does not end up in text made
    // from it.
    EXPECT_EQ(ParseSocketAddress("wss://h:5/x?secret=1")->Describe(), "wss://h:5");
}

TEST(SocketAddress, RefusesWhatCannotBeSentSafely) {
    struct Case {
        std::string text;
        const char* reason;  // part of the error text
    };
    // The expected text pins which rule refuses an address. Port 0 is out of range while 65536 is
    // a bad port, and a line break in the host is reported as a control character, not as a bad
    // host name.
    const Case cases[] = {
        {"", "no scheme"},
        {"127.0.0.1:8888", "no scheme"},
        {"ws:/h", "no scheme"},
        {"ws:h:80", "no scheme"},
        {"ftp://h/", "unsupported scheme \"ftp\""},
        {"ws://", "bad host name"},
        {"ws://:80", "bad host name"},
        {"ws://h:", "empty port"},
        {"ws://[::1]:", "empty port"},
        {"ws://h:0", "port out of range"},
        {"ws://h:65536", "bad port"},
        {"ws://h:-1", "bad port"},
        {"ws://h:12ab", "bad port"},
        {"ws://user:pw@h:80", "credentials"},
        {"ws://user@h", "credentials"},
        {"ws://@h", "credentials"},
        {"ws://h h:80", "spaces or control characters"},
        {"ws://h:80/a b", "spaces or control characters"},
        {"ws://h:80/a\r\nX: y", "spaces or control characters"},
        {"ws://h\r\n:80", "spaces or control characters"},
        {std::string("ws://h/\0x", 8), "spaces or control characters"},
        {"ws://h%0d%0aX:80", "bad host name"},  // escapes curl would decode into the Host header
        {"ws://h!x:80", "bad host name"},
        {"ws://[::1", "bad IPv6 address"},
        {"ws://[zz]:80", "bad IPv6 address"},
        {"ws://[fe80::1%25eth0]:80", "bad IPv6 address"},
    };
    for (auto& c : cases) {
        std::string err;
        EXPECT_FALSE(ParseSocketAddress(c.text, &err)) << c.text;
        EXPECT_NE(err.find(c.reason), std::string::npos) << c.text << ": " << err;
    }
}

TEST(SocketIOPacket, DecodesEveryKind) {
    struct Case {
        const char* frame;
        PacketKind kind;
        const char* name;
        const char* data;  // dump of data, or nullptr for none
    };
    // The first digit is the transport packet type, and 4 means a message whose second digit is
    // the socket.io type: 42 is an event, 43 an ack, 44 a connect error. A namespace or an ack id
    // may stand before the array, so 4213["withack",{}] is an event with ack id 13. The namespace
    // "/" is the default one and decodes as a normal event.
    const Case cases[] = {
        {R"(0{"sid":"a","upgrades":[],"pingInterval":25000,"pingTimeout":20000,"maxPayload":1000000})", PacketKind::Open, "", nullptr},
        {"1", PacketKind::Close, "", nullptr},
        {"2", PacketKind::Ping, "", nullptr},
        {"3", PacketKind::Pong, "", nullptr},
        {"6", PacketKind::Noop, "", nullptr},
        {R"(40{"sid":"x"})", PacketKind::Connect, "", nullptr},
        {"40", PacketKind::Connect, "", nullptr},
        {"41", PacketKind::Disconnect, "", nullptr},
        {R"(44{"message":"not authorized"})", PacketKind::ConnectError, "", nullptr},
        {R"(42["register",{"id":"abc"}])", PacketKind::Event, "register", R"({"id":"abc"})"},
        {R"(42["pongg"])", PacketKind::Event, "pongg", nullptr},
        {R"(42[ "spaced" , {"a":[1,2,{"b":null}]} ] )", PacketKind::Event, "spaced", R"({"a":[1,2,{"b":null}]})"},
        {R"(42["two",{"a":1},{"b":2}])", PacketKind::Event, "two", R"({"a":1})"},
        {R"(42["esc\"aped",1])", PacketKind::Event, "esc\"aped", "1"},
        {R"(42["ünï",{"t":"çğış 🐇"}])", PacketKind::Event, "ünï", R"({"t":"çğış 🐇"})"},
        {R"(4213["withack",{}])", PacketKind::Event, "withack", "{}"},
        {R"(42/,["slash"])", PacketKind::Event, "slash", nullptr},
        {R"(42/admin,["other"])", PacketKind::OtherNamespace, "", nullptr},
        {R"(431[])", PacketKind::Ack, "", nullptr},
    };
    // One packet is reused for all frames, so values left from an earlier one would show: "pongg"
    // has no data but comes after "register", which has some.
    Packet p;
    for (auto& c : cases) {
        ASSERT_TRUE(DecodeFrame(c.frame, p)) << c.frame << ": " << p.error;
        EXPECT_EQ(p.kind, c.kind) << c.frame;
        if (c.kind == PacketKind::Event) {
            EXPECT_EQ(p.name, c.name) << c.frame;
            // Data is the first argument after the name; in the "two" case {"a":1} is kept and
            // {"b":2} is not.
            EXPECT_EQ(p.hasData, c.data != nullptr) << c.frame;
            if (c.data) {
                EXPECT_EQ(p.data.dump(), c.data) << c.frame;
            }
        }
    }
    // Relies on the open frame staying first in the table.
    ASSERT_TRUE(DecodeFrame(cases[0].frame, p));
    EXPECT_EQ(p.pingInterval, 25000);
    EXPECT_EQ(p.pingTimeout, 20000);
    EXPECT_EQ(p.maxPayload, 1000000);
    ASSERT_TRUE(DecodeFrame(R"(44{"message":"not authorized"})", p));
    // For a connect error, which decodes successfully, error holds the server's message and not a
    // decoding fault.
    EXPECT_EQ(p.error, "not authorized");
}

TEST(SocketIOPacket, KeepsPayloadKeysInMessageOrder) {
    Packet p;
    ASSERT_TRUE(DecodeFrame(R"(42["playersinfo",{"res":{"zz":{},"aa":{},"mm":{}}}])", p));
    std::vector<std::string> keys;
    for (auto& [k, v] : p.data["res"].items()) keys.push_back(k);
    // The keys are sent out of alphabetical order on purpose; a sorting map would give aa, mm, zz.
    EXPECT_EQ(keys, (std::vector<std::string>{"zz", "aa", "mm"}));
}

TEST(SocketIOPacket, RefusesMalformedFrames) {
    // The brackets balance, so the frame is well-formed JSON and only its nesting of more than
    // 1100 levels can get it refused.
    std::string deep = "42[\"d\"," + std::string(1100, '[') + std::string(1100, ']') + "]";
    // The list covers frames cut short, events whose first element is missing or not a string,
    // text after the closing bracket, binary events (45), handshakes with absent or negative
    // timings, invalid UTF-8 and an ack id too long for an integer.
    for (const std::string& bad : {std::string(), std::string("4"), std::string("42"), std::string("42["),
                                  std::string("42{}"), std::string("4zzz"), std::string("9"), std::string("42[\"x\","),
                                  std::string("42[1,2]"), std::string("42[]"), std::string("42[\"x\"]]"),
                                  std::string("42[\"x\",{}]trailing"), std::string("451-[\"b\",{\"_placeholder\":true}]"),
                                  std::string("0{}"), std::string("0not json"), std::string("0{\"pingInterval\":-5,\"pingTimeout\":1}"),
                                  std::string("40[1]"), std::string("42[\"\xff\xfe\",1]"), std::string("4299999999999999999999[\"x\"]"),
                                  deep}) {
        Packet p;
        EXPECT_FALSE(DecodeFrame(bad, p)) << bad;
        // A refusal has to be visible in the packet as well as in the return value, with a reason
        // in error.
        EXPECT_EQ(p.kind, PacketKind::Invalid) << bad;
        EXPECT_FALSE(p.error.empty()) << bad;
    }
}

TEST(SocketIOPacket, EncodesEventsAsTheServerReadsThem) {
    // A null data pointer leaves the second array element out altogether instead of sending null.
    EXPECT_EQ(EncodeEvent("pingg", nullptr), R"(42["pingg"])");
    // The fields must be written in the order given here, because the expected frame is compared
    // as text.
    OrderedJson data = {{"room", "Parkour-Highline"}, {"v", "1.0"}, {"c", 12}};
    EXPECT_EQ(EncodeEvent("joinroom", &data), R"(42["joinroom",{"room":"Parkour-Highline","v":"1.0","c":12}])");
    EXPECT_EQ(EncodeEvent("q\"t", nullptr), R"(42["q\"t"])");
    OrderedJson bad = std::string("\xff");
    EXPECT_NO_THROW(EncodeEvent("x", &bad)) << "invalid UTF-8 is replaced, not thrown";
    Packet p;
    ASSERT_TRUE(DecodeFrame(EncodeEvent("joinroom", &data), p));
    EXPECT_EQ(p.data, data);
    EXPECT_TRUE(IsReservedEventName("disconnect"));
    // Only the whole name is reserved; one that merely begins with it stays usable.
    EXPECT_FALSE(IsReservedEventName("disconnected"));
}

// The delay is the base doubled once per attempt, held at the cap, then multiplied by 1 minus half
// the random value. Attempt 9 with base 1 and cap 5 is held at 5, and a random value of 0.5 takes
// off a quarter, giving 3.75.
TEST(SocketIOBackoff, DoublesToTheCapWithUpToHalfTakenOff) {
    EXPECT_DOUBLE_EQ(ReconnectDelay(0, 1, 5, 0), 1);
    EXPECT_DOUBLE_EQ(ReconnectDelay(1, 1, 5, 0), 2);
    EXPECT_DOUBLE_EQ(ReconnectDelay(2, 1, 5, 0), 4);
    EXPECT_DOUBLE_EQ(ReconnectDelay(3, 1, 5, 0), 5);
    // Doubling this many times exceeds what a double can hold, and the result must still be the
    // cap.
    EXPECT_DOUBLE_EQ(ReconnectDelay(1000000, 1, 5, 0), 5);
    EXPECT_DOUBLE_EQ(ReconnectDelay(0, 1, 5, 0.999999), 0.5000005);
    EXPECT_DOUBLE_EQ(ReconnectDelay(9, 1, 5, 0.5), 3.75);
    EXPECT_DOUBLE_EQ(ReconnectDelay(7, 0, 5, 0.5), 0);
}
