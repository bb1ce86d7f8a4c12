/*
 * Plays a staged trailer in real time and reports its progress to whoever asked for it. Present
 * resets the state, starts the overlay and reports the opening; update then advances PlayedSeconds
 * and hands the played share to animate, which derives the whole picture from it. Reaching the end
 * grants the reward but leaves the page up until CloseClick, while SkipClick works only before the
 * end. Both go through close, as does a scene change, so the overlay ends and Closed is reported
 * in one place.
 */
#include "game/ads/RewardedVideoPage.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/store/Store.h"

#include <algorithm>
#include <cmath>

namespace {

// The trailer's lines, each from a share of the video onwards.
struct CaptionCue {
    float from;  // 0..1 of the video
    const char* text;
};
// Must stay in ascending order of from and begin at 0, because animate takes the last cue whose
// start has been reached.
constexpr CaptionCue kCaptions[] = {
    {0.0f, "A quiet morning in the city..."},
    {0.2f, "...until the ground starts to shake!"},
    {0.45f, "Trample cars, topple towers, beat the clock!"},
    {0.75f, "DINO STOMP - smash it all!"},
};

constexpr char kWalkClip[] = "WalkNew";

// The dinosaur walks the street from x = -kStreetHalf to +kStreetHalf over the video (metres).
constexpr float kStreetHalf = 14.0f;

}  // namespace

void RewardedVideoPage::awake() {
    instance = this;
    // Only the child objects are hidden, not the component's own object as the other pages do.
    if (Page) Page->setActive(false);
    if (ShowCamera) ShowCamera->gameObject().setActive(false);
    if (Stage) Stage->setActive(false);
    m_propPoses.clear();
    // An empty prop still gets an entry, so that index i means the same prop in both lists.
    for (auto& p : Props) m_propPoses.push_back(p ? p->transform().localPosition() : glm::vec3(0.0f));
}

void RewardedVideoPage::onDestroy() {
    if (instance == this) instance = nullptr;
    // Ends the overlay even when the page is destroyed in the middle of a video.
    m_overlay.end();
}

bool RewardedVideoPage::Present(int networkCode, std::function<void(AdEventType)> report) {
    if (IsPlaying) return false;
    engine::Store& prefs = engine::Store::current();
    VideoSeconds = kDefaultSeconds;
    if (prefs.hasKey(kLengthSetting)) {
        const int saved = prefs.getInt(kLengthSetting, 15);
        // A saved 3 becomes 5 and 45 becomes 30. The lower bound also keeps the division by
        // VideoSeconds in update away from zero.
        VideoSeconds = static_cast<float>(std::clamp(saved, 5, 30));
        if (saved < 5 || saved > 30)
            engine::logWarn("ads", "saved {}={} is outside 5..30; using {}", kLengthSetting, saved, VideoSeconds);
    }
    // The state is reset before animate(0) below, which reads IsFinished and PlayedSeconds for the
    // countdown; a 15 second video thus starts at "Reward in 15".
    IsPlaying = true;
    IsFinished = false;
    PlayedSeconds = 0.0f;
    m_report = std::move(report);
    if (NetworkTag) NetworkTag->setText("AD  -  network " + std::to_string(networkCode));
    if (SkipBtn) SkipBtn->gameObject().setActive(true);
    if (CloseBtn) CloseBtn->gameObject().setActive(false);
    if (Stage) Stage->setActive(true);
    if (TrailerDino)
        if (auto* clips = TrailerDino->getComponent<engine::ClipPlayer>(); clips && clips->hasClip(kWalkClip))
            clips->play(kWalkClip);
    animate(0.0f);
    // Remembered so that update can notice another scene becoming active.
    m_scene = &engine::Engine::get().scenes().activeScene();
    m_overlay.begin(PageCanvas.get(), StageLight.get());
    if (ShowCamera) ShowCamera->gameObject().setActive(true);
    if (Page) Page->setActive(true);
    engine::logInfo("ads", "rewarded video starts ({} s, network {})", VideoSeconds, networkCode);
    // The report may be replaced by a later Present only after close, so a copy is safe to call.
    if (m_report) m_report(AdEventType::Opened);
    // Tested again because the Opened callback may have closed the page, which empties m_report.
    if (m_report) m_report(AdEventType::Started);
    return true;
}

void RewardedVideoPage::update() {
    // Tested before the early return below, so a finished video still waiting for its close button
    // is closed as well.
    if (IsPlaying && &engine::Engine::get().scenes().activeScene() != m_scene) {
        engine::logInfo("ads", "a scene was loaded under the rewarded video; closing it");
        close();
        return;
    }
    if (!IsPlaying || IsFinished) return;
    const float dt = engine::Time::unscaledDeltaTime();
    // Capped so that the last step lands exactly on VideoSeconds: the share reaches 1 and the end
    // test below holds.
    PlayedSeconds = std::min(VideoSeconds, PlayedSeconds + dt);
    stepWalkClip(dt);
    animate(PlayedSeconds / VideoSeconds);
    if (PlayedSeconds < VideoSeconds) return;
    // Set before the report, so a callback that calls CloseClick at once is accepted. From here
    // animate is no longer called and "Reward earned!" stays.
    IsFinished = true;
    if (Countdown) Countdown->setText("Reward earned!");
    if (SkipBtn) SkipBtn->gameObject().setActive(false);
    if (CloseBtn) CloseBtn->gameObject().setActive(true);
    engine::logInfo("ads", "rewarded video watched to the end");
    if (m_report) m_report(AdEventType::Rewarded);
}

