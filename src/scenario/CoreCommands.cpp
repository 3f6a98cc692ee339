// The commands and conditions every scenario uses: starting, frames and waits, clicks, input,
// the preference store, and what is shown.
#include <cmath>
#include <ostream>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/store/PreferenceStore.h"
#include "engine/store/Prefs.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "scenario/Runner.h"

namespace scenario {

namespace {

// Puts quotes round the text without escaping any inside it, so the result is for reading and not
// for parsing.
std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// The stream's default format: six significant digits and no trailing zeros, so 30.0 gives "30"
// and 0.1234567 gives "0.123457". Meant for messages; the checks compare the numbers themselves.
std::string FormatNumber(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

// Guards the commands that act on objects, so that a script which forgot to start is told so
// instead of getting a failed path lookup.
void RequireStarted(Runner& r, const char* what) {
    if (!r.Started()) throw ScriptError(std::string(what) + " needs the game to be started first");
}

// The object's own text comes first, then one found among its children, so the path of a button
// also finds the label below it. Null when there is neither.
engine::Text* FindText(engine::SceneObject* o) {
    if (auto* t = o->GetComponent<engine::Text>()) return t;
    return o->GetComponentInChildren<engine::Text>(true);
}

// Splits "wait-until COND within N" into the condition and the time limit.
double SplitWithin(Args& cond, double fallback) {
    // At least three words are needed so that something is left as the condition. A quoted
    // "within" is text to compare, not the keyword. For shown Menu within 5, the word at index 2
    // matches, 5 is returned and the condition shrinks to its first two words.
    if (cond.size() >= 3 && !cond[cond.size() - 2].quoted &&
        cond[cond.size() - 2].text == "within") {
        // Read before the resize, which drops this word.
        double within = ArgSeconds(cond, cond.size() - 1, "the time limit");
        cond.resize(cond.size() - 2);
        return within;
    }
    return fallback;
}

// Puts the quotes back round quoted words, so the message shows the condition as the script has
// it.
std::string ConditionText(const Args& cond) {
    std::string s;
    for (const auto& t : cond) {
        if (!s.empty()) s += " ";
        s += t.quoted ? Quote(t.text) : t.text;
    }
    return s;
}

// Prints one line for each shown object and then its children, one level deeper. An object that is
// not shown ends the walk there, so its whole subtree is left out.
void PrintTree(std::ostream& out, engine::SceneObject* o, int depth) {
    if (!o->Shown()) return;
    std::string line(depth * 2, ' ');
    line += o->Name();
    if (auto* t = o->GetComponent<engine::Text>(); t && !t->text.empty()) {
        std::string text = t->text;
        for (auto& ch : text) {
            // Line breaks in a label become spaces, to keep each object on one line of the
            // listing.
            if (ch == '\n') ch = ' ';
        }
        line += "  \"" + text + "\"";
    }
    if (auto* b = o->GetComponent<engine::Button>())
        line += b->Interactable() ? "  [button]" : "  [button, greyed]";
    if (auto* s = o->GetComponent<engine::Slider>())
        line += "  [slider " + FormatNumber(s->Value()) + "]";
    out << line << "\n";
    for (engine::SceneObject* c : o->Children()) PrintTree(out, c, depth + 1);
}

// Saves the preferences and turns a failed save into a failure of the script, so the run does not
// go on with settings that never reached the store.
void Store(Runner&) {
    if (!engine::Prefs::Save()) throw ScriptFailure("the preference store could not be saved");
}

}  // namespace

void RegisterCoreCommands(ScenarioRegistry& reg) {
    reg.AddCommand("start", "start", [](Runner& r, const Args& a) {
        ExpectArgCount(a, 0, 0, "start");
        if (r.Started()) throw ScriptError("the game is already started");
        // Build index 0 is the first scene of the build list. The game counts as started only
        // after the scene has loaded.
        r.World().LoadSceneNow(0);
        r.MarkStarted();
    });
    reg.AddCommand("load", "load SCENE (name or build index)", [](Runner& r, const Args& a) {
        ExpectArgCount(a, 1, 1, "load SCENE");
        const std::string& s = a[0].text;
        // Text made only of digits is taken as a build index, so "2" means the third scene and
        // never a scene named "2". Everything else, the empty text included, is looked up by name.
        bool isIndex = !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
        int index = isIndex ? ArgInt(a, 0, "the build index", 0, r.World().SceneCount() - 1)
                            : r.World().BuildIndexOf(s);
        // Catches names that are not in the build list. An index has already been held to 0 up to
        // the scene count minus one by ArgInt.
        if (index < 0 || index >= r.World().SceneCount()) {
            throw ScriptError("no scene " + Quote(s) + " in the build list");
        }
        // Before the start this takes the place of "start", opening the game directly in the
        // chosen scene. Afterwards the scene is requested from the running world and one frame is
        // run before the next command.
        if (!r.Started()) {
            r.World().LoadSceneNow(index);
            r.MarkStarted();
        } else {
            r.World().LoadScene(index);
            r.Frames(1);
        }
    });
    reg.AddCommand("frames", "frames N", [](Runner& r, const Args& a) {
        ExpectArgCount(a, 1, 1, "frames N");
        // The range is checked on the wide integer, before the cast to int.
        r.Frames(static_cast<int>(ArgInteger(a, 0, "the frame count", 0, kMaxFrames)));
    });
    reg.AddCommand("wait", "wait SECONDS (real time)", [](Runner& r, const Args& a) {
        ExpectArgCount(a, 1, 1, "wait SECONDS");
        r.RunRealSeconds(ArgSeconds(a, 0, "the wait"));
    });
    reg.AddCommand("wait-until", "wait-until COND [within SECONDS]", [](Runner& r, const Args& a) {
        // A copy, because the arguments are const and SplitWithin cuts the time limit off the end.
        // Without a "within" the limit is 30 seconds.
        Args cond = a;
        double within = SplitWithin(cond, 30);
        r.Evaluate(cond);  // a malformed condition fails before any frame runs
        // Keeps the latest result beyond the predicate, so that a timeout can report what was
        // found at the last look.
        CheckResult last;
        bool held = r.RunUntil(
            [&] {
                last = r.Evaluate(cond);
                return last.ok;
            },
            within);
        if (!held) {
            throw ScriptFailure("expected " + ConditionText(cond) + " within " +
                                FormatNumber(within) + " s, found " + last.found);
        }
    });
    reg.AddCommand("expect", "expect COND", [](Runner& r, const Args& a) {
        // Judges the state once, as it is now, and runs no frames; "wait-until" is the form that
        // gives the game time.
        CheckResult res = r.Evaluate(a);
        if (!res.ok) throw ScriptFailure("expected " + ConditionText(a) + ", found " + res.found);
    });
    reg.AddCommand("click", "click PATH", [](Runner& r, const Args& a) {
        ExpectArgCount(a, 1, 1, "click PATH");
        RequireStarted(r, "click");
        engine::SceneObject* o = r.Require(a[0].text);
        auto* b = o->GetComponent<engine::Button>();
        // The checks go from the general to the particular, so the message names the first thing
        // that stands in the way. Click can still refuse after them, and that is a failure too.
        if (!b) throw ScriptFailure(a[0].text + " is not a button");
        if (!o->Shown()) throw ScriptFailure(a[0].text + " is not shown");
        if (!b->Interactable()) throw ScriptFailure(a[0].text + " is not interactable");
        if (!b->Click()) throw ScriptFailure(a[0].text + " cannot be pressed");
    });
    reg.AddCommand("slide", "slide PATH VALUE", [](Runner& r, const Args& a) {
        ExpectArgCount(a, 2, 2, "slide PATH VALUE");
        RequireStarted(r, "slide");
        double v = ArgNumber(a, 1, "the value");
        engine::SceneObject* o = r.Require(a[0].text);
        auto* s = o->GetComponent<engine::Slider>();
        if (!s) throw ScriptFailure(a[0].text + " is not a slider");
        // Slide makes the checks itself and only answers yes or no, so the message has to name
        // both possible reasons.
        if (!s->Slide(static_cast<float>(v))) {
            throw ScriptFailure(a[0].text + " is not shown or not interactable");
        }
    });
    reg.AddCommand("key", "key NAME down|up", [](Runner&, const Args& a) {
        ExpectArgCount(a, 2, 2, "key NAME down|up");
        // Without this test a misspelt word would count as "up" below.
        if (a[1].text != "down" && a[1].text != "up") throw ScriptError("usage: key NAME down|up");
        engine::Input::SetKey(a[0].text, a[1].text == "down");
    });
    reg.AddCommand("axis", "axis NAME VALUE", [](Runner&, const Args& a) {
        ExpectArgCount(a, 2, 2, "axis NAME VALUE");
        // An axis value outside -1 to 1 is refused, not clamped.
        engine::Input::SetAxis(a[0].text, static_cast<float>(ArgNumber(a, 1, "the value", -1, 1)));
    });
    reg.AddCommand("place", "place PATH X Y Z [YAW]", [](Runner& r, const Args& a) {
        ExpectArgCount(a, 4, 5, "place PATH X Y Z [YAW]");
        RequireStarted(r, "place");
        engine::Vector3 p{static_cast<float>(ArgNumber(a, 1, "X")),
                          static_cast<float>(ArgNumber(a, 2, "Y")),
                          static_cast<float>(ArgNumber(a, 3, "Z"))};
        engine::SceneObject* o = r.Require(a[0].text);
        o->SetPosition(p);
        // Without YAW the object keeps its rotation. With it the whole rotation is replaced: a
        // turn about Y, with pitch and roll set to zero.
        if (a.size() == 5) {
            o->SetRotation(
                engine::Quaternion::Euler(0, static_cast<float>(ArgNumber(a, 4, "YAW")), 0));
        }
    });
    reg.AddCommand(
        "prefs", "prefs int KEY N | prefs str KEY TEXT | prefs clear",
        [](Runner& r, const Args& a) {
            // Has to come before a[0] is read, as "prefs" may be given no arguments at all.
            if (a.empty())
                throw ScriptError("usage: prefs int KEY N | prefs str KEY TEXT | prefs clear");
            const std::string& what = a[0].text;
            if (what == "clear") {
                ExpectArgCount(a, 1, 1, "prefs clear");
                engine::Prefs::DeleteAll();
            } else if (what == "int") {
                ExpectArgCount(a, 3, 3, "prefs int KEY N");
                engine::Prefs::SetInt(a[1].text, ArgInt(a, 2, "the value"));
            } else if (what == "str") {
                ExpectArgCount(a, 3, 3, "prefs str KEY TEXT");
                engine::Prefs::SetString(a[1].text, a[2].text);
            } else {
                throw ScriptError("usage: prefs int KEY N | prefs str KEY TEXT | prefs clear");
            }
            // Each valid form ends here, so a change is saved before the next command runs. An
            // invalid form has thrown already and saves nothing.
            Store(r);
        });
    reg.AddCommand("seed", "seed N", [](Runner&, const Args& a) {
        ExpectArgCount(a, 1, 1, "seed N");
        // The same range as --seed.
        engine::Random::SetSeed(
            static_cast<uint64_t>(ArgInteger(a, 0, "the seed", 0, 4294967295LL)));
    });
    reg.AddCommand("step", "step SECONDS (the frame step)", [](Runner& r, const Args& a) {
        ExpectArgCount(a, 1, 1, "step SECONDS");
        // The same range as --step: a smaller step would make every wait endless.
        r.SetStep(ArgSeconds(a, 0, "the step", kMinStep, kMaxStep));
    });
    reg.AddCommand("quit", "quit", [](Runner& r, const Args& a) {
        ExpectArgCount(a, 0, 0, "quit");
        r.World().RequestQuit();
    });
    reg.AddCommand("say", "say \"TEXT\" (prints a line)", [](Runner& r, const Args& a) {
        ExpectArgCount(a, 1, 1, "say \"TEXT\"");
        r.Out() << a[0].text << std::endl;  // seen at once by whoever watches the run
    });
    reg.AddCommand("print", "print [PATH] (what is shown)", [](Runner& r, const Args& a) {
        ExpectArgCount(a, 0, 1, "print [PATH]");
        // Without a path, each loaded scene gets a heading and its roots are indented one level
        // below it. With a path, that object is the top of the listing; if it is not shown,
        // nothing is printed.
        if (a.empty()) {
            for (engine::Scene* s : r.World().LoadedScenes()) {
                r.Out() << "[" << s->Name() << "]\n";
                for (engine::SceneObject* root : s->Roots()) PrintTree(r.Out(), root, 1);
            }
        } else {
            PrintTree(r.Out(), r.Require(a[0].text), 0);
        }
    });

    // ---- conditions ----
    auto shown = [](bool wantShown) {
        // One body serves both conditions. The flag is captured by value because the returned
        // function outlives this call. A path that finds no object makes "hidden" false as well as
        // "shown"; "gone" is the check for absence.
        return [wantShown](Runner& r, const Args& a) -> CheckResult {
            ExpectArgCount(a, 1, 1, wantShown ? "shown PATH" : "hidden PATH");
            Runner::Resolved res = r.Resolve(a[0].text);
            if (!res.object) return {false, res.problem};
            bool isShown = res.object->Shown();
            return {isShown == wantShown, isShown ? "shown" : "hidden"};
        };
    };
    reg.AddCondition("shown", "shown PATH", shown(true));
    reg.AddCondition("hidden", "hidden PATH", shown(false));
    reg.AddCondition("exists", "exists PATH", [](Runner& r, const Args& a) -> CheckResult {
        ExpectArgCount(a, 1, 1, "exists PATH");
        Runner::Resolved res = r.Resolve(a[0].text);
        // Several objects matching the path prove nothing about the one that was meant, so an
        // ambiguous path is false both here and in "gone". The two are therefore not exact
        // opposites.
        if (res.ambiguous) return {false, res.problem};
        return {res.object != nullptr, res.object ? "it exists" : res.problem};
    });
    reg.AddCondition("gone", "gone PATH", [](Runner& r, const Args& a) -> CheckResult {
        ExpectArgCount(a, 1, 1, "gone PATH");
        Runner::Resolved res = r.Resolve(a[0].text);
        if (res.ambiguous) return {false, res.problem};
        return {res.object == nullptr, res.object ? "it exists" : "gone"};
    });
    reg.AddCondition("text", "text PATH \"TEXT\"", [](Runner& r, const Args& a) -> CheckResult {
        ExpectArgCount(a, 2, 2, "text PATH \"TEXT\"");
        Runner::Resolved res = r.Resolve(a[0].text);
        if (!res.object) return {false, res.problem};
        engine::Text* t = FindText(res.object);
        if (!t) return {false, "no text on " + a[0].text};
        // The whole text must be equal, capitals and spaces included; a part of it does not match.
        return {t->text == a[1].text, Quote(t->text)};
    });
    reg.AddCondition("pref", "pref KEY VALUE (number or \"text\")",
                     [](Runner&, const Args& a) -> CheckResult {
                         ExpectArgCount(a, 2, 2, "pref KEY VALUE");
                         const std::string& key = a[0].text;
                         engine::PreferenceStore& store = engine::Prefs::Store();
                         if (!store.HasKey(key)) return {false, "no key " + key};
                         // The quotes in the script decide the type: pref lives 3 expects a
                         // number, pref lives "3" a string.
                         if (a[1].quoted) {
                             // A fallback that ordinary text would not equal. The key is known to
                             // exist, so getting the fallback back is taken to mean it holds no
                             // string, and the number is reported instead. For a key holding the
                             // number 1, pref KEY "1" is false and reports 1.
                             const std::string none = "\x01";
                             std::string v = store.GetString(key, none);
                             if (v == none) return {false, FormatNumber(store.GetInt(key, 0))};
                             return {v == a[1].text, Quote(v)};
                         }
                         int want = ArgInt(a, 1, "the value");
                         // The same idea for numbers: the lowest int marks a key without a number,
                         // and its string is reported in quotes. A script that really wants this
                         // value skips the test and goes to the plain comparison.
                         const int sentinel = INT32_MIN;
                         int v = store.GetInt(key, sentinel);
                         if (v == sentinel && want != sentinel) {
                             return {false, Quote(store.GetString(key, ""))};
                         }
                         return {v == want, FormatNumber(v)};
                     });
    reg.AddCondition("scene", "scene NAME", [](Runner& r, const Args& a) -> CheckResult {
        ExpectArgCount(a, 1, 1, "scene NAME");
        engine::Scene* s = r.World().ActiveScene();
        // With no active scene the name reads "(none)", so the check still gives a usable message.
        std::string name = s ? s->Name() : "(none)";
        return {name == a[0].text, name};
    });
    reg.AddCondition("timescale", "timescale X", [](Runner&, const Args& a) -> CheckResult {
        ExpectArgCount(a, 1, 1, "timescale X");
        double want = ArgNumber(a, 0, "the time scale", 0, kNumberLimit);
        double v = engine::Time::TimeScale();
        // The tolerance keeps a rounded value from failing the check.
        return {std::fabs(v - want) < 1e-6, FormatNumber(v)};
    });
    reg.AddCondition("fill", "fill PATH X", [](Runner& r, const Args& a) -> CheckResult {
        ExpectArgCount(a, 2, 2, "fill PATH X");
        double want = ArgNumber(a, 1, "the fill", 0, 1);
        Runner::Resolved res = r.Resolve(a[0].text);
        if (!res.object) return {false, res.problem};
        auto* img = res.object->GetComponent<engine::Image>();
        if (!img) return {false, "no image on " + a[0].text};
        // The wanted fill is a double, and 0.3 kept as a float differs from it by about 1.2e-8, so
        // an exact comparison could fail.
        return {std::fabs(img->FillAmount() - want) <= 1e-6, FormatNumber(img->FillAmount())};
    });
    reg.AddCondition(
        "interactable", "interactable PATH", [](Runner& r, const Args& a) -> CheckResult {
            ExpectArgCount(a, 1, 1, "interactable PATH");
            Runner::Resolved res = r.Resolve(a[0].text);
            if (!res.object) return {false, res.problem};
            // The button is looked for first, so it decides for an object that has a slider as
            // well.
            if (auto* b = res.object->GetComponent<engine::Button>()) {
                return {b->Interactable(), b->Interactable() ? "interactable" : "not interactable"};
            }
            if (auto* s = res.object->GetComponent<engine::Slider>()) {
                return {s->Interactable(), s->Interactable() ? "interactable" : "not interactable"};
            }
            return {false, a[0].text + " is neither a button nor a slider"};
        });
    reg.AddCondition("link", "link \"URL\"", [](Runner&, const Args& a) -> CheckResult {
        ExpectArgCount(a, 1, 1, "link \"URL\"");
        const auto& links = engine::Application::OpenedLinks();
        // Any link opened so far counts, not just the latest, and the whole address must match. A
        // failed check names only the last one, and the empty list is tested first because back()
        // needs an element.
        for (const auto& l : links) {
            if (l == a[0].text) return {true, Quote(l)};
        }
        return {false, links.empty() ? "no link opened" : "last link " + Quote(links.back())};
    });
    reg.AddCondition("log", "log \"TEXT\"", [](Runner&, const Args& a) -> CheckResult {
        ExpectArgCount(a, 1, 1, "log \"TEXT\"");
        // Asks whether the log contains the text. The answer says only yes or no and does not
        // quote the line.
        bool found = engine::Log::Contains(a[0].text);
        return {found, found ? "a line with it" : "no such line"};
    });
}

}  // namespace scenario
