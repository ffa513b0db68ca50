#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "platform/CurlWeb.h"
#include "platform/FakeWeb.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

using platform::CurlWeb;
using platform::WebRequest;

namespace {

// A two-by-one PNG: a red pixel, then a blue one.
const std::vector<std::uint8_t> kPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4,
    0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00, 0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
    0xcf, 0xc0, 0x00, 0x42, 0xff, 0x01, 0x0f, 0xf9, 0x03, 0xfd, 0x85, 0x11, 0x99, 0x76, 0x00,
    0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// The same file with its header claiming 16000 x 16000 pixels (and the header's checksum made right):
// a gigabyte of pixels announced by a few dozen bytes.
std::vector<std::uint8_t> hugePng() {
    std::vector<std::uint8_t> png = kPng;
    auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            png[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    };
    put(16, 16000);
    put(20, 16000);
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 12; i < 29; ++i) {
        crc ^= png[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    put(29, ~crc);
    return png;
}

// A tiny HTTP/1.1 server on 127.0.0.1 with fixed answers by path, one thread per connection. The
// path "/slow" never answers (until the server stops), to run a client into its time-out.
class LocalServer {
public:
    LocalServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listener_, 16) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~LocalServer() {
        stop_ = true;
        acceptor_.join();
        std::lock_guard lock(mutex_);
        for (auto& t : workers_)
            t.join();
        ::close(listener_);
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    void acceptLoop() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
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
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<std::size_t>(n));
        }
        const auto start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        respond(fd, path);
        ::close(fd);
    }

    void send(int fd, const std::string& head, const std::string& body) {
        const std::string all = head + body;
        std::size_t sent = 0;
        while (sent < all.size()) {
            const ssize_t n = ::send(fd, all.data() + sent, all.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
    }

    void respond(int fd, const std::string& path) {
        auto ok = [&](const std::string& type, const std::string& body) {
            send(fd,
                 "HTTP/1.1 200 OK\r\nContent-Type: " + type +
                     "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n",
                 body);
        };
        if (path == "/sheet") {
            ok("text/tab-separated-values",
               "https://img.example/p.png,\thttps://store.example/app,\tOther Game");
        } else if (path == "/image.png") {
            ok("image/png", std::string(kPng.begin(), kPng.end()));
        } else if (path == "/huge.png") {
            const auto png = hugePng();
            ok("image/png", std::string(png.begin(), png.end()));
        } else if (path == "/not-an-image") {
            ok("image/png", "<html>surprise</html>");
        } else if (path == "/big") {
            ok("text/plain", std::string(4096, 'x'));
        } else if (path == "/big-unannounced") {
            // No length up front: the limit has to be enforced while the body arrives.
            send(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n",
                 std::string(4096, 'y'));
        } else if (path == "/moved") {
            send(fd,
                 "HTTP/1.1 302 Found\r\nLocation: /sheet\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
                 "");
        } else if (path == "/to-file") {
            send(fd,
                 "HTTP/1.1 302 Found\r\nLocation: file:///etc/hostname\r\nContent-Length: 0\r\nConnection: "
                 "close\r\n\r\n",
                 "");
        } else if (path == "/slow") {
            while (!stop_)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } else {
            send(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\n", "not found");
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> workers_;
};

CurlWeb::Options smallLimits() {
    CurlWeb::Options o;
    o.maxBytes = 1024;
    o.timeoutMs = 400;
    o.connectTimeoutMs = 400;
    return o;
}

// The worker thread finishes requests in real time; wait for it, with a generous cap.
void waitFor(const WebRequest& r) {
    for (int i = 0; i < 1000 && !r.isDone(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// A component that fetches the way the game does: a routine that waits on the request, frame by frame.
class Fetcher : public engine::Behaviour {
public:
    std::shared_ptr<WebRequest> request;
    std::string text;
    long framesWaited = 0;

    engine::Routine fetch(platform::Web& web, std::string url) {
        request = web.get(url);
        co_await engine::waitUntil([this] {
            ++framesWaited;
            return request->isDone();
        });
        text = request->error().empty() ? request->text() : "error: " + request->error();
    }
};

} // namespace

class WebRequests : public ::testing::Test {
protected:
    LocalServer server;
    CurlWeb web{smallLimits()};
};

TEST_F(WebRequests, Outcomes) {
    struct Case {
        const char* path;
        long status;
        const char* body;      // expected body on success
        const char* errorPart; // expected part of the error text; null for success
    };
    const Case cases[] = {
        {"/sheet", 200, "https://img.example/p.png,\thttps://store.example/app,\tOther Game", nullptr},
        {"/moved", 200, "https://img.example/p.png,\thttps://store.example/app,\tOther Game", nullptr},
        {"/nowhere", 404, "", "404 Not Found"},
        {"/big", 200, "", "larger than 1024 bytes"},
        {"/big-unannounced", 200, "", "larger than 1024 bytes"},
        {"/slow", 0, "", "timed out"},
        {"/to-file", 302, "", "file"},
    };
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (const Case& c : cases)
        requests.push_back(web.get(server.url(c.path)));
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const Case& c = cases[i];
        const auto& r = *requests[i];
        waitFor(r);
        ASSERT_TRUE(r.isDone()) << c.path;
        EXPECT_EQ(r.status(), c.status) << c.path;
        if (c.errorPart) {
            EXPECT_NE(r.error().find(c.errorPart), std::string::npos) << c.path << ": " << r.error();
            EXPECT_TRUE(r.bytes().empty()) << c.path;
        } else {
            EXPECT_EQ(r.error(), "") << c.path;
            EXPECT_EQ(r.text(), c.body) << c.path;
        }
    }
}

TEST_F(WebRequests, ImagesDecodeOrReportWhyNot) {
    auto image = web.getImage(server.url("/image.png"));
    auto notImage = web.getImage(server.url("/not-an-image"));
    waitFor(*image);
    waitFor(*notImage);
    ASSERT_EQ(image->error(), "");
    ASSERT_TRUE(image->texture());
    EXPECT_EQ(image->texture()->width(), 2);
    EXPECT_EQ(image->texture()->height(), 1);
    EXPECT_EQ(image->texture()->pixels(), (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));
    EXPECT_EQ(image->bytes(), kPng);

    EXPECT_FALSE(notImage->texture());
    EXPECT_NE(notImage->error().find("not an image"), std::string::npos) << notImage->error();
}

TEST_F(WebRequests, AnImageClaimingTooManyPixelsIsRefusedWithTheReason) {
    auto image = web.getImage(server.url("/huge.png"));
    waitFor(*image);
    EXPECT_FALSE(image->texture());
    EXPECT_EQ(image->error(),
              server.url("/huge.png") +
                  ": the image is 16000 x 16000 pixels, larger than the limit of 4096 pixels a "
                  "side and 8388608 pixels in all");
}

TEST_F(WebRequests, OnlyHttpAndHttpsAreFetched) {
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "gopher://127.0.0.1/",
                            "no scheme at all", "https://"}) {
        engine::Debug::clear();
        auto r = web.get(url);
        EXPECT_TRUE(r->isDone()) << url << " is refused at once";
        EXPECT_NE(r->error().find("only http and https"), std::string::npos) << url;
        EXPECT_TRUE(engine::Debug::contains(url)) << url;
    }
}

TEST_F(WebRequests, ResultsReadEmptyUntilDoneAndARoutinePollsThem) {
    engine::Engine engine;
    auto* fetcher = engine::GameObject::create("Fetcher")->addComponent<Fetcher>();
    fetcher->startRoutine("fetch", fetcher->fetch(web, server.url("/sheet")));
    ASSERT_TRUE(fetcher->request);
    for (int i = 0; i < 1000 && fetcher->text.empty(); ++i) {
        if (!fetcher->request->isDone()) {
            EXPECT_EQ(fetcher->request->error(), "");
            EXPECT_TRUE(fetcher->request->bytes().empty());
        }
        engine.frame(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(fetcher->text, "https://img.example/p.png,\thttps://store.example/app,\tOther Game");
    EXPECT_GE(fetcher->framesWaited, 1);
}

TEST(WebOffline, EveryRequestFailsWithoutTouchingTheNetwork) {
    CurlWeb::Options o;
    o.offline = true;
    CurlWeb web(o);
    auto r = web.get("https://example.org/");
    ASSERT_TRUE(r->isDone());
    EXPECT_NE(r->error(), "");
}

TEST(WebShutdown, RequestsInFlightEndWithAnError) {
    LocalServer server;
    std::shared_ptr<WebRequest> r;
    {
        CurlWeb web(smallLimits());
        r = web.get(server.url("/slow"));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(r->isDone());
    EXPECT_NE(r->error(), "");
}

TEST(FakeWeb, AnswersFromItsTableWhenTold) {
    platform::FakeWeb web;
    web.responses["https://sheet.example/?output=tsv"] = {200, {'a', ',', 'b'}, "", nullptr};
    web.responses["https://img.example/p.png"] = {200, kPng, "", nullptr};
    auto sheet = web.get("https://sheet.example/?output=tsv");
    auto image = web.getImage("https://img.example/p.png");
    auto missing = web.get("https://elsewhere.example/");
    EXPECT_EQ(web.pending().size(), 3u);
    EXPECT_FALSE(sheet->isDone());
    web.finishAll();
    EXPECT_EQ(sheet->text(), "a,b");
    ASSERT_TRUE(image->texture());
    EXPECT_EQ(image->texture()->width(), 2);
    EXPECT_NE(missing->error(), "");
    EXPECT_EQ(web.requested.size(), 3u);
}
