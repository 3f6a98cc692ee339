// Scenario words for the sound: what plays where, the master volume, and the sound manager's
// operations for scripts that do not go through a screen.
#include <cmath>
#include <sstream>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "game/audio/SoundManager.h"
#include "scenario/Runner.h"

namespace scenario {

namespace {

// Gives the manager or fails the script, so that the "sound" command can use the reference without
// testing it.
SoundManager& RequireSoundManager() {
    SoundManager* manager = SoundManager::Instance();
    if (!manager) throw ScriptFailure("no sound manager in any loaded scene");
    return *manager;
}

}  // namespace

void RegisterAudioCommands(ScenarioRegistry& reg) {
    // A path that leads to no object makes the check false, with the reason as its found text,
    // instead of stopping the script. That lets "wait-until playing" wait for an object that
    // appears later.
    reg.AddCondition("playing", "playing PATH (an audio source there plays its clip)",
                     [](Runner& r, const Args& a) -> CheckResult {
                         ExpectArgCount(a, 1, 1, "playing PATH");
                         auto found = r.Resolve(a[0].text);
                         if (!found.object) return {false, found.problem};
                         auto sources = found.object->GetComponents<engine::AudioSource>();
                         if (sources.empty()) return {false, "no audio source there"};
                         // One playing source is enough when the object carries several.
                         for (auto* s : sources)
                             if (s->IsPlaying()) return {true, "playing"};
                         return {false, "not playing"};
                     });
    // Looks at a single audio source of the object, unlike "playing", which goes through all of
    // them.
    reg.AddCondition("clip", "clip PATH \"NAME\" (the clip of its audio source)",
                     [](Runner& r, const Args& a) -> CheckResult {
                         ExpectArgCount(a, 2, 2, "clip PATH \"NAME\"");
                         auto found = r.Resolve(a[0].text);
                         if (!found.object) return {false, found.problem};
                         auto* source = found.object->GetComponent<engine::AudioSource>();
                         if (!source) return {false, "no audio source there"};
                         // A source without a clip reads as "(none)", so a script can expect
                         // exactly that text.
                         std::string name = source->Clip() ? source->Clip()->Name() : "(none)";
                         return {name == a[1].text, "\"" + name + "\""};
                     });
    // Compares with a tolerance of 1e-6 instead of exactly, since a decimal may be held rounded:
    // 0.7 as a float is off by about 1.2e-8, well inside it. The text shows the value with the
    // stream's six significant digits, but the comparison uses the full number.
    reg.AddCondition("volume", "volume X (the master volume)",
                     [](Runner&, const Args& a) -> CheckResult {
                         ExpectArgCount(a, 1, 1, "volume X");
                         double want = ArgNumber(a, 0, "the volume", 0, kNumberLimit);
                         double have = engine::Audio::MasterVolume();
                         std::ostringstream o;
                         o << have;
                         return {std::fabs(have - want) <= 1e-6, o.str()};
                     });
    // Works like "volume", with the same tolerance, but reads OutputVolume instead of
    // MasterVolume.
    reg.AddCondition("listening",
                     "listening X (the player's listening level under the master volume)",
                     [](Runner&, const Args& a) -> CheckResult {
                         ExpectArgCount(a, 1, 1, "listening X");
                         double want = ArgNumber(a, 0, "the level", 0, kNumberLimit);
                         double have = engine::Audio::OutputVolume();
                         std::ostringstream o;
                         o << have;
                         return {std::fabs(have - want) <= 1e-6, o.str()};
                     });
    reg.AddCommand(
        "sound",
        "sound click | door | beep on|off | set-sound N | set-music N (sound manager operations)",
        [](Runner&, const Args& a) {
            const char* usage = "sound click | door | beep on|off | set-sound N | set-music N";
            ExpectArgCount(a, 1, 2, usage);
            const std::string& op = a[0].text;
            // Fetched before the operation is looked at, so without a manager even a misspelt
            // operation reports the missing manager.
            SoundManager& manager = RequireSoundManager();
            // Each branch tests the word together with its argument count. "click 1" or a bare
            // "beep" therefore matches none of them and ends in the usage error.
            if (op == "click" && a.size() == 1) {
                manager.PlayButtonClickSound();
            } else if (op == "door" && a.size() == 1) {
                manager.PlayDoorSound();
            } else if (op == "beep" && a.size() == 2 && (a[1].text == "on" || a[1].text == "off")) {
                // The branch condition has already limited the word to "on" or "off", so the else
                // here can only be "off".
                if (a[1].text == "on")
                    manager.PlayReverseBeep();
                else
                    manager.StopReverseBeep();
            } else if (op == "set-sound" && a.size() == 2) {
                manager.UpdateSoundStatus(ArgInt(a, 1, "the sound setting"));
            } else if (op == "set-music" && a.size() == 2) {
                manager.UpdateMusicTypeStatus(ArgInt(a, 1, "the music mode"));
            } else {
                // Reached by unknown operations as well as known ones with the wrong arguments.
                throw ScriptError(std::string("usage: ") + usage);
            }
        });
}

}  // namespace scenario
