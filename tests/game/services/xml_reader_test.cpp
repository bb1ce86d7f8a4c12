// The configuration reader against a real server on 127.0.0.1: good documents reach the
// advertisement manager (pictures fetched once per link), and every way a server can fail or lie
// ends with the manager's built-in values and the game still running.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "game/ads/AdManager.h"
#include "game/services/LocalPushService.h"
#include "game/services/NotificationController.h"
#include "game/services/XMLReader.h"
#include "support/local_http_server.h"

#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

// Reads a whole sample document into a string. A file that cannot be opened raises no error here:
// it gives an empty string, and the searches that tests then run on the text find nothing.
std::string sample(const std::string& name) {
    std::ifstream in(std::string(DINO_SOURCE_DIR) + "/tools/config-server/ads2018/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Builds a real PNG in memory, so a download ends in a picture that can be decoded. The last
// argument of the writer is the row stride in bytes: w * 4, which is 32 for the 8-pixel rows
// served below.
std::string png(int w, int h) {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * h * 4, 200);
    std::string out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size); },
        &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

// The manager fields the documents may change, as one comparable value.
struct Snapshot {
    std::vector<int> rotation, videoRotation, rateLevels, shareLevels;
    std::array<int, 6> pages{};
    int adDelay = 0, rateCoins = 0;
    float lcDelay = 0.0f, lastShown = 0.0f;
    std::string shareUrl, rateDesc, houseLink;
    std::size_t moreGames = 0;
    bool housePicture = false;
    // The defaulted comparison takes in every member and compares the floats exactly. That suits
    // its use here, since a value nobody touched must be identical, not merely close.
    bool operator==(const Snapshot&) const = default;
};
// The initialiser is positional, so its order must follow the member order of Snapshot. A field
// added to one has to be added at the same place in the other. Pictures are reduced to a count and
// a flag because the comparison needs no pixels.
Snapshot snapshot(const AdManager& m) {
    return {m.RotationAdsList,
            m.RotationVideoAdsList,
            m.RatingPopInLevels,
            m.SharingPopInLevels,
            m.AdInPages,
            m.AdDelay,
            m.RateCoins,
            m.LcAdDelay,
            m.LastAdShownTime,
            m.ShareUrl,
            m.RateDesc,
            m.MenuAdImgLink,
            m.MgImgLinkList.size(),
            !m.menuAdImg.empty()};
}

class XMLReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Store::setCurrent(&store);
        LocalPushService::Clock = [] { return std::int64_t{1798156800}; };
        XMLReader::ConfigUrlOption.clear();
        // The short limits keep the timeout case quick: its handler may sleep for 3 seconds, but
        // the reader gives up after 400 ms. These are static settings, so TearDown has to put the
        // longer ones back.
        XMLReader::DocumentLimits.totalTimeoutMs = 400;
        XMLReader::ImageLimits.totalTimeoutMs = 400;
        engine::GameObject* services = engine::GameObject::create("AdManager");
        manager = services->addComponent<AdManager>();
        push = services->addComponent<NotificationController>();
        push->LocalNotifications = {"Come back!"};
        // Taken before a reader exists, so it holds the manager's own values. The failure tests
        // compare against this copy rather than against numbers repeated in the tests.
        defaults = snapshot(*manager);
        // The handler reads category when a request arrives, not when it is registered, so a test
        // can still choose the document after SetUp as long as it does so before run().
        http.server.Get("/ads2018/Action.xml", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(category, "application/xml");
        });
        http.server.Get(R"(/images/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
            {
                // The server answers on its own threads, possibly several at once, so the count
                // needs the lock. The picture is built after the lock is released, which keeps
                // parallel downloads from waiting for one another.
                std::lock_guard<std::mutex> lock(hitsMutex);
                ++hits[req.matches[1]];
            }
            res.set_content(png(8, 4), "image/png");
        });
    }
    // Everything reset here is static and outlives the fixture. The store pointer must be cleared
    // because the store itself is a member and is destroyed with the test.
    void TearDown() override {
        XMLReader::ConfigUrlOption.clear();
        XMLReader::DocumentLimits = engine::HttpLimits{5000, 15000, 3, 1024 * 1024};
        XMLReader::ImageLimits = engine::HttpLimits{5000, 20000, 3, 4 * 1024 * 1024};
        LocalPushService::Clock = nullptr;
        engine::Store::setCurrent(nullptr);
    }
    // A reader started as on the start-up scene's first frame; answers are taken until none is
    // left in flight (the reader never blocks the caller).
    XMLReader* run() {
        auto* reader = engine::GameObject::create("XMLReader")->addComponent<XMLReader>();
        reader->start();
        engine::HttpClient& client = engine.service<engine::HttpClient>();
        // Answers are handed over on this thread by deliver(), so without the loop the states
        // would not settle. An answer may lead to further requests, as a document does for its
        // pictures, which is why pending() is read again on each round. With no request started
        // the loop ends at once, as in the offline test.
        while (client.pending() > 0) {
            client.deliver();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return reader;
    }
    // The samples name a fixed address with port 8080, while the test server has its own. Every
    // occurrence is rewritten so that the picture and share links inside a document also lead back
    // to this server.
    std::string link(const std::string& doc) {
        std::string out = doc;
        const std::string from = "http://127.0.0.1:8080";
        for (std::size_t at = out.find(from); at != std::string::npos; at = out.find(from, at))
            out.replace(at, from.size(), http.url());
        return out;
    }

    engine::Engine engine;
    engine::Store store;
    AdManager* manager = nullptr;
    NotificationController* push = nullptr;
    Snapshot defaults;
    std::string category;
    std::mutex hitsMutex;
    std::map<std::string, int> hits;
    LocalHttpServer http;  // last: stops before what its handlers use goes away
};

