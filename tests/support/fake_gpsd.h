#pragma once
// A tiny gpsd stand-in on a local port: accepts a client, waits for its WATCH command, writes
// a VERSION line and the report lines of the next session, then keeps the client or drops it.
// A dropped session may also take the listening socket down for a moment, as a restarting
// gpsd does; a streaming session writes its lines again and again until the client goes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class FakeGpsd {
public:
    struct Session {
        std::vector<std::string> lines;
        bool dropAfter = false;      // close the client once the lines are written
        bool restartAfter = false;   // and stop listening for a moment
        int streamEveryMs = 0;       // > 0: write the lines again this often while the client stays
    };

    FakeGpsd() {
        listen_ = openListener(0);
        sockaddr_in a{};
        socklen_t len = sizeof a;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~FakeGpsd() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (listen_ >= 0) close(listen_);
    }
    int port() const { return port_; }
    int accepted() const { return accepted_.load(); }
    // Lines written to clients so far, and whether a streaming client hung up on its own.
    long linesSent() const { return linesSent_.load(); }
    bool clientLeftWhileStreaming() const { return clientLeft_.load(); }
    void Add(Session s) {
        std::lock_guard lock(mutex_);
        sessions_.push_back(std::move(s));
    }

private:
    static int openListener(int port) {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 4) != 0) {
            close(fd);
            return -1;
        }
        return fd;
    }
    bool readable(int fd, int ms) {
        pollfd p{fd, POLLIN, 0};
        return poll(&p, 1, ms) > 0;
    }
    bool nextSession(Session& s) {
        std::lock_guard lock(mutex_);
        if (sessions_.empty()) return false;
        s = std::move(sessions_.front());
        sessions_.pop_front();
        return true;
    }
    bool writeAll(int fd, const std::string& text) {
        size_t done = 0;
        // A client that stops reading must not hold the fake (and the test) up.
        while (done < text.size() && !stop_) {
            pollfd p{fd, POLLOUT, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return done == text.size();
    }
    // Writes the session's lines until the client hangs up (or the fake stops).
    void stream(int fd, const Session& s) {
        while (!stop_) {
            for (auto& line : s.lines) {
                if (!writeAll(fd, line + "\n")) {
                    clientLeft_ = true;
                    return;
                }
                ++linesSent_;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(s.streamEveryMs));
        }
    }
    void run() {
        int client = -1;
        std::string got;
        bool watching = false;
        while (!stop_) {
            if (client < 0) {
                if (listen_ < 0) listen_ = openListener(port_);
                if (listen_ < 0 || !readable(listen_, 20)) continue;
                client = accept(listen_, nullptr, nullptr);
                if (client >= 0) {
                    ++accepted_;
                    writeAll(client, "{\"class\":\"VERSION\",\"release\":\"3.22\",\"rev\":\"3.22\",\"proto_major\":3,\"proto_minor\":14}\n");
                }
                got.clear();
                watching = false;
                continue;
            }
            if (readable(client, 10)) {
                char buf[512];
                ssize_t n = recv(client, buf, sizeof buf, 0);
                if (n <= 0) {
                    close(client);
                    client = -1;
                    continue;
                }
                got.append(buf, static_cast<size_t>(n));
                if (got.find("?WATCH") != std::string::npos) watching = true;
            }
            Session s;
            if (!watching || !nextSession(s)) continue;
            if (s.streamEveryMs > 0) {
                stream(client, s);
                close(client);
                client = -1;
                continue;
            }
            for (auto& line : s.lines)
                if (writeAll(client, line + "\n")) ++linesSent_;
            if (s.dropAfter) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                close(client);
                client = -1;
                if (s.restartAfter) {
                    close(listen_);
                    listen_ = -1;
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                }
            }
        }
        if (client >= 0) close(client);
    }

    int listen_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::atomic<long> linesSent_{0};
    std::atomic<bool> clientLeft_{false};
    std::mutex mutex_;
    std::deque<Session> sessions_;
};

}  // namespace testing_support
