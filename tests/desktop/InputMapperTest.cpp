// Keyboard, mouse and gamepad events into engine::Input: readable key names, the driving axes,
// the mouse axes.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "platform/desktop/InputMapper.h"
#include "platform/desktop/KeyNames.h"

using namespace engine;

namespace {

SDL_Event Key(SDL_Keycode k, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

TEST(KeyNamesTest, KeysHaveTheNamesTheGameAsksFor) {
    struct Case {
        SDL_Keycode key;
        const char* name;
    } cases[] = {{SDLK_w, "W"},           {SDLK_a, "A"},
                 {SDLK_7, "7"},           {SDLK_UP, "Up"},
                 {SDLK_LEFT, "Left"},     {SDLK_SPACE, "Space"},
                 {SDLK_ESCAPE, "Escape"}, {SDLK_RETURN, "Return"},
                 {SDLK_F12, "F12"},       {SDLK_LSHIFT, "Left Shift"},
                 {SDLK_CAPSLOCK, ""}};
    for (const Case& c : cases) EXPECT_EQ(KeyNames::ForKey(c.key), c.name) << c.name;
    EXPECT_EQ(KeyNames::ForGamepadButton(SDL_CONTROLLER_BUTTON_A), "Gamepad A");
    EXPECT_EQ(KeyNames::ForGamepadButton(SDL_CONTROLLER_BUTTON_INVALID), "");
}

class InputMapperTest : public ::testing::Test {
  protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
    InputMapper mapper;
};

TEST_F(InputMapperTest, KeysSetTheirNamesAndTheDrivingAxes) {
    mapper.Handle(Key(SDLK_w, true));
    EXPECT_TRUE(Input::GetKey("W"));
    EXPECT_TRUE(Input::GetKey("w"));
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1);
    mapper.Handle(Key(SDLK_DOWN, true));  // forward and back together cancel
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0);
    mapper.Handle(Key(SDLK_w, false));
    EXPECT_FALSE(Input::GetKey("W"));
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -1);

    mapper.Handle(Key(SDLK_LEFT, true));
    mapper.Handle(Key(SDLK_a, true));
    mapper.Handle(Key(SDLK_LEFT, true, true));  // a held key's repeats change nothing
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1);
    mapper.Handle(Key(SDLK_LEFT, false));
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1) << "A still holds left";

    // Focus lost: nothing stays held.
    mapper.ReleaseAll();
    EXPECT_FALSE(Input::GetKey("a"));
    EXPECT_FALSE(Input::GetKey("Down"));
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0);
}

TEST_F(InputMapperTest, PointerButtonsAndPosition) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 40;
    e.button.y = 30;
    mapper.Handle(e);
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::MousePosition(), (Vector2{40, 30}));
    e.type = SDL_MOUSEBUTTONUP;
    mapper.Handle(e);
    EXPECT_FALSE(Input::GetMouseButton(1));
}

TEST(InputMapperStickTest, StickReadingsHaveADeadZone) {
    struct Case {
        Sint16 raw;
        float value;
    } cases[] = {{0, 0},     {3000, 0},    {-6000, 0},
                 {32767, 1}, {-32768, -1}, {static_cast<Sint16>(32767 * 0.6f), 0.5f}};
    for (const Case& c : cases) EXPECT_NEAR(InputMapper::StickValue(c.raw), c.value, 1e-3) << c.raw;
}

// The mouse axes carry one frame's movement, up positive, and fall back to 0 without movement.
TEST_F(InputMapperTest, MouseMovementOfAFrameBecomesTheMouseAxes) {
    auto motion = [](int dx, int dy) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        return e;
    };
    mapper.Handle(motion(12, -3));
    mapper.Handle(motion(8, -2));
    mapper.EndOfEvents();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 20 * InputMapper::kMouseAxisPerPixel);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse Y"), 5 * InputMapper::kMouseAxisPerPixel);
    mapper.EndOfEvents();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), 0);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse Y"), 0);
}

// The wheel's notches of a frame become "Mouse ScrollWheel", up positive, flipped devices
// turned round, and 0 on a frame without a turn.
TEST_F(InputMapperTest, WheelNotchesOfAFrameBecomeTheScrollAxis) {
    auto wheel = [](int y, bool flipped) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = y;
        e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        return e;
    };
    mapper.Handle(wheel(2, false));
    mapper.Handle(wheel(1, true));
    mapper.EndOfEvents();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse ScrollWheel"), 1 * InputMapper::kScrollAxisPerNotch);
    mapper.Handle(wheel(-3, false));
    mapper.EndOfEvents();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse ScrollWheel"), -3 * InputMapper::kScrollAxisPerNotch);
    mapper.EndOfEvents();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse ScrollWheel"), 0);
}

}  // namespace

// The device used last, which decides whether the touch controls show: keys and pad buttons
// count at once, a touch and a click too, but the mouse only once it really travels (a nudge
// while driving on the keys is no change of device), and a stick only past its dead zone.
TEST_F(InputMapperTest, TheLastInputKindFollowsTheDeviceInUse) {
    auto motion = [](int dx, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.xrel = dx;
        e.motion.which = which;
        return e;
    };
    auto button = [](Uint32 which) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
        return e;
    };
    auto stick = [](Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = 7;  // no pad is open: this is not the pad in use
        e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
        e.caxis.value = value;
        return e;
    };
    struct Case {
        const char* what;
        SDL_Event event;
        InputKind after;
    } cases[] = {
        {"a key", Key(SDLK_UP, true), InputKind::Keyboard},
        {"a small mouse nudge", motion(InputMapper::kMouseTravelForUse / 2), InputKind::Keyboard},
        {"the mouse travelling on", motion(InputMapper::kMouseTravelForUse), InputKind::Mouse},
        {"a key again", Key(SDLK_UP, false), InputKind::Mouse},  // a release is no use
        {"a key press", Key(SDLK_c, true), InputKind::Keyboard},
        {"a click", button(0), InputKind::Mouse},
        {"a touch", button(SDL_TOUCH_MOUSEID), InputKind::Touch},
        {"a touch's own motion", motion(500, SDL_TOUCH_MOUSEID), InputKind::Touch},
        {"another pad's stick", stick(30000), InputKind::Touch},
    };
    EXPECT_EQ(Input::LastInputKind(), InputKind::None);
    for (const Case& c : cases) {
        mapper.Handle(c.event);
        EXPECT_EQ(Input::LastInputKind(), c.after) << c.what;
    }
    // Pad buttons reach the input by their names, as a script's key does.
    Input::SetKey("Gamepad A", true);
    EXPECT_EQ(Input::LastInputKind(), InputKind::Gamepad);
    Input::SetKey("Q", true);
    EXPECT_EQ(Input::LastInputKind(), InputKind::Keyboard);
}
