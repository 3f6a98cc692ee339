// What the menu does with a rewarded-ad outcome. MainMenu implements it and registers itself
// with RewardReceivers when it is created.
#pragma once

class MenuRewardReceiver {
  public:
    virtual void GiveRewardAfterRewardedInterAd() = 0;
    virtual void GiveRewardAfterRewardedVideoAd() = 0;
    virtual void UnlockVehicleWithAd() = 0;
    // The menu's ShowNotification with its NoAd message object.
    virtual void ShowNoAdNotification() = 0;

  protected:
    ~MenuRewardReceiver() = default;
};
