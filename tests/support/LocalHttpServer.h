// A tiny HTTP server on 127.0.0.1 for tests: serves one body for every request, or
// accepts connections and never answers.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LocalHttpServer {
public:
    enum class Mode { Respond, NeverAnswer };

    explicit LocalHttpServer(std::string body, Mode mode = Mode::Respond)
        : body(std::move(body)), mode(mode) {
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(listener, 16);
        socklen_t length = sizeof(address);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        worker = std::thread([this] { Serve(); });
    }

    // Setting stop first lets the worker's 50 ms poll loops, ReadRequest and Send notice it and
    // return. The join must come before closing the descriptors, because the worker still uses the
    // listener and appends to held until it ends.
    ~LocalHttpServer() {
        stop = true;
        worker.join();
        // Held connections are closed only here, so a client of a NeverAnswer server sees its
        // connection stay open until the server is destroyed.
        for (int fd : held) ::close(fd);
        ::close(listener);
    }

    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // The base address, ending with "/".
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }
    // Counts every accepted connection, including those whose request never reached the blank
    // line.
    int Connections() const { return connections; }
    std::string LastRequestLine() {
        std::lock_guard<std::mutex> lock(mutex);
        return lastRequestLine;
    }

private:
    // Connections are handled one at a time on the worker thread. The 50 ms poll time-out bounds
    // how long the loop takes to see stop.
    void Serve() {
        while (!stop) {
            pollfd wait{listener, POLLIN, 0};
            if (::poll(&wait, 1, 50) <= 0) continue;
            int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            ++connections;
            std::string request = ReadRequest(fd);
            {
                std::lock_guard<std::mutex> lock(mutex);
                // Keeps the text before the first CRLF. If the request has none (empty or cut
                // off), find gives npos and the whole text is kept.
                lastRequestLine = request.substr(0, request.find("\r\n"));
            }
            if (mode == Mode::NeverAnswer) {
                held.push_back(fd);
                continue;
            }
            std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                               std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
            // The body is sent only if the whole head went out. The result is discarded, and the
            // connection is closed either way.
            Send(fd, head) && Send(fd, body);
            ::close(fd);
        }
    }

    std::string ReadRequest(int fd) {
        std::string request;
        char buffer[4096];
        // Reads only up to the blank line that ends the headers; a request body is not read. A
        // peer close (recv gives 0) or an error also ends the loop.
        while (request.find("\r\n\r\n") == std::string::npos && !stop) {
            pollfd wait{fd, POLLIN, 0};
            if (::poll(&wait, 1, 50) <= 0) continue;
            ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
            if (got <= 0) break;
            request.append(buffer, static_cast<size_t>(got));
        }
        return request;
    }

    bool Send(int fd, const std::string& data) {
        size_t sent = 0;
        while (sent < data.size() && !stop) {
            // MSG_NOSIGNAL makes a write to a peer that has gone return an error instead of
            // raising SIGPIPE, which would end the test process.
            ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        // False when stop cut the loop short before everything was sent.
        return sent == data.size();
    }

    std::string body;
    Mode mode;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stop{false};
    std::atomic<int> connections{0};
    std::mutex mutex;
    std::string lastRequestLine;
    std::vector<int> held;
    std::thread worker;
};
