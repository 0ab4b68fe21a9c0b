#pragma once

#include <string>

#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/object/scene_event.h"

class AdsManager;

// A control that offers a reward for watching a rewarded ad (the bonus scene's "3 MORE KEYS"):
// shows the ad and raises onReward only when the reward is granted. An ad closed early, failed
// or not ready gives nothing, and so does a scene started without the kept ads service. With no
// ad to show, noAdNotice says so for noticeSeconds and the control stays for another try.
class RewardedAdButton : public platform::Component {
  public:
    platform::Ref<::AdsManager> adsManager;  // the kept one: "kept:ReferenceLinker"
    std::string placement;                   // passed on; the ads manager does not use it
    platform::SceneEvent onReward;
    platform::Ref<platform::GameObject> noAdNotice;  // "No video right now — try again soon"
    float noticeSeconds = 3;                         // game time

    void Show();
    void onDestroy() override;

    static void Reflect(platform::TypeBuilder<RewardedAdButton>& type);

  private:
    void OnRewardGranted();
    void OnAdGone(const std::string& adUnitId);
    void OnAdFailed(const std::string& adUnitId, int errorCode);
    void ShowNoAdNotice();
    void HideNoAdNotice();
    void stopWaiting();

    platform::Ref<::AdsManager> waitingOn;
};
