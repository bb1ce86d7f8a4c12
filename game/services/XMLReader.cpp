/*
 * Fetches the two configuration documents when the component starts and copies their values into
 * AdManager and NotificationController. start settles the server address and queues the downloads,
 * whose answers reach onCommon and onCategory separately; each is parsed, checked and then
 * applied. Applying can start picture downloads, which share fetchPicture and its cache,
 * m_pictures. Push start-up hangs on the category side alone: it follows once that document is
 * applied, refused, failed or skipped. The ids in m_requests let onDestroy cancel what is still
 * running.
 */
#include "game/services/XMLReader.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/Store.h"
#include "game/ads/AdManager.h"
#include "game/ads/LCMoreGames.h"
#include "game/ads/MenuAdPage.h"
#include "game/ads/WelcomeGiftPage.h"
#include "game/services/NotificationController.h"

#include <algorithm>
#include <cctype>

namespace {

// The host part of an http(s) URL, lower case.
std::string hostOf(const std::string& url) {
    const std::size_t start = url.find("://");
    if (start == std::string::npos) return {};
    std::string rest = url.substr(start + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const std::size_t at = rest.rfind('@'); at != std::string::npos) rest = rest.substr(at + 1);
    // A bracketed IPv6 address contains colons, so it has to leave before the port cut below:
    // "[::1]:8080" gives "[::1]". Without a closing bracket, npos + 1 wraps to 0 and the result is
    // empty.
    if (!rest.empty() && rest[0] == '[') return rest.substr(0, rest.find(']') + 1);
    rest = rest.substr(0, rest.find(':'));
    std::transform(rest.begin(), rest.end(), rest.begin(), [](unsigned char c) { return std::tolower(c); });
    return rest;
}

// A server on this machine needs no network interface: the connectivity test does not apply.
bool onThisMachine(const std::string& url) {
    const std::string host = hostOf(url);
    // rfind with position 0 tests only the start of the host, which covers loopback addresses such
    // as 127.0.0.1.
    return host == "localhost" || host == "[::1]" || host.rfind("127.", 0) == 0;
}

}  // namespace

// The command-line option wins over the saved setting. An option that is not an http(s) address
// does not fall back to the saved one: the result is empty, which start takes as no server.
std::string XMLReader::ServerUrl() {
    if (!ConfigUrlOption.empty()) {
        if (engine::isHttpUrl(ConfigUrlOption)) return ConfigUrlOption;
        engine::logWarn("config",
                        "ignoring --config-url \"{}\" (not an http or https address); no configuration server",
                        ConfigUrlOption);
        return {};
    }
    const std::string saved = engine::Store::current().getString(kServerKey);
    if (saved.empty()) return {};
    if (saved.size() <= ConfigBounds::kMaxUrl && engine::isHttpUrl(saved)) return saved;
    // The saved value may be very long, so only its first 80 bytes are logged.
    engine::logWarn("config", "ignoring saved {}=\"{}\" (not an http or https address); no configuration server",
                    kServerKey, saved.substr(0, 80));
    return {};
}

std::string XMLReader::JoinUrl(const std::string& server, const std::string& path) {
    std::string base = server;
    while (!base.empty() && base.back() == '/') base.pop_back();
    std::string tail = path;
    while (!tail.empty() && tail.front() == '/') tail.erase(tail.begin());
    return base + "/" + tail;
}

engine::HttpClient& XMLReader::http() { return engine::Engine::get().service<engine::HttpClient>(); }

void XMLReader::awake() { instance = this; }

void XMLReader::onDestroy() {
    // findService gives a pointer that can be tested, unlike the reference from http(), so
    // teardown also works when there is no client.
    if (engine::HttpClient* client = engine::Engine::get().findService<engine::HttpClient>()) {
        // Ids are added for each request and removed only here, so the list also holds requests
        // that have finished.
        for (auto id : m_requests) client->cancel(id);
    }
    m_requests.clear();
    // Another reader may have taken over instance in its awake; that one must not be cleared.
    if (instance == this) instance = nullptr;
}

