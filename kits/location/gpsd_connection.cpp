/*
 * Opens a non-blocking TCP connection to gpsd and cuts its byte stream into lines. Open resolves
 * the host, tries the addresses in turn and sends the watch request on the first that accepts;
 * NextLine then serves lines from the buffer and goes to the socket when no whole one is left.
 * Each wait polls the Wakeup next to its own descriptor, so another thread can end it. Nothing
 * here reads the event count back, so a wake-up that has rung stays rung and ends later waits too.
 */
#include "kits/location/gpsd_connection.h"

#include <fmt/format.h>

#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace kits::location {

Wakeup::Wakeup() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
Wakeup::~Wakeup() {
    if (fd_ >= 0) close(fd_);
}
// Adds one to the event counter, which makes the descriptor readable for every poll on it; a
// second ring changes nothing for the waiters.
void Wakeup::Ring() {
    const uint64_t one = 1;
    if (fd_ >= 0) (void)!write(fd_, &one, sizeof one);
}
bool Wakeup::rung() const { return Wait(0); }
bool Wakeup::Wait(int millis) const {
    // Without a descriptor the wake-up counts as rung, so a loop that waits on it ends instead of
    // running with no way to be stopped.
    if (fd_ < 0) return true;
    pollfd p{fd_, POLLIN, 0};
    int n;
    do n = poll(&p, 1, millis);
    while (n < 0 && errno == EINTR);
    // A poll error is -1 and counts as rung as well; only a timeout, 0, gives false.
    return n != 0;
}

namespace {
using Addresses = std::vector<sockaddr_storage>;

// A name lookup cannot be interrupted, so it runs on a helper thread that owns all it touches
// (this block, shared with the reader while it waits). A reader told to stop leaves it behind;
// it finishes on its own and touches nothing of the game.
struct Lookup {
    Wakeup done;
    std::mutex mutex;
    int error = 0;
    Addresses addresses;
};

Addresses fromList(const addrinfo* list) {
    Addresses out;
    for (const addrinfo* a = list; a; a = a->ai_next) {
        if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
        sockaddr_storage s{};
        std::memcpy(&s, a->ai_addr, a->ai_addrlen);
        out.push_back(s);
    }
    return out;
}

addrinfo hintsFor(int flags) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // One socket type keeps getaddrinfo from listing the same address once for each type it knows.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags;
    return hints;
}

// Until `fd` is ready for `events`, `wake` rings, or `millis` pass (-1: no limit).
enum class Waited { Ready, Woken, TimedOut };
Waited waitFor(int fd, short events, const Wakeup& wake, int millis) {
    for (;;) {
        pollfd p[2] = {{fd, events, 0}, {wake.fd(), POLLIN, 0}};
        const int n = poll(p, 2, millis);
        if (n < 0 && errno == EINTR) continue;
        // The wake-up is looked at before the socket, so a stop wins when both are ready. A failed
        // poll also ends the wait as Woken.
        if (n < 0 || p[1].revents) return Waited::Woken;
        if (n == 0) return Waited::TimedOut;
        // An error or hang-up on fd lands here too; the caller's next call on the socket tells
        // which it was.
        return Waited::Ready;
    }
}

engine::Result<Addresses> resolve(const std::string& host, int port, const Wakeup& wake) {
    const std::string service = fmt::to_string(port);
    // A numeric address needs no lookup.
    addrinfo hints = hintsFor(AI_NUMERICHOST | AI_NUMERICSERV);
    addrinfo* list = nullptr;
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &list) == 0) {
        Addresses out = fromList(list);
        freeaddrinfo(list);
        return out;
    }
    auto lookup = std::make_shared<Lookup>();
    std::thread([lookup, host, service] {
        addrinfo hints = hintsFor(AI_NUMERICSERV);
        addrinfo* list = nullptr;
        const int error = getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
        {
            std::lock_guard lock(lookup->mutex);
            lookup->error = error;
            if (error == 0) lookup->addresses = fromList(list);
        }
        if (list) freeaddrinfo(list);
        // Rings only after the result is stored and the lock released, so the reader that wakes
        // finds it complete.
        lookup->done.Ring();
    }).detach();
    if (waitFor(lookup->done.fd(), POLLIN, wake, -1) != Waited::Ready) return engine::Result<>::Fail("stopped");
    std::lock_guard lock(lookup->mutex);
    if (lookup->error != 0) return engine::Result<>::Fail(fmt::format("cannot look up {}: {}", host, gai_strerror(lookup->error)));
    return lookup->addresses;
}

