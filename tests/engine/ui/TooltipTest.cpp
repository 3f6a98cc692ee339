// Which tip shows where the pointer rests: the topmost element's own, else its nearest parent's.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Tooltip.h"

using namespace engine;

TEST(Tooltip, TheTopmostElementOrItsNearestParentWithATipAnswers) {
    World world;
    auto* button = SceneObject::Create("Button");
    button->AddComponent<Image>();
    button->AddComponent<Button>();
    button->AddComponent<Tooltip>()->text = "Headlights";
    // The icon has no tip of its own. At (50, 50) it is the topmost element, so the answer has to
    // come from its parent, the button.
    auto* icon = SceneObject::Create("Icon", button);  // draws over the button, takes no pointer
    auto* other = SceneObject::Create("Other");
    other->AddComponent<Image>();
    auto* silent = SceneObject::Create("Silent");
    silent->AddComponent<Button>();
    auto* off = SceneObject::Create("Off");
    off->AddComponent<Button>();
    off->AddComponent<Tooltip>()->text = "Hidden";
    // A disabled tip counts as none: (650, 50) lies on this element, yet nothing answers.
    off->GetComponent<Tooltip>()->SetEnabled(false);

    // The list is written by hand in drawing order, with the icon after the button it covers, so
    // no canvas or layout pass is needed.
    const std::vector<UiLayout::Element> layout = {
        {button, {0, 0, 100, 100}},   {icon, {10, 10, 80, 80}},  {other, {200, 0, 100, 100}},
        {silent, {400, 0, 100, 100}}, {off, {600, 0, 100, 100}},
    };
    struct Case {
        Vector2 at;
        const char* tip;  // null: none
    };
    // (5, 5) is on the button but outside the icon, which starts at 10. (150, 50) falls in the gap
    // between the first two elements, which end at 100 and start at 200.
    const Case cases[] = {
        {{50, 50}, "Headlights"}, {{5, 5}, "Headlights"}, {{250, 50}, nullptr},
        {{450, 50}, nullptr},     {{650, 50}, nullptr},   {{150, 50}, nullptr},
    };
    for (const Case& c : cases) {
        const Tooltip* tip = Tooltip::At(layout, c.at);
        if (!c.tip) {
            EXPECT_EQ(tip, nullptr) << c.at.x;
        } else {
            ASSERT_NE(tip, nullptr) << c.at.x;
            EXPECT_EQ(tip->text, c.tip);
        }
    }
}
