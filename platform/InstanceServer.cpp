// The single-instance hand-over's socket, served with poll on its own thread.
#include "platform/InstanceServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/InstanceWire.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

struct Client {
    int fd = -1;
    InstanceMessageReader reader;
    bool waiting = false;  // for the owner to accept the connection
    bool done = false;
    Clock::time_point deadline;
};

void SendCode(int fd, std::uint8_t code) {
    // One byte into an empty socket buffer; a client that went away is no error here.
    (void)::send(fd, &code, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
}

}  // namespace

// Calls Stop so the thread is joined before its std::thread is destroyed; destroying a joinable
// std::thread calls std::terminate.
InstanceServer::~InstanceServer() {
    Stop();
}

// Returns false, leaving the object not running, when it already runs or the path is empty or too
// long. The path and its terminating zero must fit in sun_path, so a path of sizeof(sun_path)
// bytes or more is refused.
bool InstanceServer::Start(const std::string& socketPath, std::function<void()> onWake) {
    if (IsRunning()) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath.empty() || socketPath.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);

    listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener < 0) return false;
    // Only a first instance starts a server, so a socket there was left by an ended one.
    struct stat info;
    if (::lstat(socketPath.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
        ::unlink(socketPath.c_str());
    const bool bound =
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    int pipeEnds[2];
    // Any failure after bind removes the socket file it made and closes the listener. The lstat
    // after chmod records the inode that Stop later checks.
    if (!bound || ::chmod(socketPath.c_str(), 0600) != 0 ||
        ::lstat(socketPath.c_str(), &info) != 0 || ::listen(listener, int(maxClients)) != 0 ||
        ::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        if (bound) ::unlink(socketPath.c_str());
        ::close(listener);
        listener = -1;
        return false;
    }
    path = socketPath;
    // Stop removes the path only while it still names this inode, so a socket another instance
    // bound there afterwards is left alone.
    socketInode = info.st_ino;
    wakeRead = pipeEnds[0];
    wakeWrite = pipeEnds[1];
    wake = std::move(onWake);
    // Cleared so that a Start after a Stop begins with no stale flags or requests.
    stopping = ownerAsked = ownerServed = false;
    requests.clear();

    // The program's end signals belong to its main thread, never to this one; only a
    // fault of this thread's own still reaches the crash handler.
    sigset_t all;
    sigset_t previous;
    // A new thread takes the creating thread's signal mask, so the mask is set only around thread
    // creation and then restored; the calling thread keeps its own mask.
    sigfillset(&all);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGSYS})
        sigdelset(&all, fault);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    thread = std::thread([this] { Run(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return true;
}

namespace {
// A failed write means a full pipe, which already holds a wake-up for the thread.
void WakeThread(int wakeWrite) {
    const char byte = 0;
    if (::write(wakeWrite, &byte, 1) < 0) return;
}
}  // namespace

void InstanceServer::Stop() {
    if (!IsRunning()) return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Set under the lock because Run reads it under the lock right after poll returns; the
        // pipe byte then makes poll return.
        stopping = true;
    }
    WakeThread(wakeWrite);
    // Joined before the descriptors are closed, so the thread never polls a closed or reused
    // descriptor.
    thread.join();
    for (int* fd : {&listener, &wakeRead, &wakeWrite}) {
        ::close(*fd);
        *fd = -1;
    }
    struct stat info;
    if (::lstat(path.c_str(), &info) == 0 && info.st_ino == socketInode) ::unlink(path.c_str());
}

// Clearing ownerAsked lets the next AskOwner run wake again, and ownerServed tells Run to answer
// the waiting clients. The check on wakeWrite skips the wake-up when no thread runs.
std::vector<std::string> InstanceServer::Serve() {
    std::vector<std::string> taken;
    {
        std::lock_guard<std::mutex> lock(mutex);
        ownerAsked = false;
        ownerServed = true;
        taken.swap(requests);
    }
    if (wakeWrite >= 0) WakeThread(wakeWrite);
    return taken;
}

void InstanceServer::AskOwner() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (ownerAsked) return;
        ownerAsked = true;
    }
    if (wake) wake();
}