// send may take only a part, which is cut off the front before the next round. When the socket's
// buffer is full, each wait for room lasts up to kConnectMillis. MSG_NOSIGNAL makes a closed peer
// an error return; without it SIGPIPE could end the process.
bool sendAll(int fd, std::string_view text, const Wakeup& wake) {
    while (!text.empty()) {
        const ssize_t n = send(fd, text.data(), text.size(), MSG_NOSIGNAL);
        if (n > 0) {
            text.remove_prefix(static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (waitFor(fd, POLLOUT, wake, GpsdConnection::kConnectMillis) != Waited::Ready) return false;
        } else {
            return false;
        }
    }
    return true;
}
}  // namespace

engine::Result<std::unique_ptr<GpsdConnection>> GpsdConnection::Open(const std::string& host, int port, const Wakeup& wake) {
    auto addresses = resolve(host, port, wake);
    if (!addresses) return engine::Result<>::Fail(addresses.message());
    // Overwritten by each failed address, so the caller gets the reason of the last one tried;
    // this text is left only when the list is empty.
    std::string why = "no address";
    for (const sockaddr_storage& address : *addresses) {
        if (wake.rung()) return engine::Result<>::Fail("stopped");
        const int fd = socket(address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            why = std::strerror(errno);
            continue;
        }
        // Owns the descriptor from here on, so every continue and failing return below closes it.
        std::unique_ptr<GpsdConnection> c(new GpsdConnection(fd));
        const socklen_t length = address.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
            if (errno != EINPROGRESS) {
                why = std::strerror(errno);
                continue;
            }
            // The socket turns writable when the attempt ends, whether it worked or not, so
            // SO_ERROR has to be read to tell a connection from a refusal.
            const Waited w = waitFor(fd, POLLOUT, wake, kConnectMillis);
            if (w == Waited::Woken) return engine::Result<>::Fail("stopped");
            int error = 0;
            socklen_t size = sizeof error;
            if (w == Waited::TimedOut) error = ETIMEDOUT;
            else if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
            if (error != 0) {
                why = std::strerror(error);
                continue;
            }
        }
        if (!sendAll(fd, "?WATCH={\"enable\":true,\"json\":true};\n", wake)) {
            why = wake.rung() ? "stopped" : "the watch request was not taken";
            // After a stop, the check at the top of the loop returns "stopped"; if this was the
            // last address, the text set here does.
            continue;
        }
        return engine::Result<std::unique_ptr<GpsdConnection>>(std::move(c));
    }
    return engine::Result<>::Fail(why);
}

GpsdConnection::~GpsdConnection() {
    if (fd_ >= 0) close(fd_);
}

GpsdConnection::Read GpsdConnection::NextLine(std::string& line, const Wakeup& wake) {
    for (;;) {
        const size_t end = buffer_.find('\n');
        if (end != std::string::npos) {
            const bool skipped = skipping_;
            // The line end just found closes an overlong line, if one was being skipped: its tail
            // is erased unreported and the next line is read normally.
            skipping_ = false;
            if (!skipped) {
                line.assign(buffer_, 0, end);
                if (!line.empty() && line.back() == '\r') line.pop_back();
            }
            buffer_.erase(0, end + 1);
            if (!skipped) return Read::Line;
            continue;
        }
        // Reached only when the buffer has no line end. Clearing it bounds the memory, and
        // skipping_ remembers that the rest belongs to the same line: one of 200000 bytes
        // overflows more than once but raises overlong_ by one.
        if (buffer_.size() > kMaxLine) {
            if (!skipping_) ++overlong_;
            skipping_ = true;
            buffer_.clear();
        }
        if (waitFor(fd_, POLLIN, wake, -1) != Waited::Ready) return Read::Woken;
        char chunk[8192];
        const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        // 0 means gpsd closed the connection. An unfinished line still in the buffer is not handed
        // out.
        if (n <= 0) return Read::Lost;
        buffer_.append(chunk, static_cast<size_t>(n));
    }
}

}  // namespace kits::location
