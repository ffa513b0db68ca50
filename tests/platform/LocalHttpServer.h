/*
 * Plays a web server inside the test process, so a client can be run against known answers over a
 * real socket. The constructor binds, listens and starts a thread that hands each accepted
 * connection to a worker; the worker reads the request, records its target, looks up the answer
 * and writes it before closing. Routes, targets and the worker list are shared under one mutex,
 * and an atomic flag ends the waiting loops. A route has to be set before the request that needs
 * it arrives, otherwise the answer is 404.
 */
#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for tests: fixed answers by path (the query is not part of the
// match, but every request line's target is kept), one thread per connection. A slow answer never
// comes (until the server stops), to run a client into its time-out.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace testweb {

struct Answer {
    std::string head; // status line and headers, without the blank line
    std::string body;
    bool slow = false;    // never answers
    // When false, no size is stated and the body ends where the connection closes, which serve()
    // announces with Connection: close.
    bool announce = true; // sends Content-Length

    static Answer ok(const std::string& type, std::string body) {
        return {"HTTP/1.1 200 OK\r\nContent-Type: " + type, std::move(body), false, true};
    }
    // No length up front: a limit has to be enforced while the body arrives.
    static Answer unannounced(const std::string& type, std::string body) {
        return {"HTTP/1.1 200 OK\r\nContent-Type: " + type, std::move(body), false, false};
    }
    static Answer redirect(const std::string& location) {
        return {"HTTP/1.1 302 Found\r\nLocation: " + location, "", false, true};
    }
    static Answer never() { return {"", "", true, true}; }
};

class LocalHttpServer {
public:
    LocalHttpServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, so several servers can run side by side;
        // getsockname below reads back the number chosen.
        addr.sin_port = 0;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listener_, 16) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~LocalHttpServer() {
        stop_ = true;
        // The acceptor goes first, as it is the one thread that adds to workers_: after this join
        // the list no longer grows.
        acceptor_.join();
        std::lock_guard lock(mutex_);
        for (auto& t : workers_)
            t.join();
        ::close(listener_);
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    void route(const std::string& path, Answer answer) {
        std::lock_guard lock(mutex_);
        routes_[path] = std::move(answer);
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Request targets (path and query) in the order they arrived.
    std::vector<std::string> targets() const {
        std::lock_guard lock(mutex_);
        return targets_;
    }

private:
    void acceptLoop() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            // Waits at most 20 ms at a time, so stop_ is looked at again even when nobody
            // connects.
            if (::poll(&p, 1, 20) <= 0) continue;
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) continue;
            std::lock_guard lock(mutex_);
            workers_.emplace_back([this, fd] { serve(fd); });
        }
    }

    void serve(int fd) {
        std::string request;
        char buf[2048];
        // A request may arrive in pieces, so reading goes on until the blank line that ends the
        // headers.
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<std::size_t>(n));
        }
        // For "GET /a?b=1 HTTP/1.1" start is 4 and the next space is at 10, so target is "/a?b=1"
        // and path "/a". An empty request gives an empty target, as npos + 1 wraps to 0.
        const auto start = request.find(' ') + 1;
        const std::string target = request.substr(start, request.find(' ', start) - start);
        const std::string path = target.substr(0, target.find('?'));
        Answer answer{"HTTP/1.1 404 Not Found", "not found", false, true};
        {
            std::lock_guard lock(mutex_);
            targets_.push_back(target);
            // The answer is copied out under the lock, so that sending it, or waiting on a slow
            // one, goes on without holding the mutex.
            if (auto it = routes_.find(path); it != routes_.end()) answer = it->second;
        }
        if (answer.slow) {
            while (!stop_)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } else {
            std::string head = answer.head;
            if (answer.announce) head += "\r\nContent-Length: " + std::to_string(answer.body.size());
            send(fd, head + "\r\nConnection: close\r\n\r\n" + answer.body);
        }
        ::close(fd);
    }

    static void send(int fd, const std::string& all) {
        std::size_t sent = 0;
        while (sent < all.size()) {
            // A call may take only part of the data, hence the loop. MSG_NOSIGNAL makes a client
            // that hung up an error return instead of a SIGPIPE, which would end the test process.
            const ssize_t n = ::send(fd, all.data() + sent, all.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::vector<std::thread> workers_;
    std::map<std::string, Answer> routes_;
    std::vector<std::string> targets_;
};

} // namespace testweb
