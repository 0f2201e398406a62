#pragma once
// The script driver: a small line-based language that drives the game on the manual clock
// (time passing, taps, swipes, keys, location fixes, dumps). Each layer registers its own
// commands; `dump WHAT` commands register a dumper. A command runs over one or more frames.
#include "engine/core/result.h"

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class ScriptRun;

// One parsed command line, run over frames.
class ScriptStep {
public:
    enum class Status { Done, Wait, Fail };
    virtual ~ScriptStep() = default;
    // Called once per frame until it returns Done (go on in this frame) or Fail.
    virtual Status Step(ScriptRun& run) = 0;
};

using Args = std::vector<std::string>;
// The step for a line, or what is wrong with its arguments.
using StepResult = Result<std::unique_ptr<ScriptStep>>;
using StepFactory = std::function<StepResult(const Args& args)>;

class ScriptRun {
public:
    explicit ScriptRun(std::ostream& out) : out_(out) {}
    std::ostream& out() { return out_; }
    void fail(std::string message) { failure_ = std::move(message); }
    const std::string& failure() const { return failure_; }
    // Log entries before this index were already matched by an earlier expect-log.
    size_t logCursor = 0;

private:
    std::ostream& out_;
    std::string failure_;
};

class ScriptDriver {
public:
    static void RegisterCommand(const std::string& name, const std::string& usage, StepFactory factory);
    // `dump NAME` writes what `dumper` prints.
    static void RegisterDump(const std::string& name, std::function<void(std::ostream&)> dumper);
    static bool HasCommand(const std::string& name);
    static std::string Usage();

    // Parses the whole script first: a bad line gives "FILE:LINE: message".
    static constexpr long long kMaxScriptBytes = 16 << 20;
    Result<> Load(const std::string& path);
    Result<> LoadText(const std::string& text, const std::string& fileName);

    // Runs commands before the coming frame until one waits. Returns false once the script has
    // ended (finished, failed or quit); then `failed()` tells which.
    bool BeforeFrame(std::ostream& out);
    bool failed() const { return failed_; }
    const std::string& failure() const { return failureText_; }

    // Splits a line into words; double quotes group, `#` outside quotes starts a comment.
    static Result<Args> Tokenize(const std::string& line);

private:
    Result<> parse(const std::string& text, const std::string& fileName);
    struct Line {
        int number;
        std::string text;
        std::unique_ptr<ScriptStep> step;
    };
    std::string file_;
    std::vector<Line> lines_;
    size_t next_ = 0;
    bool failed_ = false;
    std::string failureText_;
    std::unique_ptr<ScriptRun> run_;
};

// A step that runs `fn` once and goes on in the same frame.
std::unique_ptr<ScriptStep> OnceStep(std::function<void()> fn);

// Registers the engine's own commands (wait, frames, scene, tap, swipe, key, fix, set-time,
// focus, load, quit, echo, expect-log, dump scene, dump log).
void RegisterEngineScriptCommands();
// One line per object of every loaded scene, in hierarchy order.
void DumpScene(std::ostream& out);

}  // namespace engine
