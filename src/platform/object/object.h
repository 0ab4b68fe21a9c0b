#pragma once

#include <memory>

namespace platform {

// Base of everything a Ref can point at: owns the token whose expiry tells refs it is gone.
class Object {
  public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    std::weak_ptr<const char> lifeToken() const { return life_; }
    // Engine only: from now on every ref to this object reads as absent.
    void expireRefs() { life_.reset(); }

  private:
    std::shared_ptr<const char> life_ = std::make_shared<const char>(0);
};

}  // namespace platform
