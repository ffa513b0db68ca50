// The cross-promotion poster against a real web server on 127.0.0.1: the sheet is fetched with its
// query, split and trimmed; the picture is fetched only for another game and shows on the menu's
// card; every kind of bad answer leaves the menu without a poster and the log saying why.
#include "../platform/LocalHttpServer.h"
#include "../platform/TestPictures.h"
#include "MissionWorld.h"
#include "engine/core/Debug.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/services/PosterPanel.h"
#include "platform/CurlWeb.h"
#include "platform/MemoryAnalytics.h"
#include "platform/RecordingUrlOpener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using game::GoogleMobileAdsDemoScript;
using game::PosterPanel;
using testweb::Answer;
using R = platform::AnalyticsRecord;

namespace {

// The tests here run the poster service and the menu panel against a loopback web server and
// compare the requests it saw, the fields read from the sheet, the card and the log. PosterMenu
// puts up preferences, platform services, engine, service object and menu object, in that order. A
// test that uses it registers its routes before the first frame, then steps frames in real time,
// because answers come from another thread. The last two tests need none of this: they call the
// service's static text functions directly.
constexpr const char* kOwnStore = "https://play.google.com/store/apps/details?id=com.downtowngames.downtown";
constexpr const char* kOtherStore = "https://play.google.com/store/apps/details?id=com.downtowngames.harbour";

// Copies the bytes one for one, so zero bytes inside the PNG survive; a conversion through a C
// string would stop at the first of them.
std::string pngText(const std::vector<std::uint8_t>& png) {
    return {png.begin(), png.end()};
}

// The menu as the game builds it: the service, then the menu object carrying the poster, over a web
// that reaches the test's server with short time-outs.
class PosterMenu {
public:
    // Declared first and therefore destroyed last: the destructor body has already dropped the
    // engine and the web client by the time the server goes. The temporary directory likewise
    // outlives the preferences opened in it.
    testweb::LocalHttpServer server;
    missiontest::TempDataDir dir;
    // Not owned here. The platform services take ownership of this recorder and of the URL opener
    // below, and the scope then holds them, so both pointers are good only until the scope is
    // reset.
    platform::MemoryAnalytics* analytics = nullptr;
    platform::RecordingUrlOpener* urls = nullptr;
    std::unique_ptr<platform::Platform::Scope> scope;
    std::unique_ptr<engine::Engine> engine;
    GoogleMobileAdsDemoScript* service = nullptr;
    PosterPanel* poster = nullptr;
    // Number of log lines present before this menu's objects were made. Searches start here, so a
    // line left by an earlier case cannot satisfy a later one.
    std::size_t logFrom = 0;

    explicit PosterMenu(const std::string& sheetPath = "/sheet") {
        engine::Prefs::open(dir.path);
        engine::Prefs::setInt("FirstTime", 1);
        platform::PlatformServices s;
        s.settings.promotionSheet = server.url(sheetPath);
        s.settings.storePage = kOwnStore;
        platform::CurlWeb::Options web;
        // Both time-outs are far below the 5 s limit of runUntil, so a server that never answers
        // still produces its log line while the test is waiting: 0.6 s against 5 s.
        web.connectTimeoutMs = 500;
        web.timeoutMs = 600;
        s.web = std::make_unique<platform::CurlWeb>(web);
        analytics = new platform::MemoryAnalytics;
        s.analytics.reset(analytics);
        urls = new platform::RecordingUrlOpener;
        s.urls.reset(urls);
        // The services must be installed before the engine and the components exist. The settings,
        // with the sheet's address and this game's own store page, travel in with them.
        scope = std::make_unique<platform::Platform::Scope>(std::move(s));
        engine = std::make_unique<engine::Engine>();
        logFrom = engine::Debug::lines().size();
        service = engine::GameObject::create("GoogleMobileAdsDemoScript")
                      ->addComponent<GoogleMobileAdsDemoScript>();
        poster = engine::GameObject::create("Menu")->addComponent<PosterPanel>();
    }
    ~PosterMenu() {
        // Teardown runs opposite to construction: the engine goes while the platform services its
        // components use are still installed, and the preferences close last.
        engine.reset();
        scope.reset();
        engine::Prefs::close();
    }

