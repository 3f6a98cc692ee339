/*
 * Runs a scenario script line by line against the game world and turns the outcome into an exit
 * status. RunText first checks the whole text for broken quotes and unknown commands, then hands
 * each line to RunLine, which splits it with Tokenize and calls the registered command. Commands
 * come back into the runner to pass frames, wait, evaluate conditions and find scene objects.
 * ScriptError means a faulty script and gives 2, ScriptFailure an unmet expectation and gives 1.
 * Waits and the line loop stop early once the world asks to quit or a stop signal arrives.
 */
#include "scenario/Runner.h"

#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/state/GameManager.h"
#include "platform/headless/HeadlessPlatform.h"

namespace scenario {

namespace {
// The line as the error quotes it: a runaway line is cut, not echoed whole.
std::string Quoted(const std::string& line) {
    constexpr size_t kMax = 200;
    return line.size() <= kMax ? line : line.substr(0, kMax) + " ...";
}
}  // namespace

Runner::Runner(engine::World& world, engine::HeadlessPlatform& platform, double step,
               const ScenarioRegistry& registry, std::ostream& out)
    : world_(world), platform_(platform), step_(step), registry_(registry), out_(out) {}

bool Runner::Quitting() const { return world_.QuitRequested() || StopSignal() != 0; }

// Words are split at blanks, so play 3 1 # first gives three tokens. A # or a quote is special
// only where a token begins: a#b is one plain word. Quoted text may be empty and still makes a
// token, and its quoted flag lets Evaluate tell "not" in quotes from the keyword.
Args Runner::Tokenize(const std::string& line) {
    Args out;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // The carriage return counts as a blank because getline removes only the newline, so
        // scripts with Windows line ends read the same.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') break;
        Token t;
        if (c == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                // Inside quotes \n gives a newline and any other escaped character stands for
                // itself, which is how a quote or a backslash is written. A backslash that ends
                // the line has nothing to escape, and the text is then reported as unterminated.
                if (d == '\\' && i < line.size()) {
                    char e = line[i++];
                    t.text += e == 'n' ? '\n' : e;
                } else {
                    t.text += d;
                }
            }
            if (!closed) throw ScriptError("unterminated quoted text");
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                t.text += line[i++];
            }
        }
        out.push_back(std::move(t));
    }
    return out;
}

int Runner::RunFile(const std::filesystem::path& file) {
    std::error_code ec;
    std::ifstream in;
    // A folder opens as a stream that reads nothing, which would pass as an empty script.
    if (std::filesystem::is_regular_file(file, ec)) in.open(file, std::ios::binary);
    std::stringstream ss;
    if (in) ss << in.rdbuf();
    if (!in || in.bad()) {
        out_ << file.string() << ": cannot read the script (not a readable file)\n";
        return 2;
    }
    return RunText(ss.str(), file.string());
}

int Runner::RunText(const std::string& text, const std::string& sourceName) {
    source_ = sourceName;
    // Check every line's words first, so a typo at the end fails before the game runs.
    {
        std::istringstream lines(text);
        std::string line;
        int n = 0;
        while (std::getline(lines, line)) {
            ++n;
            try {
                Args args = Tokenize(line);
                // Only the command word is looked up here. Arguments and condition names are
                // checked when the line runs, so errors in those can still appear midway.
                if (!args.empty() && !registry_.FindCommand(args[0].text)) {
                    throw ScriptError("unknown command \"" + args[0].text + "\"");
                }
            } catch (const ScriptError& e) {
                out_ << source_ << ": line " << n << ": " << e.what() << "\n";
                return 2;
            }
        }
    }
    std::istringstream lines(text);
    std::string line;
    lineNumber_ = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines are counted too, so the number in a message matches the script's
        // own lines.
        ++lineNumber_;
        int status = RunLine(line);
        // The signal is tested before the status, because RunLine returns 0 for a line cut short
        // by one. Signal 15 gives 143, the usual shell convention.
        if (int signal = StopSignal()) return 128 + signal;
        if (status != 0) return status;
        // A quit requested by the game is a normal end: the remaining lines are not run and the
        // status is 0.
        if (Quitting()) break;
    }
    return 0;
}

int Runner::RunLine(const std::string& line) {
    // A wait cut short by a stop signal is no failure of the script: say nothing of it.
    try {
        Args args = Tokenize(line);
        if (args.empty()) return 0;
        const CommandFn* fn = registry_.FindCommand(args[0].text);
        if (!fn) throw ScriptError("unknown command \"" + args[0].text + "\"");
        // The command word is dropped, so handlers see their first argument as a[0].
        Args rest(args.begin() + 1, args.end());
        (*fn)(*this, rest);
        return 0;
    } catch (const ScriptError& e) {
        if (StopSignal()) return 0;
        out_ << source_ << ": line " << lineNumber_ << ": " << e.what()
             << "\n  in: " << Quoted(line) << "\n";
        return 2;
    } catch (const ScriptFailure& e) {
        if (StopSignal()) return 0;
        out_ << source_ << ": line " << lineNumber_ << ": FAILED: " << Quoted(line) << "\n  "
             << e.what() << "\n";
        // The first matching handler wins, so the rethrow below must stay above the one for
        // std::exception, which could otherwise take a missing store for an ordinary error.
        return 1;
    } catch (const MissingStoreError&) {
        throw;  // the program's own exit status for a missing store
    } catch (const std::exception& e) {
        // Whatever else a command or the frames it ran threw ends the run plainly, not in an abort.
        if (StopSignal()) return 0;
        out_ << source_ << ": line " << lineNumber_ << ": " << e.what()
             << "\n  in: " << Quoted(line) << "\n";
        return 2;
    }
}