void RewardedVideoPage::stepWalkClip(float dt) {
    // The game's clock stands still under the video, so the walk is stepped by hand on real time.
    auto* clips = TrailerDino ? TrailerDino->getComponent<engine::ClipPlayer>() : nullptr;
    if (!clips || !clips->isPlaying(kWalkClip)) return;
    const float before = clips->time(kWalkClip);
    clips->setTime(kWalkClip, before + dt);
    // The time is read back to see whether the clip took the step. From 1.00 with a dt of 0.02 it
    // must read at least 1.01; less means the end was reached, and the walk restarts at 0.
    if (clips->time(kWalkClip) < before + dt * 0.5f) clips->setTime(kWalkClip, 0.0f);  // at the end: loop
}

void RewardedVideoPage::animate(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (Progress) Progress->setFillAmount(t);
    // Rounded up, so 3.2 s into a 15 s video the 11.8 s left show as 12.
    if (Countdown && !IsFinished)
        Countdown->setText("Reward in " + std::to_string(static_cast<int>(std::ceil(VideoSeconds - PlayedSeconds))));
    if (Caption) {
        const char* line = kCaptions[0].text;
        // No break: later cues overwrite earlier ones, so t = 0.5 passes 0, 0.2 and 0.45 and ends
        // on the third line.
        for (const CaptionCue& cue : kCaptions)
            if (t >= cue.from) line = cue.text;
        Caption->setText(line);
    }
    // The first fifth is the quiet street; then the dinosaur stomps across it, bobbing with each step.
    const float walk = std::clamp((t - 0.15f) / 0.8f, 0.0f, 1.0f);
    const float x = -kStreetHalf + 2.0f * kStreetHalf * walk;
    if (TrailerDino) {
        const float bob = walk > 0.0f && walk < 1.0f ? 0.25f * std::fabs(std::sin(walk * 40.0f)) : 0.0f;
        TrailerDino->transform().setLocalPosition(glm::vec3(x, bob, 0.0f));
        TrailerDino->transform().setLocalEulerAngles(glm::vec3(0.0f));  // models face +X: along the street
    }
    for (std::size_t i = 0; i < Props.size() && i < m_propPoses.size(); ++i) {
        if (!Props[i]) continue;
        const glm::vec3 home = m_propPoses[i];
        // Knocked over through 0.6 s of video once the dinosaur's snout (2 m ahead) reaches it.
        const float since = (x + 2.0f - home.x) / (2.0f * kStreetHalf) * 0.8f * VideoSeconds;
        const float fall = std::clamp(since / 0.6f, 0.0f, 1.0f);
        engine::Transform& pt = Props[i]->transform();
        // Worked out from the standing position rather than the current one, so repeated calls do
        // not add up. Odd and even props lean to opposite sides.
        pt.setLocalPosition(home + glm::vec3(0.0f, 0.0f, 1.5f * fall));
        pt.setLocalEulerAngles(glm::vec3(80.0f * fall, 0.0f, (i % 2 ? 1.0f : -1.0f) * 20.0f * fall));
    }
    if (ShowCamera) {
        // The camera trails the dinosaur from the side, a little above the street.
        engine::Transform& ct = ShowCamera->transform();
        // At 0.6 of the dinosaur's x the camera moves only from -8.4 to 8.4 while the dinosaur
        // covers -14 to 14.
        ct.setLocalPosition(glm::vec3(0.6f * x, 5.0f, -16.0f));
        ct.setLocalEulerAngles(glm::vec3(12.0f, 0.0f, 0.0f));
    }
}

void RewardedVideoPage::SkipClick() {
    if (!IsPlaying || IsFinished) return;
    engine::logInfo("ads", "rewarded video skipped after {} s", PlayedSeconds);
    close();
}

void RewardedVideoPage::CloseClick() {
    if (!IsPlaying || !IsFinished) return;
    close();
}

void RewardedVideoPage::close() {
    // Cleared before the report goes out, so that a Closed callback can call Present again
    // straight away.
    IsPlaying = false;
    if (Page) Page->setActive(false);
    if (ShowCamera) ShowCamera->gameObject().setActive(false);
    if (Stage) Stage->setActive(false);
    m_overlay.end();
    // Moved to a local first: a Present made inside the callback stores a new m_report, which
    // clearing the member afterwards would wipe out.
    auto report = std::move(m_report);
    m_report = nullptr;
    if (report) report(AdEventType::Closed);
}

void RewardedVideoPage::reflect(engine::FieldVisitor& v) {
    Component::reflect(v);
    v.field("PageCanvas", PageCanvas);
    v.field("Page", Page);
    v.field("Countdown", Countdown);
    v.field("Caption", Caption);
    v.field("NetworkTag", NetworkTag);
    v.field("Progress", Progress);
    v.field("SkipBtn", SkipBtn);
    v.field("CloseBtn", CloseBtn);
    v.field("ShowCamera", ShowCamera);
    v.field("StageLight", StageLight);
    v.field("Stage", Stage);
    v.field("TrailerDino", TrailerDino);
    v.field("Props", Props);
    v.field("VideoSeconds", VideoSeconds);
    v.field("IsPlaying", IsPlaying);
    v.field("IsFinished", IsFinished);
    v.field("PlayedSeconds", PlayedSeconds);
    v.operation("SkipClick", [this] { SkipClick(); });
    v.operation("CloseClick", [this] { CloseClick(); });
}

void RewardedVideoPage::reflectStatics(engine::FieldVisitor& v) {
    // The visitor gets a local Ref, so assigning to it would not change instance.
    engine::Ref<RewardedVideoPage> ref(instance);
    v.field("instance", ref);
}
