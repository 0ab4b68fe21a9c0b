#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <iterator>
#include <vector>

namespace platform {

// A multicast callback list. Subscribers are identified by (owner, member function) so that the
// same pair can be removed later; raising walks a copy, so a handler may unsubscribe itself.
template <class... Args>
class Event {
  public:
    template <class T>
    void add(T* owner, void (T::*method)(Args...)) {
        handlers_.push_back(
            {keyOf(owner, method), [owner, method](Args... args) { (owner->*method)(args...); }});
    }
    // A subscriber identified only by its owner pointer; removed with remove(owner).
    void add(const void* owner, std::function<void(Args...)> handler) {
        handlers_.push_back({Key{owner, {}}, std::move(handler)});
    }

    template <class T>
    void remove(T* owner, void (T::*method)(Args...)) {
        removeKey(keyOf(owner, method));
    }
    void remove(const void* owner) { removeKey(Key{owner, {}}); }

    void raise(Args... args) const {
        const std::vector<Handler> copy = handlers_;
        for (const Handler& handler : copy)
            handler.call(args...);
    }

    bool empty() const { return handlers_.empty(); }
    std::size_t size() const { return handlers_.size(); }
    void clear() { handlers_.clear(); }

  private:
    struct Key {
        const void* owner;
        std::array<unsigned char, 2 * sizeof(void*)> method;
        bool operator==(const Key&) const = default;
    };
    struct Handler {
        Key key;
        std::function<void(Args...)> call;
    };

    template <class T>
    static Key keyOf(T* owner, void (T::*method)(Args...)) {
        Key key{static_cast<const void*>(owner), {}};
        static_assert(sizeof(method) <= sizeof(key.method));
        std::memcpy(key.method.data(), &method, sizeof(method));
        return key;
    }

    // Removes the most recent matching subscription, so add/remove pairs nest.
    void removeKey(const Key& key) {
        for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
            if (it->key == key) {
                handlers_.erase(std::next(it).base());
                return;
            }
        }
    }

    std::vector<Handler> handlers_;
};

}  // namespace platform
