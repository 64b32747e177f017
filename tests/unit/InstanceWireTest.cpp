// The single-instance hand-over's messages, read with their limits from byte strings.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/InstanceWire.h"

using platform::InstanceMessage;
using platform::InstanceMessageReader;
using Status = InstanceMessageReader::Status;
using namespace std::string_literals;

namespace {

// Writes n as four bytes, lowest first; 15 gives the bytes 0f 00 00 00, and 0x80000000 gives 00 00
// 00 80.
std::string Length(std::uint32_t n) {
    return {char(n & 0xff), char(n >> 8 & 0xff), char(n >> 16 & 0xff), char(n >> 24 & 0xff)};
}
// A connection request is the code byte 0x0a, the topic's length and the topic itself, with no
// closing zero byte.
std::string Connect(const std::string& topic) {
    return "\x0a" + Length(std::uint32_t(topic.size())) + topic;
}
// As the toolkit's client sends a text: UTF-8, its closing zero byte counted.
std::string Execute(const std::string& text, char format = 17) {
    // An execute request is the code byte 0x01, a format byte, a length that counts the closing
    // zero, the text and that zero; "ab" is sent with length 3.
    return std::string("\x01") + format + Length(std::uint32_t(text.size() + 1)) + text +
           std::string(1, '\0');
}
// A disconnect is the code byte alone, with no length or body.
const std::string Disconnect = "\x0b";
// The full sequence a second start sends when it only asks the running program to come to the
// front.
const std::string HandOver = Connect("MULTI_INSTANCES") + Execute("") + Disconnect;

// What the reader makes of the bytes, fed whole or one at a time: each message
// ("connect:TOPIC", "execute:TEXT", "disconnect"), then "more" when it waits for more
// bytes or "refused" when it gave up.
std::string Read(const std::string& bytes, bool byteByByte = false) {
    InstanceMessageReader reader;
    std::string seen;
    InstanceMessage message;
    auto drain = [&] {
        for (;;) {
            // Pulls messages until the reader reports anything but Complete, so one Append can
            // yield several messages.
            const Status status = reader.Next(message);
            if (status != Status::Complete) return status;
            if (message.kind == InstanceMessage::Kind::Connect)
                seen += "connect:" + message.text + " ";
            else if (message.kind == InstanceMessage::Kind::Execute)
                seen += "execute:" + message.text + " ";
            else
                seen += "disconnect ";
        }
    };
    // Starts as Incomplete so that empty input reads as "more".
    Status status = Status::Incomplete;
    if (byteByByte) {
        for (char byte : bytes) {
            // Stops at the first refusal, whether Append rejects the byte or Next reports Invalid,
            // so no message read after a refusal reaches the result.
            if (!reader.Append(&byte, 1) || (status = drain()) == Status::Invalid) break;
        }
    } else if (reader.Append(bytes.data(), bytes.size())) {
        status = drain();
    }
    // Every status other than Incomplete is reported as "refused".
    return seen + (status == Status::Incomplete ? "more" : "refused");
}

}  // namespace

TEST(InstanceWire, ReadsTheToolkitClientsMessages) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string read;
    } cases[] = {
        {"a hand-over to come to the front", HandOver,
         "connect:MULTI_INSTANCES execute: disconnect more"},
        {"a capture request", Connect("MULTI_INSTANCES") + Execute("capture=region"),
         "connect:MULTI_INSTANCES execute:capture=region more"},
        {"plain text, an older client's form", Connect("T") + Execute("capture=window", 1),
         "connect:T execute:capture=window more"},
        {"data without a closing zero byte", Connect("T") + "\x01\x11" + Length(3) + "abc",
         "connect:T execute:abc more"},
        {"an empty topic", Connect(""), "connect: more"},
        {"a topic at the limit", Connect(std::string(4096, 't')),
         "connect:" + std::string(4096, 't') + " more"},
        {"data at the limit", Connect("T") + Execute(std::string(4095, 'd')),
         "connect:T execute:" + std::string(4095, 'd') + " more"},
        // Truncated anywhere: nothing is made up, the reader waits.
        {"only a code", "\x0a", "more"},
        {"half a length", "\x0a\x0f\x00"s, "more"},
        {"half a topic", "\x0a\x0f\x00\x00\x00MULTI"s, "more"},
        {"half an execute header", Connect("T") + "\x01\x11\x05", "connect:T more"},
        {"half the data", Connect("T") + "\x01\x11" + Length(5) + "ab", "connect:T more"},
        // Oversized: refused at its header, before any of it is kept.
        {"a topic of 2 GB announced", "\x0a" + Length(0x80000000u), "refused"},
        {"a topic of 4 GB announced", "\x0a" + Length(0xffffffffu), "refused"},
        {"a topic one over the limit", "\x0a" + Length(4097), "refused"},
        {"data of 2 GB announced", Connect("T") + "\x01\x11" + Length(0x80000000u),
         "connect:T refused"},
        {"data one over the limit", Connect("T") + "\x01\x11" + Length(4097), "connect:T refused"},
        // Garbage and messages out of order.
        {"an unknown first byte", "\xff\x00\x00\x00\x00"s, "refused"},
        {"HTTP", "GET / HTTP/1.0\r\n\r\n", "refused"},
        {"an execute request before the connection", Execute(""), "refused"},
        {"a disconnect before the connection", Disconnect, "refused"},
        {"a second connection request", Connect("T") + Connect("T"), "connect:T refused"},
        {"a data request, which this server does not answer",
         Connect("T") + "\x02" + Length(1) + "x\x01", "connect:T refused"},
        {"data that is no text (a bitmap)", Connect("T") + Execute("x", 2), "connect:T refused"},
    };
    // Each case is read twice so that splitting the bytes at any point must give the same messages
    // and the same ending.
    for (const Case& c : cases) {
        EXPECT_EQ(Read(c.bytes), c.read) << c.what;
        EXPECT_EQ(Read(c.bytes, true), c.read) << c.what << ", one byte at a time";
    }
}

TEST(InstanceWire, RefusedReadersKeepNothingAndStayRefused) {
    InstanceMessageReader reader;
    InstanceMessage message;
    // The header announces 0x80000000 bytes, which is 2147483648, the number the problem text must
    // name; the 100 bytes after it must not be kept.
    const std::string bytes = "\x0a" + Length(0x80000000u) + std::string(100, 'x');
    ASSERT_TRUE(reader.Append(bytes.data(), bytes.size()));
    EXPECT_EQ(reader.Next(message), Status::Invalid);
    // Once refused, the reader holds none of the bytes it was given.
    EXPECT_EQ(reader.Pending(), 0u);
    EXPECT_NE(reader.Problem().find("2147483648"), std::string::npos) << reader.Problem();
    // A refused reader takes no more bytes, even a valid hand-over.
    EXPECT_FALSE(reader.Append(HandOver.data(), HandOver.size()));
    EXPECT_EQ(reader.Next(message), Status::Invalid);

    // Bytes that pile up unread beyond what any two messages take are refused too.
    InstanceMessageReader flooded;
    // Each chunk is 4096 disconnect codes; since Next is never called between Appends, they pile
    // up unread.
    const std::vector<char> chunk(4096, '\x0b');
    const std::string connect = Connect("T");
    ASSERT_TRUE(flooded.Append(connect.data(), connect.size()));
    int appended = 0;
    while (flooded.Append(chunk.data(), chunk.size())) ++appended;
    EXPECT_LE(flooded.Pending(), platform::instancewire::MaxPendingBytes);
    EXPECT_EQ(flooded.Next(message), Status::Invalid);
    EXPECT_LT(appended, 5);
}
