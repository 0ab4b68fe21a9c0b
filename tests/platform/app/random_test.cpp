/*
 * Checks that a seed fixes the sequence of Random and that its ranges and ids keep their promises.
 * Both tests seed first, so each run draws the same values.
 */
#include "platform/app/random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using platform::Random;

namespace {

TEST(Random, RangesAreHalfOpenAndASeedRepeatsTheSequence) {
    Random::seed(7);
    std::set<int> seen;
    std::vector<int> first;
    for (int i = 0; i < 400; ++i) {
        const int value = Random::range(0, 4);
        seen.insert(value);
        first.push_back(value);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(Random::range(5, 5), 5);  // an empty range answers its start
    EXPECT_EQ(Random::range(5, 2), 5);

    // Seeding again restarts the sequence from its first draw, whatever was drawn in between.
    Random::seed(7);
    for (int expected : first)
        ASSERT_EQ(Random::range(0, 4), expected);
}

TEST(Random, GuidsAreFreshAndOrdered) {
    Random::seed(1);
    // The set needs an ordering on Guid and drops duplicates, so a repeated id would leave fewer
    // than 1000.
    std::set<platform::Guid> ids;
    for (int i = 0; i < 1000; ++i)
        ids.insert(Random::guid());
    EXPECT_EQ(ids.size(), 1000u);
}

}  // namespace
