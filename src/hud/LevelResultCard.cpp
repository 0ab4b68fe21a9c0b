/*
 * Fills in the results card and animates its reward. Describe writes the texts once from the
 * manager's state, the rating and the key's fate. PayIn flies the reward text to the counter and
 * hands over to CountUp, or goes straight to CountUp when there is nothing to fly. Neither changes
 * the stored coins; the caller has to do that.
 */
#include "hud/LevelResultCard.h"

#include <glm/geometric.hpp>
#include <limits>

#include "core/GameManager.h"
#include "enemies/EnemyController.h"
#include "platform/tween/tween.h"
#include "platform/ui/rect_transform.h"
#include "player/PlayerController.h"

using platform::Ref;
using platform::Tweens;

REGISTER_COMPONENT(LevelResultCard);

void LevelResultCard::Reflect(platform::TypeBuilder<LevelResultCard>& type) {
    type.field("levelText", &LevelResultCard::levelText)
        .field("keyText", &LevelResultCard::keyText)
        .field("reasonText", &LevelResultCard::reasonText)
        .field("rewardText", &LevelResultCard::rewardText)
        .field("flySeconds", &LevelResultCard::flySeconds)
        .field("countSeconds", &LevelResultCard::countSeconds);
}

namespace {

// The neighbour who caught the player is the one closest to them when the level ends.
const EnemyController* catcher(const GameManager& gm) {
    const PlayerController* player = gm.player.get();
    if (!player) return nullptr;
    const EnemyController* closest = nullptr;
    // Starts at the largest float so that the first neighbour present always wins; at equal
    // distance the earlier one in the list stays. The result is null if the list holds none.
    float best = std::numeric_limits<float>::max();
    for (const Ref<EnemyController>& enemy : gm.Enemies) {
        if (!enemy) continue;
        const float d =
            glm::distance(enemy->transform().position(), player->transform().position());
        if (d < best) {
            best = d;
            closest = enemy.get();
        }
    }
    return closest;
}

}  // namespace

std::string LevelResultCard::KeyFateText(KeyFate fate) {
    switch (fate) {
        case KeyFate::Kept:
            return "🔑 KEY KEPT";
        case KeyFate::Lost:
            return "🔑 KEY LOST";
        case KeyFate::None:
            break;
    }
    return "NO KEY THIS TIME";
}

std::string LevelResultCard::ReasonText(const GameManager& gm, int rating) {
    switch (rating) {
        case -1: {
            const EnemyController* enemy = catcher(gm);
            // With no neighbour found the text falls back to "she".
            return std::string("Caught by the neighbour: ") +
                   (enemy && enemy->isMale ? "he" : "she") + " saw it all!";
        }
        case 0:
            return "Out of time!";
        case 1:
            // A drop from 100 to 60 reads "popularity 100 → 60".
            return "Seen by a neighbour: popularity " + std::to_string(gm.popularityOriginal) +
                   " → " + std::to_string(gm.popularity);
        // Takes rating 3 and also any value not listed above.
        default:
            return "Never seen: all three stars!";
    }
}

void LevelResultCard::Describe(const GameManager& gm, int rating, KeyFate fate) {
    if (levelText) levelText->text = "LEVEL " + std::to_string(gm.myLevelNumber);
    if (keyText) keyText->text = KeyFateText(fate);
    if (reasonText) reasonText->text = ReasonText(gm, rating);
}

void LevelResultCard::PayIn(platform::Text& counter, int from, int reward) {
    counter.text = std::to_string(from);
    Ref<platform::RectTransform> flying =
        rewardText ? rewardText->gameObject().getComponent<platform::RectTransform>() : nullptr;
    // A reward of 0 or a missing text skips the flight but still runs the count, so the counter
    // ends up written either way.
    if (reward <= 0 || !flying) {
        CountUp(counter, from, reward);
        return;
    }
    rewardText->text = "+" + std::to_string(reward);
    // Remembered so the text can return after landing; otherwise a later payout would start from
    // the counter.
    const glm::vec2 start = flying->anchoredPosition();
    rewardText->gameObject().setActive(true);
    Ref<LevelResultCard> self(this);
    // The counter belongs to the caller and may vanish on its own, so it is guarded separately
    // from this card.
    Ref<platform::Text> target(&counter);
    // Only y moves, to 0 in the text's own anchored coordinates, so the layout has to place the
    // counter there.
    Tweens::moveAnchoredY(*flying, 0, flySeconds)
        .onComplete([self, target, flying, start, from, reward] {
            if (!self || !flying) return;
            // Landed: back where it waits, hidden, and the counter takes it in.
            flying->anchoredPosition(start);
            flying->gameObject().setActive(false);
            if (target) self->CountUp(*target, from, reward);
        });
}

void LevelResultCard::CountUp(platform::Text& counter, int from, int reward) {
    Ref<platform::Text> target(&counter);
    Tweens::value(gameObject(), static_cast<float>(from), static_cast<float>(from + reward),
                  countSeconds, [target](float value) {
                      // Fractions are dropped on the way up: 225.9 shows as 225.
                      if (target) target->text = std::to_string(static_cast<int>(value));
                  });
}
