// Runs a scenario script against the headless game: one command a line, frames in between.
// Exit status: 0 every expectation held, 1 one failed, 2 a bad script, 128 + N stopped by
// signal N.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

#include "scenario/ScenarioRegistry.h"

namespace engine {
class HeadlessPlatform;
class SceneObject;
class World;
}  // namespace engine

namespace scenario {

class Runner {
  public:
    Runner(engine::World& world, engine::HeadlessPlatform& platform, double step,
           const ScenarioRegistry& registry, std::ostream& out);

    // The run stops between frames once `*signal` holds a signal number, and then returns
    // 128 + that number, as a shell reports a program ended by it.
    void StopOn(const std::atomic<int>* signal) { stopSignal_ = signal; }

    int RunFile(const std::filesystem::path& file);
    int RunText(const std::string& text, const std::string& sourceName);

    // Splits one line into words; quoted words keep their spaces. Throws ScriptError.
    static Args Tokenize(const std::string& line);

    // ---- for commands ----
    engine::World& World() { return world_; }
    engine::HeadlessPlatform& Platform() { return platform_; }
    std::ostream& Out() { return out_; }
    double Step() const { return step_; }
    void SetStep(double step) { step_ = step; }
    bool Started() const { return started_; }
    void MarkStarted() { started_ = true; }
    // The game quit, or a stop signal came.
    bool Quitting() const;

    void Frames(int count);
    void RunRealSeconds(double seconds);
    // Runs frames until `test` holds (tested before each frame); false when time ran out.
    bool RunUntil(const std::function<bool()>& test, double withinSeconds);

    CheckResult Evaluate(const Args& condition);

    struct Resolved {
        engine::SceneObject* object = nullptr;
        std::string problem;  // "no object named X", "X is ambiguous (2 objects)"
        bool ambiguous = false;
    };
    // PATH is SCENE:A/B/C or A/B/C (every loaded scene, the persistent one included).
    Resolved Resolve(const std::string& path);
    // As Resolve, but a missing or ambiguous path fails the run.
    engine::SceneObject* Require(const std::string& path);

  private:
    int RunLine(const std::string& line);
    int StopSignal() const { return stopSignal_ ? stopSignal_->load() : 0; }

    engine::World& world_;
    engine::HeadlessPlatform& platform_;
    double step_;
    const ScenarioRegistry& registry_;
    std::ostream& out_;
    bool started_ = false;
    std::string source_;
    int lineNumber_ = 0;
    const std::atomic<int>* stopSignal_ = nullptr;
};

}  // namespace scenario
