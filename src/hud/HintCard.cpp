/*
 * Drives a one-time card by delayed calls: onStart schedules Show unless the hint is already
 * stored as seen, and Show schedules Hide.
 */
#include "hud/HintCard.h"

#include "core/LevelData.h"
#include "core/PreferenceManager.h"

REGISTER_COMPONENT(HintCard);

// callLater refers to Show and Hide by these names.
void HintCard::Reflect(platform::TypeBuilder<HintCard>& type) {
    type.field("hintName", &HintCard::hintName)
        .field("card", &HintCard::card)
        .field("showAfter", &HintCard::showAfter)
        .field("showFor", &HintCard::showFor)
        .method("Show", &HintCard::Show)
        .method("Hide", &HintCard::Hide);
}

void HintCard::onStart() {
    if (card) card->setActive(false);
    if (hintName.empty()) {
        reportLevelDataError(*this, "hintName", "is empty; the hint could not be remembered");
        return;
    }
    if (PreferenceManager::HasSeenHint(hintName) == 1) return;
    callLater("Show", showAfter);
}

void HintCard::Show() {
    if (!card) {
        reportLevelDataError(*this, "card", "is unset");
        return;
    }
    card->setActive(true);
    // Stored as the card appears, so leaving midway counts as seen, while leaving before showAfter
    // has passed does not.
    PreferenceManager::HasSeenHint(hintName, 1);
    callLater("Hide", showFor);
}

void HintCard::Hide() {
    if (card) card->setActive(false);
}
