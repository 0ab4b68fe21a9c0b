/*
 * Checks that an event calls its handlers in the order they were added, tells subscriptions apart
 * by owner and method together, and copes with handlers that remove themselves while it is raised.
 * Listeners append their name and the value to a shared log, so one comparison covers who heard
 * what and in which order.
 */
#include "platform/object/event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::Event;

namespace {

// Owns neither pointer. HeardOnce uses source unchecked, so it must be set before that handler is
// added.
struct Listener {
    std::vector<std::string>* log;
    std::string name;
    Event<int>* source = nullptr;

    void Heard(int value) { log->push_back(name + std::to_string(value)); }
    void HeardOnce(int value) {
        log->push_back(name + std::to_string(value));
        source->remove(this, &Listener::HeardOnce);
    }
};

TEST(Event, AddRemoveAndRaiseByOwnerAndMethod) {
    std::vector<std::string> log;
    Event<int> event;
    Listener a{&log, "a"}, b{&log, "b"};
    event.add(&a, &Listener::Heard);
    event.add(&b, &Listener::Heard);
    event.raise(1);
    event.remove(&a, &Listener::Heard);
    event.remove(&a, &Listener::HeardOnce);  // never added: nothing happens
    event.raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "b2"}));
}

TEST(Event, HandlersMayUnsubscribeWhileRaised) {
    std::vector<std::string> log;
    Event<int> event;
    Listener a{&log, "a", &event}, b{&log, "b", &event};
    event.add(&a, &Listener::HeardOnce);
    event.add(&b, &Listener::HeardOnce);
    event.raise(1);  // both hear it: raising walks a copy
    event.raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1"}));
    EXPECT_TRUE(event.empty());
}

TEST(Event, RemoveTakesOneSubscriptionOfADuplicatePair) {
    std::vector<std::string> log;
    Event<int> event;
    Listener a{&log, "a"};
    event.add(&a, &Listener::Heard);
    event.add(&a, &Listener::Heard);
    event.remove(&a, &Listener::Heard);
    // Two adds less one remove leave a single call, so a7 appears once.
    event.raise(7);
    EXPECT_EQ(log, (std::vector<std::string>{"a7"}));
}

}  // namespace