// Each early exit marks the documents it skips as "offline" and calls startPush itself, because
// onCategory, which otherwise does so, will not run.
void XMLReader::start() {
    m_server = ServerUrl();
    AdManager* manager = AdManager::instance;
    if (m_server.empty()) {
        engine::logInfo("config", "no configuration server (--config-url or the {} setting); using the built-in values",
                        kServerKey);
        CommonState = CategoryState = "offline";
        startPush();
        return;
    }
    // The connectivity test is the manager's, so without a manager the downloads are simply tried.
    if (manager && !onThisMachine(m_server) && !manager->isWifi_OR_Data_Availble()) {
        engine::logInfo("config", "No Internet Connection to get XML data");
        CommonState = CategoryState = "offline";
        startPush();
        return;
    }
    // The manager's paths are used when there is one; the built-in paths let the reader work in a
    // scene without it.
    const std::string commonPath = manager ? manager->AllCommonUrl : std::string("ads2018/allcomman.xml");
    const std::string categoryPath = manager ? manager->MenuAdUrl : std::string(menuAdPathFor(GameCategory::Action));
    engine::Ref<XMLReader> self(this);

    engine::logError("config", "------------------------XML Reader Start");
    CommonState = "fetching";
    // The callback holds a Ref and tests it before use, because the answer comes later, when this
    // component may be gone.
    m_requests.push_back(http().get(JoinUrl(m_server, commonPath), DocumentLimits, [self](const engine::HttpResult& r) {
        if (self) self->onCommon(r);
    }));

    // The common download is already queued at this point and goes on; only the category document
    // is skipped.
    if (categoryPath.empty()) {
        engine::logInfo("config", "no menu advertisement document for this game category");
        CategoryState = "offline";
        startPush();
        return;
    }
    engine::logInfo("config", "------------------------MenuAdXML Reader Start");
    CategoryState = "fetching";
    m_requests.push_back(
        http().get(JoinUrl(m_server, categoryPath), DocumentLimits, [self](const engine::HttpResult& r) {
            if (self) self->onCategory(r);
        }));
}

// CommonState ends as "failed" when nothing usable arrived, "refused" when the text broke the
// format and "applied" otherwise. A document that stopped at a missing row counts as applied, with
// that row named in the notes.
void XMLReader::onCommon(const engine::HttpResult& r) {
    if (!r.ok) {
        engine::logWarn("config", "---------- error DoSomething");
        engine::logWarn("config", "cannot fetch {} ({}); keeping the built-in values", r.url, r.error);
        CommonState = "failed";
        return;
    }
    engine::logInfo("config", "implement code");
    const ConfigRead<CommonConfig> read = readCommonDocument(r.body);
    if (!read.accepted) {
        engine::logWarn("config", "----------------Error loading :\n{}", read.error);
        engine::logWarn("config", "refusing {}: {}; keeping the built-in values", r.url, read.error);
        CommonState = "refused";
        return;
    }
    for (const std::string& note : read.notes) engine::logWarn("config", "{}: {}", r.url, note);
    engine::logInfo("config", "------------------------ loaded");
    m_common = read.config;
    CommonState = "applied";
    applyCommon(m_common);
}

// Only fields that were read are copied; an unset one leaves the value already in place. This is
// what lets a shortened document change some rules and keep the rest.
void XMLReader::applyCommon(const CommonConfig& c) {
    engine::logInfo("config", "---------- ReadingXmlData ------------");
    // Done before the manager is looked up, so the push IDs arrive even in a scene without one.
    if (NotificationController* push = NotificationController::instance; push && c.NotiloAppID) {
        push->NotiloAppID = *c.NotiloAppID;
        push->GoogleProjectID = c.GoogleProjectID.value_or("");
    }
    AdManager* m = AdManager::instance;
    if (!m) {
        engine::logWarn("config", "no advertisement manager in this scene; the advertisement rules are not applied");
        return;
    }
    if (c.RatingPopInLevels) m->RatingPopInLevels = *c.RatingPopInLevels;
    if (c.SharingPopInLevels) m->SharingPopInLevels = *c.SharingPopInLevels;
    if (c.RateCoins) m->RateCoins = *c.RateCoins;
    if (c.ShareCoins) m->ShareCoins = *c.ShareCoins;
    if (c.RotationAdsList) m->RotationAdsList = *c.RotationAdsList;
    if (c.RotationVideoAdsList) m->RotationVideoAdsList = *c.RotationVideoAdsList;
    // A replaced list gets its positions reset, so no position points past its end, even when the
    // document stopped between the two lists.
    if (c.RotationAdsList || c.RotationVideoAdsList) m->SetInitialAdIndex();
    if (c.RateDesc) m->RateDesc = *c.RateDesc;
    if (c.ShareDesc) m->ShareDesc = *c.ShareDesc;
    if (c.LcAdDelay) m->LcAdDelay = *c.LcAdDelay;
    if (c.LfAdDelay) m->LfAdDelay = *c.LfAdDelay;
    if (c.PreLfAdDelay) m->PreLfAdDelay = *c.PreLfAdDelay;
    if (c.LsAdDelay) m->LsAdDelay = *c.LsAdDelay;
    if (c.AdDelay) {
        m->AdDelay = *c.AdDelay;
        // Dates the last advertisement a full gap before time zero: with AdDelay 45 the value is
        // -45, so at time 0 the 45 seconds have already passed.
        m->LastAdShownTime = -static_cast<float>(*c.AdDelay);
    }
    if (c.ShareUrl) m->ShareUrl = *c.ShareUrl;
    if (c.AdInPages) {
        // Bounded by both sizes. A document with two values changes slots 0 and 1 and leaves the
        // later slots as they were.
        for (std::size_t i = 0; i < c.AdInPages->size() && i < m->AdInPages.size(); ++i)
            m->AdInPages[i] = (*c.AdInPages)[i];
    }
    // The links and the pictures are replaced together. MgImgList gets one blank sprite per link,
    // so that each picture can be stored at its own index when it arrives.
    if (!c.MgImgLinkList.empty()) {
        m->MgImgLinkList = c.MgImgLinkList;
        m->MgLinkToList = c.MgLinkToList;
        m->MgImgList.assign(c.MgImgLinkList.size(), engine::Sprite{});
        fetchMoreGames(0);
    }
}

