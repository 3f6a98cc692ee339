#include "game/ads/RewardReceivers.h"

#include "engine/core/Ref.h"

namespace {

template <class Receiver>
struct Registered {
    engine::Ref<engine::Component> screen;
    Receiver* receiver = nullptr;

    Receiver* Get() const { return screen ? receiver : nullptr; }
};

Registered<MenuRewardReceiver>& MenuSlot() {
    static Registered<MenuRewardReceiver> slot;
    return slot;
}

Registered<PlayRewardReceiver>& PlaySlot() {
    static Registered<PlayRewardReceiver> slot;
    return slot;
}

}  // namespace

void RewardReceivers::SetMenu(engine::Component* screen, MenuRewardReceiver* receiver) {
    MenuSlot() = {screen, screen ? receiver : nullptr};
}

void RewardReceivers::SetPlay(engine::Component* screen, PlayRewardReceiver* receiver) {
    PlaySlot() = {screen, screen ? receiver : nullptr};
}

MenuRewardReceiver* RewardReceivers::Menu() { return MenuSlot().Get(); }

PlayRewardReceiver* RewardReceivers::Play() { return PlaySlot().Get(); }
