#pragma once
// A keyframed animation of an object's parts: position and rotation curves addressed by a path
// below the animated object ("Body/LegL"; "" is the animated object itself), plus timed events.
// Clips are built in code by the content layer and shared (read-only) by every player that uses them.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

// What happens when playback reaches the end of a clip (or the start, playing backwards).
enum class WrapMode {
    Loop,          // starts over
    Once,          // shows the last frame, then stops playing
    ClampForever,  // keeps showing the last frame and counts as playing
};

class AnimationClip {
public:
    // One local position key: seconds from the clip start, local position in the parent's space.
    struct PositionKey {
        float time = 0.0f;
        glm::vec3 value{0.0f};
    };
    // One local rotation key. Between two Euler keys the angles are interpolated (so 0 -> 360 is a
    // full turn); any segment with a quaternion key takes the shortest arc (slerp).
    struct RotationKey {
        float time = 0.0f;
        glm::quat value{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 euler{0.0f};  // degrees, meaningful when isEuler
        bool isEuler = false;
    };
    // All keys of one part, sorted by time.
    struct Curve {
        std::string path;
        std::vector<PositionKey> position;
        std::vector<RotationKey> rotation;
    };
    // A callback at a clip time, given the animated object.
    struct Event {
        float time = 0.0f;
        std::function<void(GameObject&)> fn;
    };

    // Duration 0 means "the time of the last key".
    explicit AnimationClip(std::string name = {}, float durationSeconds = 0.0f, WrapMode wrap = WrapMode::Loop);

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    // Seconds; an explicit duration, or the last key time when none was set.
    float duration() const;
    // Sets an explicit length in seconds (keys past it are never reached); <= 0 goes back to the last key.
    void setDuration(float seconds);
    WrapMode wrapMode() const { return m_wrap; }
    void setWrapMode(WrapMode wrap) { m_wrap = wrap; }

    // Adds (or replaces, at the same time) a key. Negative or non-finite times/values are logged and ignored.
    void addPositionKey(std::string_view path, float timeSeconds, const glm::vec3& localPosition);
    void addRotationKey(std::string_view path, float timeSeconds, const glm::vec3& localEulerDegrees);
    void addRotationKey(std::string_view path, float timeSeconds, const glm::quat& localRotation);
    // Calls fn with the animated object when playback passes timeSeconds (either direction).
    void addEvent(float timeSeconds, std::function<void(GameObject&)> fn);
    void addEvent(float timeSeconds, std::function<void()> fn);

    // The part whose position/rotation curves become root motion for a state machine that applies
    // it ("" = the animated object itself, the default).
    const std::string& rootPath() const { return m_rootPath; }
    void setRootPath(std::string path) { m_rootPath = std::move(path); }

    const std::vector<Curve>& curves() const { return m_curves; }
    const std::vector<Event>& events() const { return m_events; }
    // The curve of a part, or null.
    const Curve* curve(std::string_view path) const;

    // Samples a curve at a clip time (clamped to the first/last key). False when the curve has no such keys.
    static bool samplePosition(const Curve& curve, float timeSeconds, glm::vec3& out);
    static bool sampleRotation(const Curve& curve, float timeSeconds, glm::quat& out);
    // Conveniences by path; empty when the part has no such curve.
    std::optional<glm::vec3> samplePosition(std::string_view path, float timeSeconds) const;
    std::optional<glm::quat> sampleRotation(std::string_view path, float timeSeconds) const;

private:
    Curve& curveFor(std::string_view path);
    bool validKeyTime(std::string_view path, float timeSeconds) const;
    void addRotation(std::string_view path, const RotationKey& key);

    std::string m_name;
    float m_duration = 0.0f;  // seconds; 0 = derived from the keys
    float m_lastKeyTime = 0.0f;
    WrapMode m_wrap = WrapMode::Loop;
    std::string m_rootPath;
    std::vector<Curve> m_curves;
    std::vector<Event> m_events;  // sorted by time
};

}  // namespace engine
