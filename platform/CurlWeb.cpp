/*
 * Fetches web addresses on one worker thread that drives all transfers through a single libcurl
 * multi handle. start() checks the address, bounds the request and puts a Transfer in `incoming`
 * under the mutex; the worker takes it over, runs it and completes its WebRequest with a body or
 * an error. Requests refused up front are completed on the calling thread, before start() returns.
 * Destroying the object stops the worker and completes whatever is unfinished with an error, so no
 * request is left waiting.
 */
#include "platform/CurlWeb.h"

#include "engine/core/Debug.h"
#include "platform/WebAddress.h"

#include <curl/curl.h>

#include <algorithm>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

namespace platform {

namespace {

struct MultiDeleter {
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};
struct EasyDeleter {
    void operator()(CURL* e) const { curl_easy_cleanup(e); }
};
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;

void initCurlOnce() {
    // Global set-up is not thread-safe; it runs once, before the first worker starts.
    static const bool ready = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)ready;
}

// One request on its way, owned by `incoming` and then by the worker's list. Its address must not
// change once begin() has run, since libcurl holds raw pointers to it; hence the unique_ptr.
// Sharing the request lets the caller drop its own copy early.
struct Transfer {
    std::shared_ptr<WebRequest> request;
    EasyHandle easy;
    std::vector<std::uint8_t> body;
    std::string statusLine;
    std::size_t maxBytes = 0;
    long timeoutMs = 0;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // Counts what really arrives, as a server need not announce a size. With a limit of 1000 and
    // 900 held, a chunk of 200 makes 1100 and ends the transfer; exactly 1000 still passes.
    if (t->body.size() + n > t->maxBytes) {
        t->tooLarge = true;
        return 0; // aborts the transfer
    }
    t->body.insert(t->body.end(), data, data + n);
    return n;
}

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    std::string_view line(data, n);
    // Each response of a redirect chain starts with its status line; the last one is the answer.
    if (line.starts_with("HTTP/")) {
        // `data` is not null-terminated and carries the line ending. "HTTP/1.1 404 Not Found" is
        // left clean for use as the error text, and the trailing space of a status line without a
        // reason goes too.
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
            line.remove_suffix(1);
        t->statusLine = line;
    }
    // Any other count than the one given would make libcurl abort the transfer.
    return n;
}

} // namespace

struct CurlWeb::Impl {
    Options options;
    MultiHandle multi{curl_multi_init()};
    std::mutex mutex;
    std::vector<std::unique_ptr<Transfer>> incoming; // guarded by mutex
    bool stopping = false;                           // guarded by mutex
    std::thread worker;

    void run();
    void begin(std::unique_ptr<Transfer>& t);
    void finish(Transfer& t, CURLcode code);
};

void CurlWeb::Impl::begin(std::unique_ptr<Transfer>& t) {
    CURL* e = t->easy.get();
    curl_easy_setopt(e, CURLOPT_URL, t->request->url().c_str());
    // Lets run() get from a finished handle back to its Transfer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    // Keeps libcurl from using signals for its timeouts, which does not go well with threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // start() has checked only the first address; this holds every redirect to the same two
    // schemes.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, options.maxRedirects);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, t->timeoutMs);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->maxBytes));
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Downtown/0.1");
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_multi_add_handle(multi.get(), e);
}

// Turns the outcome into a result: the status is kept either way, the body only when there is no
// error.
void CurlWeb::Impl::finish(Transfer& t, CURLcode code) {
    WebResult r;
    curl_easy_getinfo(t.easy.get(), CURLINFO_RESPONSE_CODE, &r.status);
    // Tested first, because stopping in onBody reaches us as a plain write error that would hide
    // the real reason.
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        r.error = "Response larger than " + std::to_string(t.maxBytes) + " bytes";
    } else if (code != CURLE_OK) {
        r.error = t.errorText[0] ? std::string(t.errorText) : std::string(curl_easy_strerror(code));
    } else if (r.status >= 400) {
        // To libcurl a 404 is a transfer that went well, so statuses from 400 up are made errors
        // here.
        r.error = t.statusLine.empty() ? "HTTP " + std::to_string(r.status) : t.statusLine;
    }
    if (r.error.empty()) r.body = std::move(t.body);
    t.request->complete(std::move(r));
}

