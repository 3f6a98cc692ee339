// What the play screen does with a rewarded-ad outcome. PlayUI implements it and registers
// itself with RewardReceivers when it is created.
#pragma once

class PlayRewardReceiver {
  public:
    virtual void GiveDoubleReward() = 0;
    // The play screen's ShowMsg with its NoAdMsg message object.
    virtual void ShowNoAdMsg() = 0;

  protected:
    ~PlayRewardReceiver() = default;
};
