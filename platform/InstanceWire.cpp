// Reading the single-instance hand-over's messages within their limits.
#include "platform/InstanceWire.h"

namespace platform {
namespace {

// Lowest byte first: bytes 05 01 00 00 give 5 + 1·256 = 261.
std::uint32_t LittleEndian32(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
           std::uint32_t(b[3]) << 24;
}

}  // namespace

bool InstanceMessageReader::Append(const void* bytes, std::size_t size) {
    if (!problem.empty()) return false;
    // Written as a subtraction so a huge size cannot overflow the sum. The buffer never holds more
    // than MaxPendingBytes, so the subtraction never wraps.
    if (size > instancewire::MaxPendingBytes - buffer.size()) {
        Refuse("more than " + std::to_string(instancewire::MaxPendingBytes) + " bytes unread");
        return false;
    }
    buffer.append(static_cast<const char*>(bytes), size);
    return true;
}

// The problem text stays set, so every later Append and Next fails too.
InstanceMessageReader::Status InstanceMessageReader::Refuse(const std::string& why) {
    problem = why;
    buffer.clear();
    return Status::Invalid;
}

InstanceMessageReader::Status InstanceMessageReader::Next(InstanceMessage& message) {
    using namespace instancewire;
    if (!problem.empty()) return Status::Invalid;
    if (buffer.empty()) return Status::Incomplete;
    const auto code = static_cast<unsigned char>(buffer[0]);
    // Every connection must begin with exactly one Connect message.
    if (!connected && code != Connect) return Refuse("no connection request first");
    std::size_t header;  // the bytes before the topic or data
    std::size_t limit;
    switch (code) {
        case Connect:
            if (connected) return Refuse("a second connection request");
            // Connect is the code byte and a 4-byte length. Execute also has a format byte at
            // index 1, and its length sits in bytes 2 to 5.
            header = 5;
            limit = MaxTopicBytes;
            break;
        case Execute:
            header = 6;
            limit = MaxDataBytes;
            break;
        case Disconnect:
            buffer.erase(0, 1);
            message = {InstanceMessage::Kind::Disconnect, {}};
            return Status::Complete;
        default:
            return Refuse("unknown message code " + std::to_string(code));
    }
    if (buffer.size() < header) return Status::Incomplete;
    const std::uint32_t length = LittleEndian32(&buffer[header - 4]);
    // The declared length is checked before the data arrives, so an oversized message is refused
    // at once instead of being buffered.
    if (length > limit)
        return Refuse("a length of " + std::to_string(length) + " bytes, more than " +
                      std::to_string(limit));
    if (code == Execute && buffer[1] != Text && buffer[1] != Utf8Text)
        return Refuse("format " + std::to_string(static_cast<unsigned char>(buffer[1])) +
                      " is no text");
    if (buffer.size() - header < length) return Status::Incomplete;

    std::string text = buffer.substr(header, length);
    buffer.erase(0, header + length);
    if (code == Connect) {
        connected = true;
        message = {InstanceMessage::Kind::Connect, std::move(text)};
    } else {
        // Execute text ends at its first zero byte, if it has one.
        const std::size_t end = text.find('\0');
        if (end != std::string::npos) text.resize(end);
        message = {InstanceMessage::Kind::Execute, std::move(text)};
    }
    return Status::Complete;
}

}  // namespace platform