// Loads the pictures one after another: the callback of one starts the next. An index outside the
// list ends the chain.
void XMLReader::fetchMoreGames(int index) {
    AdManager* m = AdManager::instance;
    if (!m || index < 0 || static_cast<std::size_t>(index) >= m->MgImgLinkList.size()) return;
    // Must be set before fetchPicture, which runs the callback at once for an empty or cached
    // link, and the callback reads NextMGIndex.
    NextMGIndex = index + 1;
    engine::Ref<XMLReader> self(this);
    fetchPicture(
        m->MgImgLinkList[static_cast<std::size_t>(index)],
        [self, index](std::shared_ptr<const engine::SpriteImage> picture) {
            AdManager* m = AdManager::instance;
            if (!self || !m) return;
            // The size is tested again because the list may have been replaced during the
            // download. A picture that failed leaves its sprite blank, and the chain goes on.
            if (picture && static_cast<std::size_t>(index) < m->MgImgList.size())
                m->MgImgList[static_cast<std::size_t>(index)] = engine::Sprite::fromImage(picture);
            const int next = self->NextMGIndex;
            if (static_cast<std::size_t>(next) < m->MgLinkToList.size()) self->fetchMoreGames(next);
            LCMoreGames* strip = LCMoreGames::instance;
            // NextMGIndex is read afresh, since the call above may have run further callbacks and
            // moved it on. The outer callbacks then also see the final index, and IsListCreated
            // keeps them from building the strip again.
            if (strip && !strip->IsListCreated && static_cast<std::size_t>(self->NextMGIndex) >= m->MgImgList.size())
                strip->CreateMGList(static_cast<int>(m->MgImgList.size()));
        });
}

// Each way out ends in startPush, so a failed or refused document does not keep the push service
// from starting.
void XMLReader::onCategory(const engine::HttpResult& r) {
    if (!r.ok) {
        engine::logWarn("config", "---------- error DoSomething");
        engine::logWarn("config", "cannot fetch {} ({}); keeping the built-in values", r.url, r.error);
        CategoryState = "failed";
        startPush();
        return;
    }
    engine::logInfo("config", "implement code");
    const ConfigRead<CategoryConfig> read = readCategoryDocument(r.body, ApplicationId);
    if (!read.accepted) {
        engine::logWarn("config", "----------------Error loading :\n{}", read.error);
        engine::logWarn("config", "refusing {}: {}; keeping the built-in values", r.url, read.error);
        CategoryState = "refused";
        startPush();
        return;
    }
    for (const std::string& note : read.notes) engine::logWarn("config", "{}: {}", r.url, note);
    engine::logInfo("config", "------------------------ loaded");
    engine::logInfo("config", "{}", read.config.foundOwnElement ? "---------- found" : "not found");
    m_category = read.config;
    CategoryState = "applied";
    // Comes before startPush, so that the push IDs from this document are in the controller when
    // it starts.
    applyCategory(m_category);
    startPush();
}

