#include "platform/tween/tween_runner.h"

#include <algorithm>

#include "platform/loop/time.h"
#include "platform/scene/world.h"

namespace platform {

namespace {

// Frame deltas are floats: a run that ends on a frame boundary must not wait one more frame.
constexpr double kTimeEpsilon = 1e-6;

// Handles are unique across worlds, so one kept from an old world never matches a new tween.
std::uint64_t nextHandle = 1;

// The world's system closure owns its runner; when the world goes, the weak pointer expires.
// Worlds are told apart by that and not by address alone, since a new one may reuse the memory.
struct Installed {
    const World* world;
    std::weak_ptr<TweenRunner> runner;
};

std::vector<Installed>& installed() {
    static std::vector<Installed> list;
    return list;
}

}  // namespace

TweenRunner* TweenRunner::find() {
    if (!World::exists()) return nullptr;
    const World* world = &World::current();
    auto& list = installed();
    std::erase_if(list, [](const Installed& i) { return i.runner.expired(); });
    for (const Installed& i : list)
        if (i.world == world) return i.runner.lock().get();
    return nullptr;
}

TweenRunner& TweenRunner::current() {
    if (TweenRunner* existing = find()) return *existing;
    auto runner = std::make_shared<TweenRunner>();
    World& world = World::current();
    world.addSystem(FramePhase::Tweens, [runner] { runner->advance(); });
    installed().push_back({&world, runner});
    return *runner;
}

TweenHandle TweenRunner::add(Entry entry) {
    entry.handle = {nextHandle++};
    entry.createdFrame = Time::frameCount();
    entry.seconds = std::max(entry.seconds, 0.0f);
    entries_.push_back(std::make_unique<Entry>(std::move(entry)));
    return entries_.back()->handle;
}

TweenRunner::Entry* TweenRunner::running(TweenHandle handle) {
    const auto at = std::lower_bound(
        entries_.begin(), entries_.end(), handle.id,
        [](const std::unique_ptr<Entry>& e, std::uint64_t id) { return e->handle.id < id; });
    if (at == entries_.end() || (*at)->handle != handle || (*at)->ended) return nullptr;
    return at->get();
}

void TweenRunner::cancel(TweenHandle handle) {
    if (Entry* entry = running(handle)) entry->ended = true;
}

void TweenRunner::cancelAll(const GameObject& target) {
    for (const auto& entry : entries_)
        if (entry->target.get() == &target) entry->ended = true;
}

void TweenRunner::advance() {
    const long long frame = Time::frameCount();
    // Tweens started by callbacks during this pass wait for the next frame, like those started
    // earlier in this frame: a tween counts time from the frame after it began.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = *entries_[i];
        if (entry.ended || entry.createdFrame >= frame) continue;
        if (!entry.target) {
            entry.ended = true;
            continue;
        }
        advance(entry, entry.realTime ? Time::unscaledDeltaTime() : Time::deltaTime());
    }
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->ended; });
}

void TweenRunner::advance(Entry& entry, float delta) {
    entry.elapsed += delta;
    if (!entry.moving) {
        if (entry.elapsed + kTimeEpsilon < entry.delay) return;
        entry.elapsed -= entry.delay;
        entry.moving = true;
        if (!entry.startGiven && entry.read) entry.start = entry.read();
        if (entry.ended) return;
    }
    // A run that ends mid-frame hands its extra time to the next run.
    bool done = entry.seconds <= 0;
    while (!done && entry.elapsed + kTimeEpsilon >= entry.seconds) {
        if (entry.runsDone + 1 >= entry.runs) {
            done = true;
            break;
        }
        ++entry.runsDone;
        entry.elapsed -= entry.seconds;
    }
    if (entry.write) {
        const float t = done ? 1.0f : static_cast<float>(entry.elapsed / entry.seconds);
        // mix() is exact at both ends: a finished tween sits exactly on its end value.
        entry.write(glm::mix(entry.start, entry.end, evaluate(entry.ease, t)));
    }
    if (done) finish(entry);
}

void TweenRunner::finish(Entry& entry) {
    // The write may have cancelled the tween or destroyed its target: then no callback.
    if (entry.ended || !entry.target) {
        entry.ended = true;
        return;
    }
    entry.ended = true;
    const std::function<void()> done = std::move(entry.onComplete);
    if (done) done();
}

}  // namespace platform
