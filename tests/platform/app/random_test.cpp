#include "platform/app/random.h"

#include <gtest/gtest.h>

#include <limits>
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

// Seeded runs must repeat on every platform, whichever standard library it has: these values
// were worked out from the engine's raw output apart from the game's code.
TEST(Random, ASeedGivesTheSameNumbersEverywhere) {
    Random::seed(7);
    std::vector<int> small;
    for (int i = 0; i < 8; ++i)
        small.push_back(Random::range(0, 3));
    EXPECT_EQ(small, (std::vector<int>{2, 2, 0, 2, 0, 0, 2, 2}));
    std::vector<int> signedRange;
    for (int i = 0; i < 6; ++i)
        signedRange.push_back(Random::range(-5, 6));
    EXPECT_EQ(signedRange, (std::vector<int>{-3, 2, 3, 1, -1, -2}));
    EXPECT_EQ(Random::range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()),
              1426652295);
    // One by one: a vector of floats would print both sides alike at six digits.
    for (float expected :
         {-0.5239663124084473f, 3.9692020416259766f, 3.958743095397949f, 3.132526397705078f})
        EXPECT_EQ(Random::range(-2.5f, 4.0f), expected);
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
