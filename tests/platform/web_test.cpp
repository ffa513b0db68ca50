/*
 * Runs CurlWeb against an HTTP server started by the test and checks how requests end: status,
 * body, decoded picture or error text. The fixture loads the server's routes before any request
 * goes out and gives the client small limits, so that oversize and time-out cases end quickly.
 * Tests start requests, wait in real time for isDone, and then read the results. The FakeWeb test
 * at the end needs neither server nor waiting, because its requests finish when the test says so.
 */
#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "platform/CurlWeb.h"
#include "platform/FakeWeb.h"

#include <gtest/gtest.h>

#include "LocalHttpServer.h"
#include "TestPictures.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

using platform::CurlWeb;
using platform::WebRequest;
using testweb::hugePng;
using testweb::kPng;

namespace {

// The answers the web tests meet, by path.
void serveTheWebCases(testweb::LocalHttpServer& server) {
    using testweb::Answer;
    // This body is 64 bytes long: under the 1024 of smallLimits, but over the 16 that one
    // tightened request allows.
    server.route("/sheet", Answer::ok("text/tab-separated-values",
                                      "https://img.example/p.png,\thttps://store.example/app,\tOther Game"));
    server.route("/image.png", Answer::ok("image/png", std::string(kPng.begin(), kPng.end())));
    const auto png = hugePng();
    server.route("/huge.png", Answer::ok("image/png", std::string(png.begin(), png.end())));
    // The header claims a PNG, so the failure has to come from decoding the body, not from the
    // content type.
    server.route("/not-an-image", Answer::ok("image/png", "<html>surprise</html>"));
    server.route("/big", Answer::ok("text/plain", std::string(4096, 'x')));
    server.route("/big-unannounced", Answer::unannounced("text/plain", std::string(4096, 'y')));
    server.route("/moved", Answer::redirect("/sheet"));
    server.route("/to-file", Answer::redirect("file:///etc/hostname"));
    // With no answer coming, a request here ends only through a time-out or the end of its
    // CurlWeb.
    server.route("/slow", Answer::never());
}

// The tests repeat these numbers, 1024 in expected error texts and 400 in the time-out checks, so
// change them together.
CurlWeb::Options smallLimits() {
    CurlWeb::Options o;
    o.maxBytes = 1024;
    o.timeoutMs = 400;
    o.connectTimeoutMs = 400;
    return o;
}

// The worker thread finishes requests in real time; wait for it, with a generous cap.
void waitFor(const WebRequest& r) {
    // Gives up after 1000 sleeps of 10 ms, about ten seconds, and returns without a word, so a
    // caller that must know checks isDone itself.
    for (int i = 0; i < 1000 && !r.isDone(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// A component that fetches the way the game does: a routine that waits on the request, frame by frame.
class Fetcher : public engine::Behaviour {
public:
    std::shared_ptr<WebRequest> request;
    std::string text;
    // Counts calls of the wait condition, including the last one that finds the request done.
    long framesWaited = 0;

    // The url is taken by value so that the coroutine owns its copy across suspension; web is a
    // reference and has to outlive the routine.
    engine::Routine fetch(platform::Web& web, std::string url) {
        request = web.get(url);
        co_await engine::waitUntil([this] {
            ++framesWaited;
            return request->isDone();
        });
        // A failure also leaves text non-empty, which lets a loop waiting on text end either way.
        text = request->error().empty() ? request->text() : "error: " + request->error();
    }
};

} // namespace

class WebRequests : public ::testing::Test {
protected:
    WebRequests() { serveTheWebCases(server); }
    testweb::LocalHttpServer server;
    // Declared after server, so it is destroyed first, while the server still exists.
    CurlWeb web{smallLimits()};
};

TEST_F(WebRequests, Outcomes) {
    struct Case {
        const char* path;
        long status;
        const char* body;      // expected body on success
        const char* errorPart; // expected part of the error text; null for success
    };
    // An error does not wipe the status: an oversized body still reports 200 and the refused
    // redirect its own 302, while 0 means no response arrived.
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
            // A body cut off at the limit must not be readable in part.
            EXPECT_TRUE(r.bytes().empty()) << c.path;
        } else {
            EXPECT_EQ(r.error(), "") << c.path;
            EXPECT_EQ(r.text(), c.body) << c.path;
        }
    }
}

// A zero in the limits leaves the web's own value in force, and otherwise the smaller of the two
// wins.
TEST_F(WebRequests, ARequestMayTightenTheLimitsButNotLoosenThem) {
    struct Case {
        const char* path;
        platform::WebLimits limits;
        const char* errorPart;   // null: success
        int timedOutAfterMs = 0; // for a time-out: the limit that stood (curl may report a millisecond less)
    };
    const Case cases[] = {
        {"/sheet", {16, 0}, "larger than 16 bytes"},       {"/sheet", {4096, 0}, nullptr},
        {"/big", {1u << 20, 0}, "larger than 1024 bytes"}, // the web's own 1024 stands
        {"/slow", {0, 100}, "timed out after", 100},       // 100 ms, not the web's 400
        {"/slow", {0, 60'000}, "timed out after", 400},    // the web's 400 ms stands
    };
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (const Case& c : cases)
        requests.push_back(web.get(server.url(c.path), c.limits));
    for (std::size_t i = 0; i < requests.size(); ++i) {
        waitFor(*requests[i]);
        const std::string error = requests[i]->error();
        if (!cases[i].errorPart) {
            EXPECT_EQ(error, "") << i;
            continue;
        }
        const auto at = error.find(cases[i].errorPart);
        ASSERT_NE(at, std::string::npos) << i << ": " << error;
        if (cases[i].timedOutAfterMs) {
            // Parses the number right after the matched words: atoi skips the space and stops at
            // the first non-digit.
            const int ms = std::atoi(error.c_str() + at + std::strlen(cases[i].errorPart));
            EXPECT_GE(ms, cases[i].timedOutAfterMs - 10) << i << ": " << error;
            // The accepted ranges are 90 to 249 ms for the 100 ms limit and 390 to 549 for the 400
            // ms one; they don't overlap, so the number shows which limit stood.
            EXPECT_LT(ms, cases[i].timedOutAfterMs + 150) << i << ": " << error;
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
    // Two pixels of four RGBA bytes each: opaque red, then opaque blue.
    EXPECT_EQ(image->texture()->pixels(), (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));
    EXPECT_EQ(image->bytes(), kPng);

    EXPECT_FALSE(notImage->texture());
    EXPECT_NE(notImage->error().find("not an image"), std::string::npos) << notImage->error();
}

// The picture breaks both limits: 16000 exceeds 4096 a side, and 256,000,000 pixels exceed
// 8,388,608. Its encoded bytes must stay within 1024, or the size error would come first.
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
        // Empties the log for each URL, so a match below can't come from an earlier round.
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
    // Relies on the routine having already run up to its co_await, since request is assigned
    // there.
    ASSERT_TRUE(fetcher->request);
    for (int i = 0; i < 1000 && fetcher->text.empty(); ++i) {
        if (!fetcher->request->isDone()) {
            EXPECT_EQ(fetcher->request->error(), "");
            EXPECT_TRUE(fetcher->request->bytes().empty());
        }
        // Frames advance the routine, while the sleep gives the transfer real time to progress.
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

// The 50 ms pause is well short of the 400 ms time-out, so the request is still open when web is
// destroyed. There is no waiting afterwards: the destructor must have finished the request, and r
// keeps the result readable.
TEST(WebShutdown, RequestsInFlightEndWithAnError) {
    testweb::LocalHttpServer server;
    serveTheWebCases(server);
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
    // The URL without a table entry is pending too, and gets its error only in finishAll.
    EXPECT_EQ(web.pending().size(), 3u);
    EXPECT_FALSE(sheet->isDone());
    web.finishAll();
    EXPECT_EQ(sheet->text(), "a,b");
    ASSERT_TRUE(image->texture());
    EXPECT_EQ(image->texture()->width(), 2);
    EXPECT_NE(missing->error(), "");
    EXPECT_EQ(web.requested.size(), 3u);
}
