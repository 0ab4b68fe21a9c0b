#pragma once

// Private to anim/: reads the values of an animation asset, collecting located errors.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object/reflection.h"

namespace platform {

class AssetReader : public LoadContext {
  public:
    explicit AssetReader(std::vector<std::string>& errors) : errors_(errors) {}

    // Animation assets hold no object references.
    GameObject* resolve(std::string_view) override { return nullptr; }
    void defer(std::function<void()> step) override { step(); }
    void error(const DataNode& at, std::string_view why) override {
        errors_.push_back(at.describe(why));
    }

    std::vector<std::string>& errors() { return errors_; }
    std::size_t errorCount() const { return errors_.size(); }

    // Reports the members of an object not listed: a misspelt key must not pass silently.
    void allowKeys(const DataNode& object, std::initializer_list<std::string_view> allowed) {
        for (const std::string& key : object.keys()) {
            bool known = false;
            for (std::string_view name : allowed)
                known = known || key == name;
            if (!known) error(object.get(key), "unknown key '" + key + "'");
        }
    }

    // The member's value, or fallback when it is absent (or has the wrong type, reported).
    template <class T>
    T read(const DataNode& object, std::string_view key, T fallback) {
        if (!object.has(key)) return fallback;
        T value = fallback;
        FieldCodec<T>::read(object.get(key), value, *this);
        return value;
    }

    // A required non-empty text; empty (and reported) when missing.
    std::string name(const DataNode& object, std::string_view key) {
        const DataNode node = object.get(key);
        if (!node.isString() || node.asString().empty()) {
            error(node, "'" + std::string(key) + "' must be a non-empty text");
            return {};
        }
        return node.asString();
    }

  private:
    std::vector<std::string>& errors_;
};

}  // namespace platform
