#pragma once
// Downloads the two configuration documents at launch, off the main thread, and applies what they
// hold to the advertisement manager, the notification controller and the house-advertisement and
// more-games pages; then the pictures they link to, each distinct link once. The game never waits:
// until a document arrives, and whenever one fails or is refused, the built-in values stay.
//
// The server is the --config-url of this run, else the saved "ConfigServerUrl"; with neither,
// nothing is fetched and no network traffic happens at all.
#include "engine/core/Component.h"
#include "engine/net/HttpClient.h"
#include "engine/net/ImageDecode.h"
#include "engine/ui/Sprite.h"
#include "game/services/RemoteConfig.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class XMLReader : public engine::Component {
    ENGINE_COMPONENT(XMLReader)
public:
    static inline XMLReader* instance = nullptr;

    // The configuration server of this run (--config-url); empty: the saved setting decides.
    static inline std::string ConfigUrlOption;
    static constexpr const char* kServerKey = "ConfigServerUrl";
    // This game's element in the category document.
    static inline std::string ApplicationId = "com.dinostomp.game";
    // Bounds of the downloads (tests shorten the timeouts).
    static inline engine::HttpLimits DocumentLimits{5000, 15000, 3, 1024 * 1024};
    static inline engine::HttpLimits ImageLimits{5000, 20000, 3, 4 * 1024 * 1024};
    static inline engine::ImageLimits ImageSize{2048, 2048};

    // The server address in use: the option, else the saved setting when it is an http(s) URL
    // (logged and ignored otherwise); empty for none.
    static std::string ServerUrl();
    // server + "/" + path, with exactly one slash between them.
    static std::string JoinUrl(const std::string& server, const std::string& path);

    int NextMGIndex = 0;  // next more-games picture to fetch
    // How each download ended, for the console and tests: "", "fetching", "applied", "refused",
    // "failed", "offline".
    std::string CommonState;
    std::string CategoryState;
    std::string HouseImageState;
    int ImagesDownloaded = 0;  // picture downloads started (each distinct link once)

    // What the last accepted documents held.
    const CommonConfig& common() const { return m_common; }
    const CategoryConfig& category() const { return m_category; }

    void awake() override;
    // First frame: both documents are requested at once.
    void start() override;
    void onDestroy() override;
    void reflect(engine::FieldVisitor& v) override;

private:
    void onCommon(const engine::HttpResult& result);
    void onCategory(const engine::HttpResult& result);
    void applyCommon(const CommonConfig& c);
    void applyCategory(const CategoryConfig& c);
    void fetchMoreGames(int index);
    void fetchHouseImage();
    void startPush();
    // Downloads a picture (or takes the one already downloaded from that link); `done` runs with
    // null when it failed.
    void fetchPicture(const std::string& link, std::function<void(std::shared_ptr<const engine::SpriteImage>)> done);
    engine::HttpClient& http();

    std::string m_server;
    CommonConfig m_common;
    CategoryConfig m_category;
    std::vector<engine::HttpClient::RequestId> m_requests;
    std::map<std::string, std::shared_ptr<const engine::SpriteImage>> m_pictures;  // by link
};
