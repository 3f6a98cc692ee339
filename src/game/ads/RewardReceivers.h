// Where the ad manager finds the screens that receive rewarded-ad outcomes: the menu and the play
// screen register their Instance here when created. A screen whose object is gone reads absent,
// like a class-level Instance does.
#pragma once

#include "engine/core/Component.h"
#include "game/ads/MenuRewardReceiver.h"
#include "game/ads/PlayRewardReceiver.h"

class RewardReceivers {
  public:
    template <class Screen>
    static void SetMenu(Screen* screen) {
        SetMenu(static_cast<engine::Component*>(screen), static_cast<MenuRewardReceiver*>(screen));
    }
    template <class Screen>
    static void SetPlay(Screen* screen) {
        SetPlay(static_cast<engine::Component*>(screen), static_cast<PlayRewardReceiver*>(screen));
    }
    static void SetMenu(engine::Component* screen, MenuRewardReceiver* receiver);
    static void SetPlay(engine::Component* screen, PlayRewardReceiver* receiver);

    // The registered screen while its object lives, else nullptr.
    static MenuRewardReceiver* Menu();
    static PlayRewardReceiver* Play();
};