// The worker's loop: take new transfers, move all of them along, finish those that are done, then
// sleep until there is more to do. Only this thread touches the multi handle's transfers; other
// threads just wake it.
void CurlWeb::Impl::run() {
    std::list<std::unique_ptr<Transfer>> active;
    for (;;) {
        std::vector<std::unique_ptr<Transfer>> fresh;
        {
            std::lock_guard lock(mutex);
            if (stopping) break;
            // Swapping keeps the lock short: callers of start() do not wait while libcurl is at
            // work.
            fresh.swap(incoming);
        }
        for (auto& t : fresh) {
            begin(t);
            active.push_back(std::move(t));
        }
        int running = 0;
        curl_multi_perform(multi.get(), &running);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi.get(), &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
            // Read before the handle is removed, since removal makes `msg` invalid.
            const CURLcode code = msg->data.result;
            curl_multi_remove_handle(multi.get(), msg->easy_handle);
            finish(*t, code);
            // Frees the Transfer and its easy handle, so it must come after finish() and after the
            // removal from the multi handle.
            active.remove_if([t](const auto& p) { return p.get() == t; });
        }
        // Sleeps at most 250 ms, less when a socket is ready or curl_multi_wakeup is called.
        curl_multi_poll(multi.get(), nullptr, 0, 250, nullptr);
    }
    for (auto& t : active) {
        curl_multi_remove_handle(multi.get(), t->easy.get());
        t->request->complete({0, {}, "Request cancelled: the game is shutting down", nullptr});
    }
    // Transfers queued after the last swap never reached libcurl, so they need only the answer.
    std::lock_guard lock(mutex);
    for (auto& t : incoming)
        t->request->complete({0, {}, "Request cancelled: the game is shutting down", nullptr});
    incoming.clear();
}

CurlWeb::CurlWeb() : CurlWeb(Options{}) {}

CurlWeb::CurlWeb(Options options) : impl_(std::make_unique<Impl>()) {
    initCurlOnce();
    // Set before the thread starts and left alone afterwards, so the worker reads the options
    // without the lock.
    impl_->options = options;
    impl_->worker = std::thread([impl = impl_.get()] { impl->run(); });
}

CurlWeb::~CurlWeb() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    // Cuts the worker's sleep short, so that the join need not wait it out. The join has to end
    // before `impl_` goes, as the worker uses it to the last.
    curl_multi_wakeup(impl_->multi.get());
    impl_->worker.join();
}

std::shared_ptr<WebRequest> CurlWeb::get(const std::string& url, const WebLimits& limits) {
    return start(url, WebKind::Text, limits);
}

std::shared_ptr<WebRequest> CurlWeb::getImage(const std::string& url, const WebLimits& limits) {
    return start(url, WebKind::Image, limits);
}

std::shared_ptr<WebRequest> CurlWeb::start(const std::string& url, WebKind kind, const WebLimits& limits) {
    auto request = std::make_shared<WebRequest>(url, kind);
    if (!isWebAddress(url)) {
        const std::string why = "Refused address \"" + url + "\": only http and https are fetched";
        engine::Debug::logWarning(why);
        request->complete({0, {}, why, nullptr});
        return request;
    }
    if (impl_->options.offline) {
        request->complete({0, {}, "Cannot resolve destination host (the network is unreachable)", nullptr});
        return request;
    }
    auto t = std::make_unique<Transfer>();
    t->request = request;
    // A request may only tighten the web's bounds, never loosen them.
    const Options& o = impl_->options;
    // A limit of 0 means none asked for. If the web's own is 1000, asking for 200 gives 200, while
    // 5000 or 0 gives 1000.
    t->maxBytes = limits.maxBytes > 0 ? std::min(limits.maxBytes, o.maxBytes) : o.maxBytes;
    t->timeoutMs = limits.timeoutMs > 0 ? std::min(limits.timeoutMs, o.timeoutMs) : o.timeoutMs;
    t->easy.reset(curl_easy_init());
    if (!t->easy) {
        request->complete({0, {}, "Out of memory starting a web request", nullptr});
        return request;
    }
    {
        std::lock_guard lock(impl_->mutex);
        impl_->incoming.push_back(std::move(t));
    }
    curl_multi_wakeup(impl_->multi.get());
    return request;
}

} // namespace platform