    // Frames in real time (the web answers on its own thread) until `done` holds, or 5 s pass.
    bool runUntil(const std::function<bool()>& done) {
        // A steady clock keeps the limit at 5 s even if the system time is changed during the run.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            // A frame runs before the first check, so the condition never sees a menu that has not
            // been updated. Each pass adds 1/60 s of game time but sleeps only 4 ms, so game time
            // can run ahead of real time: at most about 1250 passes fit in 5 s, nearly 21 s of
            // game time.
            engine->frame(1.0f / 60.0f);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        return false;
    }
    // Frames with a little real time between them, so the web's thread can answer meanwhile.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine->frame(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
    }
    bool logged(const std::string& text) const { return engine::Debug::contains(text, logFrom); }
    float cardAlpha() const { return poster->card->gameObject().getComponent<engine::CanvasGroup>()->alpha; }
    // A card still part of the way through opening does not count as shown. The checks for a
    // closed card ask for exactly 0 instead, so a half-open card passes neither.
    bool shown() const { return cardAlpha() > 0.99f; }
    // The lookup is dereferenced unchecked, so the name must be that of an object found under the
    // card that carries a Button.
    engine::Button& button(const char* name) const {
        return *poster->card->transform().find(name)->gameObject().getComponent<engine::Button>();
    }
};

} // namespace

TEST(Poster, AnotherGamesSheetOpensTheCardWithItsPictureAndTheSheetIsAskedForAsTabSeparatedText) {
    PosterMenu menu;
    const auto picture = testweb::solidPng(40, 20, 200, 40, 30);
    menu.server.route("/p.png", Answer::ok("image/png", pngText(picture)));
    // The stray space, the tabs after the commas and the final CRLF are deliberate: the fields
    // compared below match only if each one was trimmed after the split.
    menu.server.route("/sheet",
                      Answer::ok("text/tab-separated-values", " " + menu.server.url("/p.png") + ",\t" +
                                                                  kOtherStore + ",\tHarbour Heist\r\n"));
    ASSERT_TRUE(menu.runUntil([&] { return menu.shown(); })) << "the card opens";
    EXPECT_EQ(menu.service->texturelinkURL, menu.server.url("/p.png"));
    EXPECT_EQ(menu.service->applinkURL, kOtherStore);
    EXPECT_EQ(menu.service->marketingAppName, "Harbour Heist");
    EXPECT_EQ(menu.service->splitedString.size(), 3u);
    ASSERT_TRUE(menu.service->marketingTexture);
    // The card has to use the very texture the service holds, not merely one of the same size.
    EXPECT_EQ(menu.poster->picture->texture, menu.service->marketingTexture);
    EXPECT_EQ(menu.service->marketingTexture->width(), 40);
    EXPECT_TRUE(menu.logged("Data : "));
    const auto targets = menu.server.targets();
    ASSERT_EQ(targets.size(), 2u) << "the sheet once, the picture once";
    // The route was registered as plain "/sheet"; the query seen here was added by the service.
    EXPECT_EQ(targets[0], "/sheet?output=tsv");
    EXPECT_EQ(targets[1], "/p.png");
    // The picture keeps its proportions on the card.
    const glm::vec2 size = menu.poster->picture->rectTransform().sizeDelta();
    // The source is 40 by 20, so the ratio must be 2. Only the ratio is checked, which leaves the
    // card free to choose the size.
    EXPECT_NEAR(size.x / size.y, 2.0f, 1e-3f);

    // A tap opens the promoted store page, records the click and closes the card.
    EXPECT_TRUE(menu.button("PosterImage").click());
    EXPECT_EQ(menu.urls->opened, std::vector<std::string>{kOtherStore});
    // The order counts: the home screen is recorded first, then the tap, as an event named after
    // the sheet's third field.
    const std::vector<R> expected = {{R::Kind::Screen, "Home_Screen", {}},
                                     {R::Kind::Event, "Harbour Heist", {{"OpenLink", "Clicked"}}}};
    EXPECT_EQ(menu.analytics->records, expected);
    menu.frames(30);
    EXPECT_EQ(menu.cardAlpha(), 0.0f);
    EXPECT_FALSE(menu.button("PosterImage").click()) << "a closed card takes no taps";
    // Once a run: nothing is fetched again.
    menu.frames(30);
    EXPECT_EQ(menu.server.targets().size(), 2u);
}

