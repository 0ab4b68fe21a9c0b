#include "platform/services/service_timers.h"

#include "platform/loop/time.h"
#include "platform/scene/world.h"

namespace platform {

ServiceTimers::ServiceTimers(World& world) {
    // The system dies with the world, as this extension does.
    world.addSystem(FramePhase::AfterUpdate, [this] { runDue(); });
}

void ServiceTimers::after(double seconds, std::weak_ptr<const void> owner,
                          std::function<void()> work) {
    if (!World::exists()) return;
    World::current().extension<ServiceTimers>().timers_.push_back(
        {Time::unscaledTime() + seconds, std::move(owner), std::move(work)});
}

void ServiceTimers::runDue() {
    // Work may schedule more timers, so the due ones leave the list before any runs.
    const double now = Time::unscaledTime() + 1e-9;
    std::vector<Timer> due;
    std::erase_if(timers_, [&](Timer& timer) {
        if (timer.due > now) return false;
        due.push_back(std::move(timer));
        return true;
    });
    for (Timer& timer : due)
        if (!timer.owner.expired()) timer.work();
}

}  // namespace platform
