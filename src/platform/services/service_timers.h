#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class World;

// Real-time callbacks for the sandbox services, run by the current world's frame loop after the
// update step, so service answers reach the game on the main thread as the real SDKs' do.
class ServiceTimers {
  public:
    explicit ServiceTimers(World& world);

    // Runs work once `seconds` of real time have passed, unless owner has expired by then.
    // Without a current world the work never runs.
    static void after(double seconds, std::weak_ptr<const void> owner, std::function<void()> work);

  private:
    struct Timer {
        double due;
        std::weak_ptr<const void> owner;
        std::function<void()> work;
    };

    void runDue();

    std::vector<Timer> timers_;
};

}  // namespace platform
