#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/object/ref.h"

namespace platform {

class GameObject;

// One of the sandbox services' own screens (a test ad, the banner, the consent question), built
// from a prefab under prefabs/ads/ whose root canvas draws above the game's, and kept across
// scene loads while it is up. A modal screen covers the game: game time and sounds stand still
// until it closes, and pointers reach only it.
class SandboxScreen {
  public:
    SandboxScreen() = default;
    SandboxScreen(const SandboxScreen&) = delete;
    SandboxScreen& operator=(const SandboxScreen&) = delete;
    ~SandboxScreen() { close(); }

    // False, with a log line, when the prefab cannot be made.
    bool open(const std::string& prefab, bool modal);
    void close();
    bool isOpen() const { return static_cast<bool>(root_); }

    // The object at a path below the root ("AdCloseButton", "AdBanner/AdBannerText"), or null.
    GameObject* find(std::string_view path) const;
    void setText(std::string_view path, const std::string& text) const;
    void setActive(std::string_view path, bool active) const;
    // Runs work when the button at the path is clicked.
    void onClick(std::string_view path, std::function<void()> work) const;

  private:
    Ref<GameObject> root_;
    bool modal_ = false;
    float timeScaleBefore_ = 1;
};

}  // namespace platform
