#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/object/game_object.h"
#include "platform/object/ref.h"
#include "platform/tween/ease.h"

namespace platform {

// Identifies one tween; the default is none. Stays safe to use after the tween has ended.
struct TweenHandle {
    std::uint64_t id = 0;

    explicit operator bool() const { return id != 0; }
    bool operator==(const TweenHandle&) const = default;
};

// The tweens of one world, advanced in its tween phase. Installed into the current world on
// first use; it goes away with that world.
class TweenRunner {
  public:
    // One tween. A value has up to three channels; one-channel tweens use x alone.
    struct Entry {
        TweenHandle handle;
        Ref<GameObject> target;                // the tween ends silently once this is destroyed
        std::function<glm::vec3()> read;       // the start value, unless startGiven
        std::function<void(glm::vec3)> write;  // empty for a delayed call
        std::function<void()> onComplete;
        glm::vec3 start{0};
        glm::vec3 end{0};
        float seconds = 0;  // one run
        float delay = 0;    // before the first run
        Ease ease = Ease::Linear;
        int runs = 1;
        bool realTime = false;
        bool startGiven = false;

        long long createdFrame = 0;
        double elapsed = 0;  // into the delay, then into the current run
        int runsDone = 0;
        bool moving = false;
        bool ended = false;
    };

    // The current world's runner, installed on first use. A world must exist.
    static TweenRunner& current();
    // The current world's runner, or null when it has none (or there is no world).
    static TweenRunner* find();

    TweenHandle add(Entry entry);
    // A tween that has not ended yet, or null.
    Entry* running(TweenHandle handle);
    void cancel(TweenHandle handle);
    void cancelAll(const GameObject& target);
    std::size_t size() const { return entries_.size(); }

    // One frame of every tween started before this frame.
    void advance();

  private:
    void advance(Entry& entry, float delta);
    void finish(Entry& entry);

    // In handle order (handles only grow), so lookups are a binary search. Entries are boxed so
    // a callback that starts tweens cannot move the one being advanced.
    std::vector<std::unique_ptr<Entry>> entries_;
};

}  // namespace platform
