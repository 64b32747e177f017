// Fuzz target: the single-instance hand-over's message reader. Whatever a client sends,
// messages keep their limits, and the messages read do not depend on how the bytes
// were split into reads.
#include <vector>

#include "fuzz/FuzzInput.h"
#include "platform/InstanceWire.h"

namespace {
using platform::InstanceMessage;
using platform::InstanceMessageReader;
namespace wire = platform::instancewire;

struct Outcome {
    std::vector<InstanceMessage> messages;
    bool invalid = false;
};

// Reads `bytes` in pieces of `piece` bytes, taking every whole message after each, as
// the instance server does.
Outcome Read(const std::string& bytes, size_t piece) {
    Outcome outcome;
    InstanceMessageReader reader;
    for (size_t at = 0; at < bytes.size() && !outcome.invalid; at += piece) {
        const size_t count = std::min(piece, bytes.size() - at);
        if (!reader.Append(bytes.data() + at, count)) {
            outcome.invalid = true;
            break;
        }
        for (;;) {
            InstanceMessage message;
            const auto status = reader.Next(message);
            if (status == InstanceMessageReader::Status::Incomplete) break;
            if (status == InstanceMessageReader::Status::Invalid) {
                FUZZ_CHECK(!reader.Problem().empty());
                FUZZ_CHECK(reader.Pending() == 0);
                outcome.invalid = true;
                break;
            }
            outcome.messages.push_back(message);
        }
        // What waits unread is at most one message short of its end.
        FUZZ_CHECK(reader.Pending() < 6 + std::max(wire::MaxTopicBytes, wire::MaxDataBytes));
    }
    return outcome;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t piece = size_t(data[0]) * 16 + 1;  // 1 to 4081 bytes
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const Outcome whole = Read(bytes, piece);
    const Outcome single = Read(bytes, 1);
    FUZZ_CHECK(whole.invalid == single.invalid);
    FUZZ_CHECK(whole.messages.size() == single.messages.size());
    for (size_t i = 0; i < whole.messages.size(); ++i) {
        const InstanceMessage& m = whole.messages[i];
        FUZZ_CHECK(m.kind == single.messages[i].kind && m.text == single.messages[i].text);
        // The connection request comes first and only once.
        FUZZ_CHECK((m.kind == InstanceMessage::Kind::Connect) == (i == 0));
        switch (m.kind) {
            case InstanceMessage::Kind::Connect:
                FUZZ_CHECK(m.text.size() <= wire::MaxTopicBytes);
                break;
            case InstanceMessage::Kind::Execute:
                FUZZ_CHECK(m.text.size() <= wire::MaxDataBytes);
                FUZZ_CHECK(m.text.find('\0') == std::string::npos);
                break;
            case InstanceMessage::Kind::Disconnect:
                FUZZ_CHECK(m.text.empty());
                break;
        }
    }
    return 0;
}