TEST_F(XMLReaderTest, GoodDocumentsReachTheManagerAndEachPictureIsFetchedOnce) {
    const std::string common = link(sample("allcomman.xml"));
    category = link(sample("Action.xml"));
    http.server.Get("/ads2018/allcomman.xml", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(common, "application/xml");
    });
    // The address ends in a slash here, while the other tests pass it without one. The documents
    // must be found under /ads2018/ in both forms.
    XMLReader::ConfigUrlOption = http.url("/");
    XMLReader* reader = run();
    EXPECT_EQ(reader->CommonState, "applied");
    EXPECT_EQ(reader->CategoryState, "applied");
    EXPECT_EQ(manager->RotationAdsList, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(manager->RotationVideoAdsList, (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(manager->AdIndexAtVideoRAdsList, 0);
    EXPECT_EQ(manager->RatingPopInLevels, (std::vector<int>{2, 5, 9}));
    EXPECT_EQ(manager->RateCoins, 150);
    EXPECT_EQ(manager->AdDelay, 60);
    // This is minus the AdDelay of 60 checked above: counted from a game time of 0, the whole
    // delay has already passed when the first advertisement is due.
    EXPECT_FLOAT_EQ(manager->LastAdShownTime, -60.0f);
    EXPECT_FLOAT_EQ(manager->LsAdDelay, 0.5f);
    EXPECT_EQ(manager->ShareUrl, http.url("/share"));
    EXPECT_EQ(manager->AdInPages, (std::array<int, 6>{1, 0, 0, 4, 0, 6}));
    EXPECT_EQ(manager->MenuAdImgLink, http.url("/images/house.png"));
    EXPECT_EQ(manager->ExitLink, http.url("/exit"));
    EXPECT_FALSE(manager->menuAdImg.empty());
    ASSERT_EQ(manager->MgImgList.size(), 3u);
    for (const engine::Sprite& s : manager->MgImgList) EXPECT_FALSE(s.empty());
    // game1.png is linked twice: one download; the house picture and game2.png once each.
    EXPECT_EQ(reader->ImagesDownloaded, 3);
    // The counts are read without the mutex because run() returned with no request pending, so no
    // picture handler is still adding to them.
    EXPECT_EQ(hits["game1.png"], 1);
    EXPECT_EQ(hits["house.png"], 1);
    EXPECT_EQ(push->NotiloAppID, "0f8e1c2a-3b4d-4e5f-8a9b-0c1d2e3f4a5b");
    EXPECT_TRUE(push->started());
    http.stop();  // its handlers use this test's locals
}

TEST_F(XMLReaderTest, EveryFailingOrLyingServerLeavesTheDefaults) {
    const std::string good = sample("allcomman.xml");
    category = "<games><common mimg=\"file:///etc/passwd\"/></games>";
    // Lets the sleeping handler of the slow case leave early. It is atomic because the test thread
    // sets it while a server thread reads it.
    std::atomic<bool> release{false};
    // Changes the first occurrence in a fresh copy of the good document, so each case differs from
    // it in one place. If the text is not in the sample, find() gives npos and the string's
    // replace() throws, so a case cannot quietly run on an unchanged document.
    const auto replace = [&](const std::string& from, const std::string& to) {
        std::string doc = good;
        doc.replace(doc.find(from), from.size(), to);
        return doc;
    };
    const struct {
        const char* name;
        std::function<void(httplib::Response&)> answer;
        // The cases show two kinds of end: "refused" for a document that arrived completely but
        // whose content is not accepted, and "failed" for a transfer that gave no usable body,
        // such as an error status, an oversized answer, a broken connection or a timeout.
        const char* state;
    } cases[] = {
        {"malformed", [](httplib::Response& r) { r.set_content("<GameData><PopUpLvls", "text/xml"); }, "refused"},
        {"truncated", [&](httplib::Response& r) { r.set_content(good.substr(0, good.size() - 40), "text/xml"); },
         "refused"},
        {"huge", [](httplib::Response& r) { r.set_content(std::string(2 * 1024 * 1024, ' '), "text/xml"); }, "failed"},
        {"404", [](httplib::Response& r) { r.status = 404; }, "failed"},
        {"500",
         [&](httplib::Response& r) {
             r.status = 500;
             r.set_content(good, "text/xml");  // a body that would read, on an error status
         },
         "failed"},
        {"wrong types",
         [&](httplib::Response& r) { r.set_content(replace("Addelay=\"60\"", "Addelay=\"soon\""), "text/xml"); },
         "refused"},
        {"entity tricks",
         [&](httplib::Response& r) {
             // Entity b would expand to six times ten letters, 60 in all. Even so small an
             // expansion is refused, so the rejection does not depend on the text growing large.
             r.set_content("<!DOCTYPE GameData [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>" +
                               replace("RateDesc=\"", "RateDesc=\"&b;"),
                           "text/xml");
         },
         "refused"},
        {"empty lists",
         [&](httplib::Response& r) {
             r.set_content(replace("RotationType=\"1_2_3\"", "RotationType=\"\""), "text/xml");
         },
         "refused"},
        {"seven pages",
         [&](httplib::Response& r) {
             // Seven numbers for six slots are refused as a whole instead of being cut to six. Too
             // few numbers are accepted, as the "1_2" case of the last test shows.
             r.set_content(replace("pages=\"1_0_0_4_0_6\"", "pages=\"1_0_0_4_0_6_6\""), "text/xml");
         },
         "refused"},
        {"closes mid-body",
         [&](httplib::Response& r) {
             // The answer announces the full length, sends the first half, then returns false on
             // the next call, which drops the connection. The truncated case differs: there the
             // announced length matches the shortened text, so the transfer succeeds and the
             // parser has to refuse it.
             r.set_content_provider(good.size(), "text/xml", [&](size_t offset, size_t, httplib::DataSink& sink) {
                 if (offset > 0) return false;
                 sink.write(good.data(), good.size() / 2);
                 return true;
             });
         },
         "failed"},
        {"slow",
         [&](httplib::Response& r) {
             // Up to 300 sleeps of 10 ms make 3 seconds, well past the 400 ms limit. This handler
             // can still be running after run() returns, so the case stays last: a later one would
             // assign to current while the function it holds is executing.
             for (int i = 0; i < 300 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
             r.set_content(good, "text/xml");
         },
         "failed"},
    };
    std::function<void(httplib::Response&)> current;
    http.server.Get("/ads2018/allcomman.xml", [&](const httplib::Request&, httplib::Response& res) { current(res); });
    XMLReader::ConfigUrlOption = http.url();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        current = c.answer;
        // A new capture for each case, so the message expected below cannot come from an earlier
        // one.
        engine::LogCapture log;
        XMLReader* reader = run();
        EXPECT_EQ(reader->CommonState, c.state);
        EXPECT_TRUE(snapshot(*manager) == defaults);
        EXPECT_TRUE(log.contains("keeping the built-in values"));
        EXPECT_EQ(reader->ImagesDownloaded, 0);  // the category's file:// picture is never fetched
        engine::GameObject::destroy(&reader->gameObject());
        engine.runFrame(0.0f);
    }
    // Must come before stop(): a handler still asleep then returns within about 10 ms instead of
    // holding up the shutdown.
    release = true;
    http.stop();  // the handlers use this test's locals
}

TEST_F(XMLReaderTest, WithoutAServerNothingTouchesTheNetwork) {
    // One empty and two non-web addresses, given as a saved setting because SetUp cleared the
    // option. All three must count as having no server.
    for (const char* saved : {"", "file:///etc/passwd", "javascript:alert(1)"}) {
        SCOPED_TRACE(saved);
        store.setString(XMLReader::kServerKey, saved);
        XMLReader* reader = run();
        EXPECT_EQ(reader->CommonState, "offline");
        EXPECT_TRUE(snapshot(*manager) == defaults);
        EXPECT_TRUE(push->started());  // notifications need no server
        engine::GameObject::destroy(&reader->gameObject());
        engine.runFrame(0.0f);
    }
    EXPECT_EQ(engine.service<engine::HttpClient>().started(), 0u);
}

TEST_F(XMLReaderTest, AMissingRowKeepsWhatCameBefore) {
    std::string doc = sample("allcomman.xml");
    const std::size_t from = doc.find("<Desc");
    // The erased length runs from "<Desc" through the end of its "/>", the 2 being the length of
    // that closing mark. With the row at 100 and the mark at 180, 82 characters go.
    doc.erase(from, doc.find("/>", from) + 2 - from);
    http.server.Get("/ads2018/allcomman.xml",
                    [&](const httplib::Request&, httplib::Response& res) { res.set_content(doc, "application/xml"); });
    category = "<games><common/></games>";
    store.setString(XMLReader::kServerKey, http.url());
    XMLReader* reader = run();
    EXPECT_EQ(reader->CommonState, "applied");
    EXPECT_EQ(manager->RotationVideoAdsList, (std::vector<int>{2, 1, 3}));  // before Desc
    EXPECT_EQ(manager->AdDelay, defaults.adDelay);                          // after it
    EXPECT_EQ(manager->AdInPages, defaults.pages);
    EXPECT_EQ(reader->CategoryState, "applied");
    EXPECT_TRUE(push->NotiloAppID.empty());  // common's element carries no push identifiers
    http.stop();                             // its handlers use this test's locals
}

TEST_F(XMLReaderTest, PagesAndRotationsFromTheDocumentDriveTheManager) {
    std::string doc;
    http.server.Get("/ads2018/allcomman.xml",
                    [&](const httplib::Request&, httplib::Response& res) { res.set_content(doc, "application/xml"); });
    category = "<games><common/></games>";
    XMLReader::ConfigUrlOption = http.url();
    const struct {
        const char* pages;
        const char* rotation;
        std::array<bool, 6> on;
        std::vector<int> list;
        // The expected start is the first entry that is not 0: index 0 for {1, 0, 3}, but index 2
        // for {0, 0, 3}.
        int position;
    } cases[] = {
        {"1_2_3_4_5_6", "2", {true, true, true, true, true, true}, {2}, 0},
        {"0_0_0_0_0_0", "1_0_3", {false, false, false, false, false, false}, {1, 0, 3}, 0},
        {"1_2", "0_0_3", {true, true, false, true, false, true}, {0, 0, 3}, 2},  // slots 2.. keep their values
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pages);
        // The manager lives through all cases, and the second one sets every slot to 0. The third
        // needs these values back: "1_2" over them gives {1, 2, 0, 4, 0, 6}, and the slots that
        // are not 0 are on.
        manager->AdInPages = {1, 0, 0, 4, 0, 6};
        doc = sample("allcomman.xml");
        // The 19 and the 20 below are the lengths of the searched texts, quotes included, and must
        // change with them.
        doc.replace(doc.find("pages=\"1_0_0_4_0_6\""), 19, std::string("pages=\"") + c.pages + "\"");
        doc.replace(doc.find("RotationType=\"1_2_3\""), 20, std::string("RotationType=\"") + c.rotation + "\"");
        XMLReader* reader = run();
        ASSERT_EQ(reader->CommonState, "applied");
        for (int slot = 0; slot < 6; ++slot)
            EXPECT_EQ(manager->slotOn(slot), c.on[static_cast<std::size_t>(slot)]) << slot;
        EXPECT_EQ(manager->RotationAdsList, c.list);
        EXPECT_EQ(manager->AdIndexAtRAdsList, c.position);  // the rotation starts over on the new list
        engine::GameObject::destroy(&reader->gameObject());
        engine.runFrame(0.0f);
    }
    http.stop();  // its handlers use this test's locals
}

}  // namespace
