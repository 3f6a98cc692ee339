#include "game/ads/RewardReceivers.h"

#include "engine/core/Instances.h"

// Kept with the current world's instances, under the receiver's class: a new world has none.
void RewardReceivers::SetMenu(engine::Component* screen, MenuRewardReceiver* receiver) {
    engine::SetInstance(typeid(MenuRewardReceiver), receiver ? screen : nullptr);
}

void RewardReceivers::SetPlay(engine::Component* screen, PlayRewardReceiver* receiver) {
    engine::SetInstance(typeid(PlayRewardReceiver), receiver ? screen : nullptr);
}

MenuRewardReceiver* RewardReceivers::Menu() {
    return dynamic_cast<MenuRewardReceiver*>(engine::FindInstance(typeid(MenuRewardReceiver)));
}

PlayRewardReceiver* RewardReceivers::Play() {
    return dynamic_cast<PlayRewardReceiver*>(engine::FindInstance(typeid(PlayRewardReceiver)));
}
