/*
 * Drives one action's bar each frame from its linked PlayerAction, and does nothing while none is
 * linked. The action's live fill sets the ring and the check mark, while the bar's own FillAmount
 * copy and isCurrentAction choose between highlighting and resting. The first frame with an active
 * check mark also has the HUD play its completion animations, once per bar.
 */
#include "hud/ActionFillBar.h"

#include "core/GameManager.h"
#include "hud/UIManager.h"

REGISTER_COMPONENT(ActionFillBar);

void ActionFillBar::Reflect(platform::TypeBuilder<ActionFillBar>& type) {
    type.field("type", &ActionFillBar::type)
        .field("ActionIconImage", &ActionFillBar::ActionIconImage)
        .field("CheckMark", &ActionFillBar::CheckMark)
        .field("FillAmount", &ActionFillBar::FillAmount)
        .field("isCurrentAction", &ActionFillBar::isCurrentAction)
        .field("Cross", &ActionFillBar::Cross)
        .field("LinkedSpacer", &ActionFillBar::LinkedSpacer)
        .field("overlay", &ActionFillBar::overlay)
        .field("FillerRing", &ActionFillBar::FillerRing)
        .field("CG", &ActionFillBar::CG);
}

void ActionFillBar::onUpdate() {
    const PlayerAction* shown = action.get();
    if (!shown) return;

    if (CheckMark) CheckMark->gameObject().setActive(shown->FillAmount >= 1);
    if (!done && CheckMark && CheckMark->gameObject().activeSelf()) {
        // Set even when no HUD is found, so the announcement is not retried on a later frame.
        done = true;
        UIManager* hud = GameManager::instance ? GameManager::instance->uiManager.get() : nullptr;
        if (hud) {
            hud->AnimateActionDoneCheckMark();
            hud->AnimateNextText();
        }
    }

    if (isCurrentAction && FillAmount < 1)
        HilightCurrentAction();
    else
        StopHilighting();

    if (FillerRing) FillerRing->fillAmount(shown->FillAmount);
}

void ActionFillBar::HilightCurrentAction() {
    transform().localScale(glm::vec3(1.5f));
    if (CG) CG->alpha = 1;
    if (LinkedSpacer) LinkedSpacer->alpha = 1;
    if (overlay) overlay->setActive(false);
}

void ActionFillBar::StopHilighting() {
    transform().localScale(glm::vec3(1));
    // A finished action leaves the overlay as it is, so a bar that was highlighted stays undimmed.
    if (overlay && (!action || action->FillAmount < 1)) overlay->setActive(true);
}
