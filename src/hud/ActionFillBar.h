#pragma once

#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "player/ACTION_TYPE.h"
#include "player/PlayerAction.h"

// The HUD bar of one action: icon in a filling ring, check mark when done, dimmed until reached,
// enlarged while current. The HUD builds and feeds the bars; the end screen reuses disabled copies.
class ActionFillBar : public platform::Component {
  public:
    ACTION_TYPE type = ACTION_TYPE::PUKE;
    platform::Ref<PlayerAction> action;  // none on the template, which therefore does nothing
    platform::Ref<platform::Image> ActionIconImage;
    platform::Ref<platform::Image> CheckMark;
    float FillAmount = 0;  // copy of the action's fill, 0..1, refreshed on doing-action events
    bool isCurrentAction = false;
    platform::Ref<platform::GameObject> Cross;
    platform::Ref<platform::CanvasGroup>
        LinkedSpacer;  // spacer before this bar; none for the first
    platform::Ref<platform::GameObject> overlay;
    platform::Ref<platform::Image> FillerRing;
    platform::Ref<platform::CanvasGroup> CG;

    void onUpdate() override;
    void HilightCurrentAction();
    void StopHilighting();

    static void Reflect(platform::TypeBuilder<ActionFillBar>& type);

  private:
    bool done = false;  // the completion has been announced
};
