// The single-instance server on a real socket: the toolkit's own client, and clients
// that stall, send too much or send nonsense.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "app/SingleInstance.h"
#include "platform/InstanceServer.h"
#include "support/TestEnvironment.h"

using namespace std::string_literals;

namespace {

// Far longer than anything here takes on a loaded machine; no test waits for it to pass.
constexpr int patienceMs = 30000;

std::string Length(std::uint32_t n) {
    return {char(n & 0xff), char(n >> 8 & 0xff), char(n >> 16 & 0xff), char(n >> 24 & 0xff)};
}
const std::string ConnectRequest = "\x0a"s + Length(15) + "MULTI_INSTANCES";
std::string ExecuteRequest(const std::string& text) {
    return "\x01\x11"s + Length(std::uint32_t(text.size() + 1)) + text + '\0';
}

// One raw client of the server.
class RawClient {
public:
    explicit RawClient(const std::string& path) {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof(address.sun_path) - 1);
        connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~RawClient() { ::close(fd); }
    bool Send(const std::string& bytes) {
        return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }
    // The next byte the server sends: its code, -1 when it closed the connection,
    // -2 when nothing came within `ms`.
    int Reply(int ms = patienceMs) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, ms) <= 0) return -2;
        unsigned char code;
        const ssize_t got = ::recv(fd, &code, 1, 0);
        return got == 1 ? code : -1;
    }
    int fd;
    bool connected;
};

