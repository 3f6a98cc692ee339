/*
 * Start reads actionType once and sets off the matching motion, so a later change of the field
 * does nothing by itself. Most motions are one tween call on the owner, left to run. The two
 * blinks are chains instead: a timer ends, its callback flips the owner's scale between zero and
 * one, and that step starts the next timer.
 */
#include "game/frontend/ActionManager.h"

#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "packages/tween/Tweens.h"

using engine::Vector3;
using pkg::tween::Ease;
using pkg::tween::LoopType;
using pkg::tween::Tweens;

void ActionManager::Start() {
    switch (actionType) {
        case TweenActionType::SCALE:
            ScaleAction();
            break;
        case TweenActionType::ROTATE:
            RotateAction();
            break;
        case TweenActionType::BLINKEYE:
            BlinkEyeAction(0.1f);
            break;
        case TweenActionType::ROTATE3602D:
            Rotate3602DAction();
            break;
        case TweenActionType::ROTATE360:
            Rotate360Action();
            break;
        case TweenActionType::ROTATE360FLIPY:
            Rotate360FlipYAction();
            break;
        case TweenActionType::SHAKE:
            ShakeAction();
            break;
        case TweenActionType::PUNCH:
            PunchAction();
            break;
        case TweenActionType::BLINK:
            BlinkAction(0.2f);
            break;
    }
}

void ActionManager::ScaleAction() {
    Tweens::ScaleTo(Owner(), {1.1f, 1.1f, 0}, 0.5f)
        .SetEase(Ease::InBounce)
        .SetLoop(LoopType::BackAndForth);
}

void ActionManager::RotateAction() {
    Tweens::RotateBy(Owner(), {0, 0, -0.25f}, 0.6f)
        .SetEase(Ease::InOutQuad)
        .SetLoop(LoopType::BackAndForth);
}

void ActionManager::Rotate3602DAction() {
    Tweens::RotateBy(Owner(), {0, 0, 1}, 1).SetLoop(LoopType::Restart);
}

void ActionManager::Rotate360Action() {
    Tweens::RotateBy(Owner(), {0, 1, 0}, 15).SetLoop(LoopType::Restart);
}

// No loop is set here, unlike the other spins, so the flip plays once for each Start.
void ActionManager::Rotate360FlipYAction() { Tweens::RotateBy(Owner(), {0, -1, 0}, 0.8f); }

void ActionManager::ShakeAction() {
    Tweens::ShakePosition(Owner(), {2, 2, 2}, 1)
        .SetEase(Ease::InCubic)
        .SetLoop(LoopType::BackAndForth);
}

void ActionManager::PunchAction() {
    Tweens::PunchPosition(Owner(), {20, 0, 0}, 0.8f)
        .SetEase(Ease::InOutQuad)
        .SetLoop(LoopType::BackAndForth);
}

void ActionManager::BlinkEyeAction(float time) {
    // The callback asks the Ref for the manager when the timer ends. If it is gone by then,
    // nothing is called and the chain stops there.
    engine::Ref<ActionManager> self(this);
    Tweens::Timer(Owner(), time).OnComplete(this, [self] {
        if (ActionManager* m = self.Get()) m->BlinkEye();
    });
}

void ActionManager::BlinkAction(float time) {
    engine::Ref<ActionManager> self(this);
    Tweens::Timer(Owner(), time).OnComplete(this, [self] {
        if (ActionManager* m = self.Get()) m->Blink();
    });
}

// The scale itself is the state, so no flag is kept. A visible object is hidden for a random wait
// drawn from 2 to 4; a hidden one is shown for only 0.1 before it goes again.
void ActionManager::BlinkEye() {
    if (Owner()->LocalScale().x != 0) {
        Owner()->SetLocalScale(Vector3::Zero());
        BlinkEyeAction(static_cast<float>(engine::Random::Range(2, 4)));
    } else {
        // The scale comes back as one, whatever it was before the first blink.
        Owner()->SetLocalScale(Vector3::One());
        BlinkEyeAction(0.1f);
    }
}

// An even blink: both states last 0.2, and each call sets up the next.
void ActionManager::Blink() {
    Owner()->SetLocalScale(Owner()->LocalScale().x != 0 ? Vector3::Zero() : Vector3::One());
    BlinkAction(0.2f);
}

void ActionManager::PauseAllInScene(engine::SceneObject* object) { Tweens::Pause(object, true); }
void ActionManager::ResumeAllInScene(engine::SceneObject* object) { Tweens::Resume(object, true); }
void ActionManager::StopAllInScene(engine::SceneObject* object) { Tweens::Stop(object, true); }
