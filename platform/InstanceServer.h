// The first instance's end of the single-instance hand-over: a Unix socket served on a
// thread of its own, speaking the toolkit's IPC messages within limits, so that no
// client (stuck, slow or sending nonsense) can hold up or swell the program.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

class InstanceServer {
public:
    InstanceServer() = default;
    ~InstanceServer();
    InstanceServer(const InstanceServer&) = delete;
    InstanceServer& operator=(const InstanceServer&) = delete;

    // Listens at `path` (replacing a socket an ended instance left there), readable by
    // this user only. `wake` runs on the server's thread when the owner should call
    // Serve: a connection waits to be accepted or requests wait to be taken. It is
    // not run again before the owner has served.
    bool Start(const std::string& path, std::function<void()> wake);
    // Ends the thread, closes every connection and removes the socket.
    void Stop();
    bool IsRunning() const { return thread.joinable(); }

    // On the owner's thread: accepts the connections that wait (the answer to a
    // connection comes only from here, so a client knows the owner is responsive, not
    // only this thread) and returns the requests' texts in the order they came.
    std::vector<std::string> Serve();

    // The time a client has for each message, from its connection or the previous
    // message on; a client slower than that is dropped. Set before Start.
    std::chrono::milliseconds stallTimeout{5000};
    // Connections served at once; more wait in the system's queue until one ends.
    static constexpr std::size_t maxClients = 16;
    // Requests not yet taken by the owner; a client sending more is dropped.
    static constexpr std::size_t maxWaitingRequests = 16;

private:
    void Run();
    void AskOwner();

    std::string path;
    ino_t socketInode = 0;  // the socket file made here, removed only if still there
    int listener = -1;
    int wakeRead = -1;
    int wakeWrite = -1;
    std::function<void()> wake;
    std::thread thread;

    std::mutex mutex;  // guards what follows
    bool stopping = false;
    bool ownerAsked = false;
    bool ownerServed = false;
    std::vector<std::string> requests;
};

}  // namespace platform
