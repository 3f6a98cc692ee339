// Buttons, sliders and images: a press or drag reaches an element only when it is shown, enabled
// and interactable; a slider raises its change event only on a real change; fills are clamped.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

using namespace engine;

namespace {

// One way each an element can be out of reach, and the reachable case.
enum class Block { None, ParentHidden, SelfHidden, Disabled, NotInteractable };

// Members are initialised in the order they are declared: the world must exist before the objects
// are created, and the panel before the element that takes it as parent. Keep that order when
// adding members.
struct Rig {
    World world;
    SceneObject* panel = SceneObject::Create("Panel");
    SceneObject* element = SceneObject::Create("Element", panel);

    // A template, because buttons and sliders are blocked through the same two calls, SetEnabled
    // and SetInteractable. Block::None matches no branch and leaves the element reachable.
    template <class C>
    void Apply(C* c, Block b) {
        if (b == Block::ParentHidden) panel->SetActive(false);
        if (b == Block::SelfHidden) element->SetActive(false);
        if (b == Block::Disabled) c->SetEnabled(false);
        if (b == Block::NotInteractable) c->SetInteractable(false);
    }
};

const Block kBlocks[] = {Block::None, Block::ParentHidden, Block::SelfHidden, Block::Disabled,
                         Block::NotInteractable};

TEST(UiButton, AClickReachesItsListenersOnlyWhenShownEnabledAndInteractable) {
    for (Block b : kBlocks) {
        SCOPED_TRACE(static_cast<int>(b));
        // A new rig for each case, so that a block applied in one pass does not carry over into
        // the next.
        Rig rig;
        auto* button = rig.element->AddComponent<Button>();
        int clicks = 0;
        button->AddListener([&] { ++clicks; });
        // Two listeners, so a click that goes through must count 2. A count of 1 would mean that
        // only one of them was called.
        button->AddListener([&] { ++clicks; });
        rig.Apply(button, b);
        const bool reachable = b == Block::None;
        EXPECT_EQ(button->CanBePressed(), reachable);
        EXPECT_EQ(button->Click(), reachable);
        EXPECT_EQ(clicks, reachable ? 2 : 0);
    }
}

TEST(UiButton, AListenerMayClearTheListenersDuringAClick) {
    Rig rig;
    auto* button = rig.element->AddComponent<Button>();
    int clicks = 0;
    button->AddListener([&] {
        ++clicks;
        // This empties the list while the click is still going through it. The second listener is
        // called all the same, which gives 2.
        button->RemoveAllListeners();
    });
    button->AddListener([&] { ++clicks; });
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(clicks, 2) << "the click that was under way finishes";
    // The button can still be pressed, so Click returns true although no listener is left and the
    // count stays at 2.
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(clicks, 2);
}

TEST(UiSlider, ChangeEventOnlyOnARealChangeOfTheClampedValue) {
    Rig rig;
    auto* slider = rig.element->AddComponent<Slider>();
    std::vector<float> seen;
    slider->AddListener([&](float v) { seen.push_back(v); });
    struct Step {
        float set;
        float value;
        bool event;
    };
    // Each step starts from the value the one before left. Setting 3 clamps to 1 and raises an
    // event; setting 2 then clamps to 1 again, which is no change and stays silent.
    const Step steps[] = {
        {0.5f, 0.5f, true}, {0.5f, 0.5f, false}, {3, 1, true},
        {2, 1, false},      {-1, 0, true},       {0.25f, 0.25f, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.set);
        // Comparing with the count before the step shows that a change raises exactly one event,
        // not merely some.
        const size_t before = seen.size();
        slider->SetValue(s.set);
        EXPECT_EQ(slider->Value(), s.value);
        ASSERT_EQ(seen.size(), before + (s.event ? 1 : 0));
        if (s.event) {
            EXPECT_EQ(seen.back(), s.value) << "the listener gets the clamped value";
        }
    }
    slider->SetValueWithoutNotify(0.75f);
    EXPECT_EQ(slider->Value(), 0.75f);
    // The four are from the steps setting 0.5, 3, -1 and 0.25; the silent set adds none.
    EXPECT_EQ(seen.size(), 4u) << "no event";

    slider->minValue = 0;
    slider->maxValue = 2;
    slider->wholeNumbers = true;
    // The range is now 0 to 2 in whole numbers, so 1.6 is rounded up to 2. Under the earlier upper
    // end of 1 it would have been clamped to 1.
    slider->SetValue(1.6f);
    EXPECT_EQ(slider->Value(), 2);
}

TEST(UiSlider, ADragReachesItOnlyWhenShownEnabledAndInteractable) {
    for (Block b : kBlocks) {
        SCOPED_TRACE(static_cast<int>(b));
        Rig rig;
        auto* slider = rig.element->AddComponent<Slider>();
        int events = 0;
        slider->AddListener([&](float) { ++events; });
        rig.Apply(slider, b);
        const bool reachable = b == Block::None;
        EXPECT_EQ(slider->Slide(0.6f), reachable);
        // A blocked drag leaves the slider at 0, the value it starts with.
        EXPECT_EQ(slider->Value(), reachable ? 0.6f : 0);
        EXPECT_EQ(events, reachable ? 1 : 0);
    }
}

TEST(UiImage, FillAmountIsClampedToZeroToOne) {
    Rig rig;
    auto* image = rig.element->AddComponent<Image>();
    // An image starts out full, before any amount is set.
    EXPECT_EQ(image->FillAmount(), 1);
    // Pairs of the amount set and the amount expected back. Both ends, 0 and 1, are themselves
    // valid and pass unchanged.
    const float cases[][2] = {{0.4f, 0.4f}, {-0.5f, 0}, {1.5f, 1}, {0, 0}, {1, 1}};
    for (const auto& c : cases) {
        image->SetFillAmount(c[0]);
        EXPECT_EQ(image->FillAmount(), c[1]) << c[0];
    }
}

}  // namespace
