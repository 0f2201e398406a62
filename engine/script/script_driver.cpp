/*
 * Turns script text into a list of ready-made steps and runs them frame by frame. Registration
 * fills a shared catalogue of commands and dumpers; parse() splits each line with Tokenize and has
 * the command's factory build the step, so commands must be registered before a script is loaded.
 * BeforeFrame then works through the steps from `next_`, which marks the place between frames.
 * Failure, quitting and a normal finish all leave `next_` at the end of the list.
 */
#include "engine/script/script_driver.h"

#include "engine/core/services.h"
#include "engine/core/engine.h"
#include "engine/files/files.h"
#include "engine/log/log.h"

#include <fmt/format.h>

#include <sstream>

namespace engine {
namespace {
struct Command {
    std::string usage;
    StepFactory factory;
};
// Both maps are sorted by name, which gives Usage() and the list of known dumps their order.
struct Catalogue {
    std::map<std::string, Command> commands;
    std::map<std::string, std::function<void(std::ostream&)>> dumpers;
};
std::map<std::string, Command>& commands() { return Services::Get<Catalogue>().commands; }
std::map<std::string, std::function<void(std::ostream&)>>& dumpers() { return Services::Get<Catalogue>().dumpers; }

class DumpStep : public ScriptStep {
public:
    explicit DumpStep(std::function<void(std::ostream&)> fn) : fn_(std::move(fn)) {}
    Status Step(ScriptRun& run) override {
        fn_(run.out());
        // Flushed at once, so the dump is handed on before later steps run.
        run.out().flush();
        return Status::Done;
    }

private:
    std::function<void(std::ostream&)> fn_;
};
}  // namespace

void ScriptDriver::RegisterCommand(const std::string& name, const std::string& usage, StepFactory factory) {
    // Registering a name again replaces its entry; steps already built from the old factory stay
    // as they are.
    commands()[name] = {usage, std::move(factory)};
}

void ScriptDriver::RegisterDump(const std::string& name, std::function<void(std::ostream&)> dumper) {
    dumpers()[name] = std::move(dumper);
    // Repeated for each dumper with the same effect. The factory looks the name up when a line is
    // parsed, so it also finds dumpers registered after this call.
    RegisterCommand("dump", "dump WHAT", [](const Args& a) -> StepResult {
        if (a.size() != 1) return Result<>::Fail("dump takes one word: what to dump");
        auto it = dumpers().find(a[0]);
        if (it == dumpers().end()) {
            std::string known;
            for (auto& [n, f] : dumpers()) known += (known.empty() ? "" : ", ") + n;
            return Result<>::Fail(fmt::format("unknown dump '{}' (known: {})", a[0], known));
        }
        // The step gets its own copy of the dumper, so replacing the entry later does not affect a
        // parsed script.
        return std::make_unique<DumpStep>(it->second);
    });
}

bool ScriptDriver::HasCommand(const std::string& name) { return commands().count(name) > 0; }

std::string ScriptDriver::Usage() {
    std::string out;
    // "dump" is left out here because the second loop gives every dumper a line of its own.
    for (auto& [name, c] : commands())
        if (name != "dump") out += "  " + c.usage + "\n";
    for (auto& [name, d] : dumpers()) out += "  dump " + name + "\n";
    return out;
}

// Quotes may open in the middle of a word and do not end it: `echo "a b"c # x` gives the two words
// `echo` and `a bc`.
Result<Args> ScriptDriver::Tokenize(const std::string& line) {
    Args words;
    std::string cur;
    bool inWord = false, quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) cur += line[++i];
            else if (c == '"') quoted = false;
            else cur += c;
        } else if (c == '"') {
            // Marking the word as begun here lets "" produce an empty argument.
            quoted = inWord = true;
        } else if (c == '#' && !inWord) {
            // Nothing is lost by stopping, as the word before was already stored; in `a#b` the #
            // belongs to the word.
            break;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (inWord) words.push_back(std::move(cur));
            // A moved-from string has unspecified contents, so it is emptied before the next word.
            cur.clear();
            inWord = false;
        } else {
            cur += c;
            inWord = true;
        }
    }
    // A quote cannot run on to the next line, since parse() passes in one line at a time.
    if (quoted) return Result<>::Fail("unclosed quote");
    if (inWord) words.push_back(std::move(cur));
    return words;
}

Result<> ScriptDriver::Load(const std::string& path) {
    auto text = ReadWholeFile(path, static_cast<uint64_t>(kMaxScriptBytes), "script");
    if (!text) return Result<>::Fail(text.message());
    return LoadText(*text, path);
}

Result<> ScriptDriver::LoadText(const std::string& text, const std::string& fileName) {
    auto parsed = parse(text, fileName);
    // A message quotes script words: it must not carry the script's control characters along.
    if (!parsed) return Result<>::Fail(Log::Printable(parsed.message()));
    return parsed;
}

Result<> ScriptDriver::parse(const std::string& text, const std::string& fileName) {
    file_ = fileName;
    lines_.clear();
    next_ = 0;
    failed_ = false;
    // Dropping the old run gives the new script a fresh `logCursor` and lets the next BeforeFrame
    // choose the output stream.
    run_.reset();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number in a message matches the file.
        ++number;
        auto words = Tokenize(line);
        if (!words) return Result<>::Fail(fmt::format("{}:{}: {}", fileName, number, words.message()));
        if (words->empty()) continue;
        auto it = commands().find(words->front());
        if (it == commands().end())
            return Result<>::Fail(fmt::format("{}:{}: unknown command '{}'", fileName, number, words->front()));
        // The factory gets only the arguments: for `dump log` that is the single word `log`.
        Args args(words->begin() + 1, words->end());
        auto step = it->second.factory(args);
        // A command that built no step is a bad line too, not a crash when the line runs.
        if (!step || !*step)
            return Result<>::Fail(fmt::format("{}:{}: {} (usage: {})", fileName, number, step.message(), it->second.usage));
        lines_.push_back({number, line, std::move(step).value()});
    }
    return {};
}

bool ScriptDriver::BeforeFrame(std::ostream& out) {
    // The stream is bound on the first call and kept by reference: it must outlive the run, and
    // `out` is ignored on later calls.
    if (!run_) run_ = std::make_unique<ScriptRun>(out);
    while (next_ < lines_.size()) {
        auto status = lines_[next_].step->Step(*run_);
        // `next_` stays put, so the same step is called again before the next frame.
        if (status == ScriptStep::Status::Wait) return true;
        if (status == ScriptStep::Status::Fail) {
            failed_ = true;
            failureText_ = Log::Printable(fmt::format("{}:{}: {}", file_, lines_[next_].number, run_->failure()));
            // Moving to the end makes later calls return false without running the failed step
            // again.
            next_ = lines_.size();
            return false;
        }
        ++next_;
        // Checked after each finished step, so commands behind a quit do not run even in the same
        // frame; `failed_` stays false.
        if (Engine::Get().quitRequested()) {
            next_ = lines_.size();
            return false;
        }
    }
    return false;
}

}  // namespace engine
