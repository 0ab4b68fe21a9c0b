#pragma once

#include <string>

#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/object/scene_event.h"

class AdsManager;

// A natural break before a control's own action (the end screen's NEXT and REPLAY): shows an
// interstitial when the pacing allows one, and raises afterAd once the break is over: when the
// ad has closed or failed, or at once when none shows. Without the kept ads service (a level
// started on its own) it goes on at once. On REPLAY (isReplay) after a catch, a quick retry
// shows none.
class InterstitialBreak : public platform::Component {
  public:
    platform::Ref<::AdsManager> adsManager;  // the kept one: "kept:ReferenceLinker"
    platform::SceneEvent afterAd;
    bool isReplay = false;

    void Show();
    void onDestroy() override;

    static void Reflect(platform::TypeBuilder<InterstitialBreak>& type);

  private:
    void OnAdDisplayed(const std::string& adUnitId);
    void OnAdEnded();
    void stopWaiting();

    platform::Ref<::AdsManager> waitingOn;
};