// A server whose owner serves on its own thread whenever asked, as the main dialog's
// event loop does; `served` collects the requests.
class OwnedServer {
public:
    explicit OwnedServer(std::chrono::milliseconds stall = std::chrono::milliseconds(5000)) {
        server.stallTimeout = stall;
    }
    ~OwnedServer() {
        server.Stop();
        ownerRuns = false;
        if (owner.joinable()) owner.join();
    }
    bool Start(const std::string& at, bool serving = true) {
        path = at;
        if (!server.Start(path, [this] { asked = true; })) return false;
        if (serving) StartServing();
        return true;
    }
    void StartServing() {
        owner = std::thread([this] {
            while (ownerRuns) {
                if (asked.exchange(false)) {
                    for (std::string& text : server.Serve()) {
                        std::lock_guard<std::mutex> lock(mutex);
                        served.push_back(text);
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    std::vector<std::string> Served() {
        std::lock_guard<std::mutex> lock(mutex);
        return served;
    }
    bool ServedAtLeast(size_t n) {
        for (int waited = 0; waited < patienceMs; waited += 10) {
            if (Served().size() >= n) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    platform::InstanceServer server;
    std::string path;
    std::atomic<bool> asked{false};

private:
    std::atomic<bool> ownerRuns{true};
    std::thread owner;
    std::mutex mutex;
    std::vector<std::string> served;
};

}  // namespace

// The toolkit's client, as a second start (of this or an older copy) uses it, hands
// over a capture request and a plain one.
TEST(InstanceServer, ServesTheToolkitsClient) {
    testsupport::ScratchFolder runtime("kestrun-run", 0700);
    OwnedServer owned;
    ASSERT_TRUE(owned.Start((runtime / "kestrun-5765").ToStdString()));
    struct stat info;
    ASSERT_EQ(::stat(owned.path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 077, 0u) << "others may reach the socket";

    for (const wxString& command : {wxString("capture=region"), wxString()}) {
        TavClient client;
        wxConnectionBase* connection =
            client.MakeConnection("localhost", owned.path, InstanceTopic);
        ASSERT_NE(connection, nullptr);
        EXPECT_TRUE(connection->Execute(command));
        connection->Disconnect();
        delete connection;
    }
    ASSERT_TRUE(owned.ServedAtLeast(2));
    EXPECT_EQ(owned.Served(), (std::vector<std::string>{"capture=region", ""}));

    owned.server.Stop();
    EXPECT_NE(::lstat(owned.path.c_str(), &info), 0) << "the socket file stays after the end";
}

// A connection is answered only by the owner: while it does not serve (a busy
// program), the client gets no answer and can tell; a client that gives up waiting
// is dropped.
TEST(InstanceServer, AnswersAConnectionOnlyWhenTheOwnerServes) {
    testsupport::ScratchFolder runtime("kestrun-run", 0700);
    OwnedServer owned;
    ASSERT_TRUE(owned.Start((runtime / "kestrun-5765").ToStdString(), false));

    RawClient gaveUp(owned.path);
    ASSERT_TRUE(gaveUp.connected && gaveUp.Send(ConnectRequest));
    RawClient patient(owned.path);
    ASSERT_TRUE(patient.connected && patient.Send(ConnectRequest));
    for (int waited = 0; !owned.asked && waited < patienceMs; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(owned.asked) << "the owner was never asked";
    EXPECT_EQ(patient.Reply(300), -2) << "answered without the owner";
    ::shutdown(gaveUp.fd, SHUT_RDWR);  // as a second start's time-out does

    owned.StartServing();
    EXPECT_EQ(patient.Reply(), 10);
    ASSERT_TRUE(patient.Send(ExecuteRequest("capture=window") + "\x0b"));
    ASSERT_TRUE(owned.ServedAtLeast(1));
    EXPECT_EQ(owned.Served(), std::vector<std::string>{"capture=window"});
    EXPECT_EQ(patient.Reply(), -1) << "not closed after the disconnect";
}

// Clients that stall, announce too much or send nonsense are dropped; none of them
// keeps others from being served, and the server's memory never holds what they
// announce.
TEST(InstanceServer, DropsStalledOversizedAndGarbledClients) {
    testsupport::ScratchFolder runtime("kestrun-run", 0700);
    OwnedServer owned(std::chrono::milliseconds(300));
    ASSERT_TRUE(owned.Start((runtime / "kestrun-5765").ToStdString()));

    struct Row {
        const char* what;
        std::string bytes;
        bool connects;  // gets the connection answer first
        int last;       // what it gets last: 9 refused, -1 closed quietly
    } rows[] = {
        {"a client that sends nothing", "", false, -1},
        {"half a connection request", ConnectRequest.substr(0, 3), false, -1},
        {"connected, then half an execute request", ConnectRequest + "\x01\x11\x05"s, true, -1},
        {"a topic of 2 GB announced", "\x0a"s + Length(0x80000000u), false, 9},
        {"data of 2 GB announced", ConnectRequest + "\x01\x11"s + Length(0x80000000u), true, 9},
        {"garbage", "GET / HTTP/1.0\r\n\r\n", false, 9},
        {"an execute request with no connection", ExecuteRequest(""), false, 9},
    };
    std::vector<std::unique_ptr<RawClient>> clients;
    for (const Row& row : rows) {
        clients.push_back(std::make_unique<RawClient>(owned.path));
        ASSERT_TRUE(clients.back()->connected && clients.back()->Send(row.bytes)) << row.what;
    }
    // Served meanwhile, and again once the others are gone.
    for (int round = 0; round < 2; ++round) {
        RawClient good(owned.path);
        ASSERT_TRUE(good.connected && good.Send(ConnectRequest));
        EXPECT_EQ(good.Reply(), 10);
        ASSERT_TRUE(good.Send(ExecuteRequest("round " + std::to_string(round)) + "\x0b"));
        ASSERT_TRUE(owned.ServedAtLeast(round + 1u));
        for (size_t i = 0; round == 0 && i < clients.size(); ++i) {
            if (rows[i].connects) {
                EXPECT_EQ(clients[i]->Reply(), 10) << rows[i].what;
            }
            EXPECT_EQ(clients[i]->Reply(), rows[i].last) << rows[i].what;
            if (rows[i].last != -1) {
                EXPECT_EQ(clients[i]->Reply(), -1) << rows[i].what;
            }
        }
    }
    EXPECT_EQ(owned.Served(), (std::vector<std::string>{"round 0", "round 1"}));
}

// More silent clients than the server takes at once: the next one waits in the
// system's queue and is served once the silent ones have timed out.
TEST(InstanceServer, ServesTheNextClientOnceSilentOnesFillingEverySlotAreDropped) {
    testsupport::ScratchFolder runtime("kestrun-run", 0700);
    OwnedServer owned(std::chrono::milliseconds(300));
    ASSERT_TRUE(owned.Start((runtime / "kestrun-5765").ToStdString()));
    std::vector<std::unique_ptr<RawClient>> silent;
    for (size_t i = 0; i < platform::InstanceServer::maxClients; ++i) {
        silent.push_back(std::make_unique<RawClient>(owned.path));
        ASSERT_TRUE(silent.back()->connected);
    }
    RawClient good(owned.path);
    ASSERT_TRUE(good.connected && good.Send(ConnectRequest));
    EXPECT_EQ(good.Reply(), 10);
    for (auto& client : silent) EXPECT_EQ(client->Reply(), -1);
}