TEST(Poster, TheCloseButtonClosesTheCardAndRecordsNothing) {
    PosterMenu menu;
    menu.server.route("/p.png", Answer::ok("image/png", pngText(testweb::kPng)));
    menu.server.route("/sheet",
                      Answer::ok("text/plain", menu.server.url("/p.png") + "," + kOtherStore + ",Harbour"));
    ASSERT_TRUE(menu.runUntil([&] { return menu.shown(); }));
    EXPECT_TRUE(menu.button("ClosePosterButton").click());
    menu.frames(30);
    EXPECT_EQ(menu.cardAlpha(), 0.0f);
    EXPECT_TRUE(menu.urls->requested.empty());
    // That one record comes from the menu itself; a tap on the picture would have added a second.
    EXPECT_EQ(menu.analytics->records.size(), 1u) << "only the home screen";
}

TEST(Poster, BadOrUnwantedAnswersShowNoPosterAndSayWhy) {
    struct Case {
        const char* name;
        std::function<void(testweb::LocalHttpServer&)> serve;
        const char* logPart;      // a log line that ends the case
        int requestsExpected;     // sheet and picture requests the server saw
        bool pictureKept = false; // the picture was fetched and kept, yet not shown
    };
    const auto png = pngText(testweb::kPng);
    const Case cases[] = {
        {"this game's own sheet",
         [&](testweb::LocalHttpServer& s) {
             // The picture is fetched and kept, hence two requests, but the sheet's store link
             // equals the configured store page, so the card stays closed.
             s.route("/p.png", Answer::ok("image/png", png));
             s.route("/sheet", Answer::ok("text/plain", s.url("/p.png") + ",\t" + kOwnStore + ",\tDowntown"));
         },
         "Data : ", 2, true},
        {"too few fields",
         [](testweb::LocalHttpServer& s) {
             // One comma gives two fields where three are needed, so the picture is not requested
             // although its address is well formed.
             s.route("/sheet", Answer::ok("text/plain", "https://img.example/p.png,only two"));
         },
         "Data : https://img.example/p.png,only two", 1},
        {"no commas",
         [](testweb::LocalHttpServer& s) { s.route("/sheet", Answer::ok("text/plain", "just words")); },
         "Data : just words", 1},
        {"control characters",
         [](testweb::LocalHttpServer& s) { s.route("/sheet", Answer::ok("text/plain", "\x1b[2Jwiped\x07")); },
         "Data : ?[2Jwiped?", 1},
        {"an empty sheet",
         [](testweb::LocalHttpServer& s) { s.route("/sheet", Answer::ok("text/plain", "")); }, "Data : ", 1},
        {"an oversized sheet",
         [](testweb::LocalHttpServer& s) {
             // The body is 204804 bytes against a limit of 65536. Its two commas would give the
             // three fields needed, so the field count cannot be what stops it.
             s.route("/sheet", Answer::unannounced("text/plain", std::string(200 * 1024, 'x') + ",a,b"));
         },
         "Error : Response larger than 65536 bytes", 1},
        {"a server slower than the time-out",
         [](testweb::LocalHttpServer& s) { s.route("/sheet", Answer::never()); }, "timed out", 1},
        {"a redirect to a file",
         [](testweb::LocalHttpServer& s) { s.route("/sheet", Answer::redirect("file:///etc/passwd")); },
         "Error : ", 1},
        {"an HTTP error",
         [](testweb::LocalHttpServer& s) { s.route("/elsewhere", Answer::ok("text/plain", "")); },
         "Error : HTTP/1.1 404 Not Found", 1},
        {"a picture that is not a picture",
         [](testweb::LocalHttpServer& s) {
             // The content type claims a PNG, so this fails only if the bytes themselves are
             // examined.
             s.route("/p.png", Answer::ok("image/png", "<html>not a picture</html>"));
             s.route("/sheet", Answer::ok("text/plain", s.url("/p.png") + "," + kOtherStore + ",Harbour"));
         },
         "error:", 2},
        {"a picture claiming a gigapixel",
         [](testweb::LocalHttpServer& s) {
             s.route("/p.png", Answer::ok("image/png", pngText(testweb::hugePng())));
             s.route("/sheet", Answer::ok("text/plain", s.url("/p.png") + "," + kOtherStore + ",Harbour"));
         },
         "error:", 2},
        {"a picture too wide for a poster",
         [](testweb::LocalHttpServer& s) {
             // Only 6000 pixels in all, but 3000 wide: the limit of 2048 applies to each side, not
             // to the area.
             s.route("/p.png", Answer::ok("image/png", pngText(testweb::solidPng(3000, 2, 9, 9, 9))));
             s.route("/sheet", Answer::ok("text/plain", s.url("/p.png") + "," + kOtherStore + ",Harbour"));
         },
         "more than a poster's 2048 a side", 2},
        {"a picture redirected to another scheme",
         [](testweb::LocalHttpServer& s) {
             // The two requests are the sheet and the first address of the picture; the redirect
             // is not followed to the other scheme.
             s.route("/p.png", Answer::redirect("ftp://127.0.0.1/p.png"));
             s.route("/sheet", Answer::ok("text/plain", s.url("/p.png") + "," + kOtherStore + ",Harbour"));
         },
         "error:", 2},
        {"a picture address that is not a web address",
         [](testweb::LocalHttpServer& s) {
             // Three proper fields, but the address is refused before anything is sent, so the
             // server sees the sheet request alone.
             s.route("/sheet",
                     Answer::ok("text/plain", std::string("file:///etc/passwd,") + kOtherStore + ",Harbour"));
         },
         "error:Refused address", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs a new menu, since the sheet is fetched once a run and the log mark is
        // taken at construction.
        PosterMenu menu;
        c.serve(menu.server);
        ASSERT_TRUE(menu.runUntil([&] {
            // For the own-sheet case the "Data : " line is no use as an end mark, because it
            // reports the sheet and the picture is still to come; the wait is for the texture
            // instead.
            return c.pictureKept ? static_cast<bool>(menu.service->marketingTexture) : menu.logged(c.logPart);
        })) << "expected log: "
            << c.logPart;
        // Time for anything still to come (it must not).
        menu.frames(40);
        EXPECT_FALSE(menu.shown());
        EXPECT_EQ(menu.cardAlpha(), 0.0f);
        EXPECT_FALSE(menu.poster->picture->texture);
        EXPECT_EQ(static_cast<bool>(menu.service->marketingTexture), c.pictureKept);
        EXPECT_EQ(static_cast<int>(menu.server.targets().size()), c.requestsExpected);
        // A failed sheet request logs "Error : " and a failed picture logs "error:", so the
        // capital tells them apart. The time-out case waits for other words and is picked out by
        // its name; renaming that case means changing this string too.
        const bool sheetFailed = std::string(c.logPart).starts_with("Error : ") ||
                                 std::string(c.name) == "a server slower than the time-out";
        // Checked both ways: the line must appear when the sheet could not be fetched, and must be
        // absent when the sheet arrived but its content or picture was refused.
        EXPECT_EQ(menu.logged("Not Connected"), sheetFailed);
    }
}

TEST(Poster, TheSheetSplitsAtEveryCommaAndTrimsEachField) {
    struct Case {
        const char* body;
        std::vector<std::string> fields;
    };
    // Trimming touches only the ends of a field, so the tab inside "name\tignored cell" stays.
    // Empty fields are kept: "a,,c," has three commas and gives four fields, and an empty body
    // gives one empty field, not none.
    const Case cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {" \n a \t,\r\n b ,  c \n", {"a", "b", "c"}},
        {"pic,\tstore,\tname\tignored cell", {"pic", "store", "name\tignored cell"}},
        {"a,,c,", {"a", "", "c", ""}},
        {"no commas", {"no commas"}},
        {"", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GoogleMobileAdsDemoScript::splitSheet(c.body), c.fields) << c.body;
}

TEST(Poster, TheSheetIsAlwaysAskedForAsTabSeparatedText) {
    struct Case {
        const char* setting;
        const char* asked;
    };
    // The parameter is not added twice, wherever it stands in the query. Another output value is
    // left in place and tsv is appended after it, and a fragment stays last, with the query put in
    // before the '#'.
    const Case cases[] = {
        {"https://docs.example/pub", "https://docs.example/pub?output=tsv"},
        {"https://docs.example/pub?gid=0", "https://docs.example/pub?gid=0&output=tsv"},
        {"https://docs.example/pub?gid=0&output=tsv", "https://docs.example/pub?gid=0&output=tsv"},
        {"https://docs.example/pub?output=tsv&gid=0", "https://docs.example/pub?output=tsv&gid=0"},
        {"https://docs.example/pub?output=csv", "https://docs.example/pub?output=csv&output=tsv"},
        {"https://docs.example/pub#top", "https://docs.example/pub?output=tsv#top"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GoogleMobileAdsDemoScript::withTsvQuery(c.setting), c.asked) << c.setting;
}