void Runner::Frames(int count) {
    // Quitting is asked before each frame, so a long count stops soon after a quit or signal.
    // Events are pumped first so that the frame can act on them.
    for (int i = 0; i < count && !Quitting(); ++i) {
        platform_.PumpEvents();
        world_.Frame(step_);
    }
}

// The clock moves by the step each frame; the frame count bounds the wait as well, so it ends
// even if the clock stood still.
void Runner::RunRealSeconds(double seconds) {
    // The small margin absorbs rounding. Ten steps of 0.1 add up to 0.9999999999999999, and
    // without the margin a wait of 1 second from time 0 would run an eleventh frame.
    double end = world_.GetClock().realTime + seconds - 1e-9;
    const double frames = std::ceil(seconds / step_) + 1;
    // The counter is a double like the bound, so a very long wait cannot overflow an integer.
    for (double n = 0; n < frames && world_.GetClock().realTime < end && !Quitting(); ++n) {
        Frames(1);
    }
}

bool Runner::RunUntil(const std::function<bool()>& test, double withinSeconds) {
    // Here the margin lies on the late side, so a test due exactly at the limit is not missed.
    // From time 0 with a step of 0.5 and a limit of 1, the test runs at 0, 0.5, 1 and once more at
    // 1.5.
    double end = world_.GetClock().realTime + withinSeconds + 1e-9;
    const double frames = std::ceil(withinSeconds / step_) + 1;
    for (double n = 0;; ++n) {
        // Testing before the first frame lets a condition that already holds pass without moving
        // the game, and testing before the limits gives the last frame its check.
        if (test()) return true;
        if (world_.GetClock().realTime >= end || n >= frames || Quitting()) return false;
        Frames(1);
    }
}

CheckResult Runner::Evaluate(const Args& condition) {
    // Leading "not"s are counted, not recursed into, so a long chain costs one pass.
    size_t nots = 0;
    while (nots < condition.size() && condition[nots].text == "not" && !condition[nots].quoted) {
        ++nots;
    }
    if (nots > kMaxNots) {
        throw ScriptError("a condition may have at most " + std::to_string(kMaxNots) +
                          " \"not\"s, not " + std::to_string(nots));
    }
    if (nots == condition.size()) throw ScriptError("missing condition");
    const ConditionFn* fn = registry_.FindCondition(condition[nots].text);
    if (!fn) throw ScriptError("unknown condition \"" + condition[nots].text + "\"");
    Args rest(condition.begin() + nots + 1, condition.end());
    CheckResult r = (*fn)(*this, rest);
    // An odd number of "not"s flips the result and an even number leaves it. Only ok changes: the
    // detail text still tells what was found, and an exception from the condition passes through
    // unflipped.
    if (nots % 2 == 1) r.ok = !r.ok;
    return r;
}

namespace {
// Gathers each match at any depth below o, but not o itself. The search goes on beneath a match,
// so an object and its descendant of the same name are both found.
void Collect(engine::SceneObject* o, const std::string& name,
             std::vector<engine::SceneObject*>& out) {
    for (engine::SceneObject* c : o->Children()) {
        if (c->Name() == name) out.push_back(c);
        Collect(c, name, out);
    }
}
}  // namespace

// "Menu:Panel/Ok" takes the loaded scenes named Menu, finds Panel anywhere in them, then Ok at any
// depth below it. A missing or ambiguous object comes back as a problem text with a null object,
// while a path without names throws.
Runner::Resolved Runner::Resolve(const std::string& fullPath) {
    std::vector<engine::Scene*> scenes = world_.LoadedScenes();
    std::string path = fullPath;
    // Only the first colon separates the scene, so an object name that contains a colon needs a
    // scene in front of it. Loaded scenes that share the name are all searched.
    if (size_t colon = path.find(':'); colon != std::string::npos) {
        std::string sceneName = path.substr(0, colon);
        path = path.substr(colon + 1);
        std::vector<engine::Scene*> picked;
        for (engine::Scene* s : scenes) {
            if (s->Name() == sceneName) picked.push_back(s);
        }
        if (picked.empty()) return {nullptr, "no loaded scene named " + sceneName};
        scenes = picked;
    }
    std::vector<std::string> parts;
    std::stringstream ss(path);
    for (std::string part; std::getline(ss, part, '/');) {
        // Empty parts are skipped, so "/Panel//Ok/" means the same as "Panel/Ok".
        if (!part.empty()) parts.push_back(part);
    }
    if (parts.empty()) throw ScriptError("empty object path");

    std::vector<engine::SceneObject*> found;
    for (engine::Scene* s : scenes) {
        for (engine::SceneObject* root : s->Roots()) {
            // Roots are compared here because Collect looks only below the object it is given.
            if (root->Name() == parts[0]) found.push_back(root);
            Collect(root, parts[0], found);
        }
    }
    std::string walked = parts[0];
    for (size_t i = 0;; ++i) {
        if (found.empty()) return {nullptr, "no object named " + walked};
        // Each step must be unique before the walk goes deeper. Two objects named Panel make
        // "Panel/Ok" ambiguous even if only one of them holds an Ok. The true in the result sets
        // this case apart from a missing object.
        if (found.size() > 1) {
            return {nullptr,
                    walked + " is ambiguous (" + std::to_string(found.size()) + " objects)", true};
        }
        if (i + 1 == parts.size()) return {found[0], ""};
        engine::SceneObject* at = found[0];
        found.clear();
        Collect(at, parts[i + 1], found);
        walked += "/" + parts[i + 1];
    }
}

// For callers that cannot go on without the object: the result is never null, and a problem ends
// the script line as a failure.
engine::SceneObject* Runner::Require(const std::string& path) {
    Resolved r = Resolve(path);
    if (!r.object) throw ScriptFailure(r.problem);
    return r.object;
}

}  // namespace scenario
