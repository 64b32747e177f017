// The single-instance hand-over's messages as the toolkit's IPC classes put them on a
// socket, read with limits. Each message is a code byte; a connection request goes on
// with its topic, an execute request with a format byte and its data; each topic or
// data is led by its length in 32 bits, least significant byte first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {
namespace instancewire {

enum Code : std::uint8_t { Execute = 1, Fail = 9, Connect = 10, Disconnect = 11 };
// The text formats the toolkit's clients send: plain text and UTF-8.
enum Format : std::uint8_t { Text = 1, Utf8Text = 17 };

// Far above any real topic ("MULTI_INSTANCES") or request ("capture=scrolling"), and
// small enough that no client can make the program hold much for it.
constexpr std::size_t MaxTopicBytes = 4096;
constexpr std::size_t MaxDataBytes = 4096;
// What may wait unread: a connection request and an execute request at their limits,
// with room for one more read.
constexpr std::size_t MaxPendingBytes = 16384;

}  // namespace instancewire

struct InstanceMessage {
    enum class Kind { Connect, Execute, Disconnect };
    Kind kind = Kind::Disconnect;
    // A connection's topic; an execute request's text up to its closing zero byte.
    std::string text;
};

// Reads one client's messages from its bytes as they arrive. The first message must
// be the connection request and no later one may be; an announced length over its
// limit is refused as soon as its header is in, before any of it is kept.
class InstanceMessageReader {
public:
    enum class Status { Incomplete, Complete, Invalid };

    // Keeps the bytes for Next; false (and Invalid from then on) when more than
    // MaxPendingBytes would wait.
    bool Append(const void* bytes, std::size_t size);
    // The next whole message of what arrived so far.
    Status Next(InstanceMessage& message);
    // Why Next said Invalid.
    const std::string& Problem() const { return problem; }
    std::size_t Pending() const { return buffer.size(); }

private:
    Status Refuse(const std::string& why);

    std::string buffer;
    bool connected = false;
    std::string problem;
};

}  // namespace platform