void InstanceServer::Run() {
    std::vector<Client> clients;
    std::vector<pollfd> polled;
    bool ask = false;

    // Takes every whole message the client's bytes hold, up to a connection request
    // (the rest waits until the owner has accepted it).
    auto take = [&](Client& client) {
        // Each complete message restarts the client's deadline. An invalid one is answered with
        // Fail, and the client is closed at the end of the pass.
        InstanceMessage message;
        while (!client.done && !client.waiting) {
            const auto status = client.reader.Next(message);
            if (status == InstanceMessageReader::Status::Incomplete) return;
            if (status == InstanceMessageReader::Status::Invalid) {
                SendCode(client.fd, instancewire::Fail);
                client.done = true;
                return;
            }
            client.deadline = Clock::now() + stallTimeout;
            switch (message.kind) {
                case InstanceMessage::Kind::Connect:
                    client.waiting = true;
                    ask = true;
                    break;
                case InstanceMessage::Kind::Execute: {
                    std::lock_guard<std::mutex> lock(mutex);
                    // With 16 requests already waiting, a 17th Execute gets Fail and its client is
                    // dropped; the 16 queued texts stay for Serve.
                    if (requests.size() >= maxWaitingRequests) {
                        SendCode(client.fd, instancewire::Fail);
                        client.done = true;
                    } else {
                        requests.push_back(std::move(message.text));
                        ask = true;
                    }
                    break;
                }
                case InstanceMessage::Kind::Disconnect:
                    client.done = true;
                    break;
            }
        }
    };

    // Each pass rebuilds the poll set: the wake pipe at 0, the listener at 1 (asking for nothing
    // while the client list is full, so new connections stay queued), then one entry per client in
    // list order. This is why the list only grows after the clients' events are read. The timeout
    // is the nearest deadline of a client that is not waiting, rounded up: deadlines 1.2 ms and 3
    // s away give 2 ms. With no such client it is -1, so poll waits for activity.
    for (;;) {
        const Clock::time_point now = Clock::now();
        int timeout = -1;
        polled.assign({{wakeRead, POLLIN, 0}, {listener, 0, 0}});
        if (clients.size() < maxClients) polled[1].events = POLLIN;
        for (const Client& client : clients) {
            // A client waiting for the owner has nothing more to say; only its
            // going away counts.
            polled.push_back({client.fd, short(client.waiting ? POLLRDHUP : POLLIN), 0});
            if (client.waiting) continue;
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(client.deadline - now);
            const int ms = int(std::max<long long>(0, left.count()));
            timeout = timeout < 0 ? ms : std::min(timeout, ms);
        }
        // An interrupted poll just runs the pass again; any other poll error ends the thread.
        if (::poll(polled.data(), polled.size(), timeout) < 0 && errno != EINTR) break;

        bool served;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (stopping) break;
            // Read and cleared in one step, so one Serve leads to one round of Connect answers.
            served = std::exchange(ownerServed, false);
        }
        if (polled[0].revents) {
            char drain[64];
            // The pipe is non-blocking, so the read loop ends once the pipe is empty.
            while (::read(wakeRead, drain, sizeof(drain)) > 0) {
            }
        }

        for (size_t i = 0; i < clients.size(); ++i) {
            Client& client = clients[i];
            const short events = polled[i + 2].revents;
            if (!events) continue;
            // Only a hang-up or error is expected from a waiting client, so any event on it ends
            // it.
            if (client.waiting) {
                client.done = true;
                continue;
            }
            char chunk[4096];
            const ssize_t got = ::recv(client.fd, chunk, sizeof(chunk), 0);
            if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            // A return of 0 means the peer closed. Append fails once the unread bytes would pass
            // the reader's limit, and such a client gets Fail before it is closed.
            if (got <= 0 || !client.reader.Append(chunk, size_t(got))) {
                if (got > 0) SendCode(client.fd, instancewire::Fail);
                client.done = true;
                continue;
            }
            take(client);
        }

        // The Connect answer goes only after the owner has served. The client's deadline then runs
        // again, and take parses any messages it sent after its connection request.
        if (served) {
            for (Client& client : clients) {
                if (!client.waiting || client.done) continue;
                SendCode(client.fd, instancewire::Connect);
                client.waiting = false;
                client.deadline = Clock::now() + stallTimeout;
                take(client);
            }
        }

        if (polled[1].revents) {
            while (clients.size() < maxClients) {
                // Accepts until the list is full or no connection is pending.
                const int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (fd < 0) break;
                Client client;
                client.fd = fd;
                client.deadline = Clock::now() + stallTimeout;
                clients.push_back(std::move(client));
            }
        }

        const Clock::time_point later = Clock::now();
        for (Client& client : clients)
            if (!client.waiting && client.deadline <= later) client.done = true;
        for (Client& client : clients)
            if (client.done) ::close(client.fd);
        clients.erase(std::remove_if(clients.begin(), clients.end(),
                                     [](const Client& client) { return client.done; }),
                      clients.end());

        {
            std::lock_guard<std::mutex> lock(mutex);
            // AskOwner does nothing until Serve clears ownerAsked, so asking on every pass while
            // work remains never repeats the wake call.
            ask = ask || !requests.empty();
        }
        ask = ask || std::any_of(clients.begin(), clients.end(),
                                 [](const Client& client) { return client.waiting; });
        if (ask) AskOwner();
        ask = false;
    }
    // Reached only when the thread stops; connections still open are closed here.
    for (Client& client : clients) ::close(client.fd);
}

}  // namespace platform