// Unlike applyCommon, this copies the four links even when they are empty, so an attribute that is
// absent clears the manager's value.
void XMLReader::applyCategory(const CategoryConfig& c) {
    if (NotificationController* push = NotificationController::instance; push && c.NotiloAppID) {
        push->NotiloAppID = *c.NotiloAppID;
        push->GoogleProjectID = c.GoogleProjectID.value_or("");
    }
    AdManager* m = AdManager::instance;
    if (!m) return;
    m->MenuAdImgLink = c.MenuAdImgLink;
    m->MenuAdLinkTo = c.MenuAdLinkTo;
    m->MgLink = c.MgLink;
    m->ExitLink = c.ExitLink;
    if (!c.MenuAdImgLink.empty()) fetchHouseImage();
}

void XMLReader::fetchHouseImage() {
    AdManager* m = AdManager::instance;
    if (!m) return;
    HouseImageState = "fetching";
    engine::Ref<XMLReader> self(this);
    fetchPicture(m->MenuAdImgLink, [self](std::shared_ptr<const engine::SpriteImage> picture) {
        AdManager* m = AdManager::instance;
        if (!self || !m) return;
        // A null picture means that the download or the decoding failed; fetchPicture has already
        // logged why.
        if (!picture) {
            engine::logWarn("config", "menuAd not loaded={}", m->MenuAdImgLink);
            self->HouseImageState = "failed";
            return;
        }
        self->HouseImageState = "applied";
        engine::logInfo("config", "---------- OpenMenuScene from XML Reader is Menuloaded={}", m->IsMenuLoaded);
        // The sprite is stored before the page is told to update its texture.
        m->menuAdImg = engine::Sprite::fromImage(picture);
        if (MenuAdPage::instance) MenuAdPage::instance->SetMenuAdTexture();
        const bool giftShowing = WelcomeGiftPage::instance && WelcomeGiftPage::instance->isShowing();
        // The menu advertisement opens by itself only when the welcome gift has been received and
        // its page is not showing. A missing record counts as "false".
        if (!giftShowing && engine::Store::current().getString("IsGotWelcomeGift", "false") == "true")
            m->OpenMenuScene(0.0f, true);
    });
}

// Hands the picture to done, or null on failure. For an empty or cached link done runs before this
// method returns, so callers must have their state ready. If the reader is gone when the download
// ends, done is not called.
void XMLReader::fetchPicture(const std::string& link,
                             std::function<void(std::shared_ptr<const engine::SpriteImage>)> done) {
    if (link.empty()) {
        done(nullptr);
        return;
    }
    // Only decoded pictures enter the cache, so a link that failed is downloaded again when next
    // asked for.
    if (auto known = m_pictures.find(link); known != m_pictures.end()) {
        done(known->second);
        return;
    }
    // Counts downloads started, including those that fail later.
    ++ImagesDownloaded;
    engine::Ref<XMLReader> self(this);
    // Decoded on the download's worker thread; the main thread only takes the pixels.
    auto decoded = std::make_shared<engine::DecodedImage>();
    // The limits are copied so that the worker thread does not reach into this component.
    const engine::ImageLimits size = ImageSize;
    auto decode = [decoded, size](engine::HttpResult& r) {
        *decoded = engine::decodeImage(r.body, size);
        // The compressed bytes are no longer needed once the pixels exist.
        r.body.clear();
    };
    m_requests.push_back(http().get(
        link, ImageLimits,
        [self, link, done, decoded](const engine::HttpResult& r) {
            if (!self) return;
            if (!r.ok) {
                engine::logWarn("config", "picture {} not used ({})", link, r.error);
                done(nullptr);
                return;
            }
            // A download can succeed and still not be a usable picture, so the decoder's result is
            // checked separately.
            if (!decoded->ok()) {
                engine::logWarn("config", "picture {} not used ({})", link, decoded->error);
                done(nullptr);
                return;
            }
            auto picture = std::make_shared<engine::SpriteImage>();
            picture->width = decoded->width;
            picture->height = decoded->height;
            // Moved rather than copied, as decoded has no further use.
            picture->rgba = std::move(decoded->rgba);
            self->m_pictures[link] = picture;
            done(picture);
        },
        decode));
}

// Without a controller in the scene this does nothing.
void XMLReader::startPush() {
    if (NotificationController* push = NotificationController::instance) push->initNotiloLocally();
}

void XMLReader::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("NextMGIndex", NextMGIndex);
    v.field("CommonState", CommonState);
    v.field("CategoryState", CategoryState);
    v.field("HouseImageState", HouseImageState);
    v.field("ImagesDownloaded", ImagesDownloaded);
}
