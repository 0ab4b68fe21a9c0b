#pragma once

#include <string>

#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/ui/text.h"

class GameManager;

// What the end screen's results card says beyond stars and totals: the level's number, what
// became of its key, why the rating is what it is, and the level's reward flying into the coin
// counter. Every text is optional.
class LevelResultCard : public platform::Component {
  public:
    enum class KeyFate { Kept, Lost, None };

    platform::Ref<platform::Text> levelText;   // "LEVEL 3"
    platform::Ref<platform::Text> keyText;     // the key's fate
    platform::Ref<platform::Text> reasonText;  // what the rating cost or who caught the player
    platform::Ref<platform::Text> rewardText;  // "+50", shown above the counter, then flown in
    float flySeconds = 0.45f;   // game time of the flight; before a pop on the text ends
    float countSeconds = 0.5f;  // game time of the counter's count-up

    // Writes the texts for a level that ended with this rating (-1 caught, 0 out of time, 1
    // popularity lost, 3 kept).
    void Describe(const GameManager& gm, int rating, KeyFate fate);
    // Flies "+reward" into the counter, which shows `from` until the reward lands and then counts
    // up to from + reward.
    void PayIn(platform::Text& counter, int from, int reward);

    static std::string KeyFateText(KeyFate fate);
    static std::string ReasonText(const GameManager& gm, int rating);

    static void Reflect(platform::TypeBuilder<LevelResultCard>& type);

  private:
    void CountUp(platform::Text& counter, int from, int reward);
};
