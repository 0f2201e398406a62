/*
 * Script commands for waiting, input, scenes, location, time, focus and the log, plus two dumps of
 * state. A command's handler turns its words into either an error message or a ScriptStep, so a
 * bad argument is reported before the step exists, and the real work waits until the step runs. A
 * step is called once per frame: Wait asks for another call, Done ends it, and Fail follows a
 * message given to the run. Time is therefore counted in calls, at Runtime::kTicksPerSecond to the
 * second. Input steps only enqueue events, and the frame's input stage picks them up.
 */
#include "engine/host/application.h"
#include "engine/app/runtime.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/location/location.h"
#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/script/field_writer.h"
#include "engine/script/number_range.h"
#include "engine/script/script_driver.h"
#include "engine/time/wall_clock.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <ostream>

namespace engine {
namespace {
using Status = ScriptStep::Status;

// A word that reads as a number at all (even one out of range), as opposed to text.
bool numeric(const std::string& s) {
    double v;
    // from_chars stops at the first character it can't use, so "5s" leaves the pointer short of
    // the end and counts as text. "1e999" is consumed whole and reports out of range, not invalid,
    // so it still counts as a number and the caller's range check can refuse it.
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && r.ptr == s.data() + s.size() && r.ec != std::errc::invalid_argument;
}
// Rounds to the nearest frame: 0.5 s gives 30, while 0.005 s is 0.3 of a frame and gives 0.
// Callers that need at least one frame must raise the result themselves.
long framesFor(double seconds) { return std::lround(seconds * Runtime::kTicksPerSecond); }

class WaitFrames : public ScriptStep {
public:
    explicit WaitFrames(long frames) : left_(frames) {}
    Status Step(ScriptRun&) override {
        // Tested before counting down, so N frames give N Waits and Done on call N + 1. A count of
        // 0 is done on the first call and costs no frame.
        if (left_ <= 0) return Status::Done;
        --left_;
        return Status::Wait;
    }

private:
    long left_;
};

// Waits until `done` holds, failing with `describe()` after the time-out.
class WaitFor : public ScriptStep {
public:
    // The description is a function, not a string, so that the message shows the state at the
    // moment of the time-out rather than when the line was parsed.
    WaitFor(std::function<bool(ScriptRun&)> done, std::function<std::string()> describe, double timeout)
        : done_(std::move(done)), describe_(std::move(describe)), left_(framesFor(timeout)) {}
    Status Step(ScriptRun& run) override {
        // The condition comes before the time-out, so even a time-out of 0 gets one check, and a
        // condition that turns true on the last call still succeeds.
        if (done_(run)) return Status::Done;
        // With 10 s, left_ starts at 600: 600 calls return Wait and the 601st fails.
        if (left_-- <= 0) {
            run.fail(describe_());
            return Status::Fail;
        }
        return Status::Wait;
    }

private:
    std::function<bool(ScriptRun&)> done_;
    std::function<std::string()> describe_;
    long left_;
};

// Screen pixels from the top left (as a screenshot shows) into input pixels (bottom left, y up),
// in the window as it is when the step runs: a script is read before the window has its size.
Vector2 toInput(Vector2 topLeft) { return {topLeft.x, static_cast<float>(Screen::height()) - topLeft.y}; }

class Swipe : public ScriptStep {
public:
    // From and to in pixels from the top left; frames = 0: a tap (press, then release on the next frame).
    Swipe(Vector2 from, Vector2 to, long frames) : fromTopLeft_(from), toTopLeft_(to), frames_(frames) {}
    // The first call presses, calls numbered 1 to frames_ move, and the one after that releases.
    // With frames_ = 0 the second call goes straight to the release, so the division by frames_ is
    // not reached.
    Status Step(ScriptRun&) override {
        using T = InputEvent::Type;
        if (frame_ == 0) {
            // Converted once and kept, so a window resized during the swipe does not bend its
            // path. In a window 960 high, y = 100 from the top becomes 860.
            from_ = toInput(fromTopLeft_);
            to_ = toInput(toTopLeft_);
            Input::Enqueue({T::MouseMove, 0, from_});
            Input::Enqueue({T::MouseDown, 0, from_});
        } else if (frame_ <= frames_) {
            // Runs from 1 / frames_ up to exactly 1: with 30 frames, call 15 is halfway and call
            // 30 is on the end point, one frame before the release.
            float t = static_cast<float>(frame_) / static_cast<float>(frames_);
            Input::Enqueue({T::MouseMove, 0, from_ + (to_ - from_) * t});
        } else {
            Input::Enqueue({T::MouseUp, 0, to_});
            return Status::Done;
        }
        ++frame_;
        return Status::Wait;
    }

private:
    Vector2 fromTopLeft_, toTopLeft_;
    Vector2 from_{0, 0}, to_{0, 0};
    long frames_;
    long frame_ = 0;
};

class KeyPress : public ScriptStep {
public:
    // At least one frame, so that key down and key up are enqueued by different calls and the key
    // is held across a frame.
    KeyPress(KeyCode key, long frames) : key_(key), frames_(std::max(1L, frames)) {}
    Status Step(ScriptRun&) override {
        if (frame_ == 0) Input::Enqueue({InputEvent::Type::KeyDown, 0, {}, key_});
        // A hold of 30 frames sends the key down on the first call and up on the 31st. If the step
        // is dropped before that, no key up is sent.
        if (frame_ >= frames_) {
            Input::Enqueue({InputEvent::Type::KeyUp, 0, {}, key_});
            return Status::Done;
        }
        ++frame_;
        return Status::Wait;
    }

private:
    KeyCode key_;
    long frames_;
    long frame_ = 0;
};

class Print : public ScriptStep {
public:
    explicit Print(std::string text) : text_(std::move(text)) {}
    Status Step(ScriptRun& run) override {
        run.out() << text_ << "\n";
        return Status::Done;
    }

private:
    std::string text_;
};

std::string joinWords(const Args& a) {
    std::string t;
    // The separator depends on the text so far, not on the word's position, so an empty first word
    // adds no leading space. No words at all give an empty string.
    for (auto& w : a) t += (t.empty() ? "" : " ") + w;
    return t;
}

StepResult bad(std::string why) { return Result<>::Fail(std::move(why)); }
}  // namespace

// Wraps an action that needs no waiting: it runs when the script reaches the step, not when the
// line is parsed, and the step is done in that same call. Whatever the function captures must stay
// valid until then, which is why the commands below capture by value.
std::unique_ptr<ScriptStep> OnceStep(std::function<void()> fn) {
    class Once : public ScriptStep {
    public:
        explicit Once(std::function<void()> f) : fn_(std::move(f)) {}
        Status Step(ScriptRun&) override {
            fn_();
            return Status::Done;
        }

    private:
        std::function<void()> fn_;
    };
    return std::make_unique<Once>(std::move(fn));
}

void DumpScene(std::ostream& out) {
    for (Scene* scene : Engine::Get().loadedScenes()) {
        out << "scene " << scene->name() << "\n";
        scene->ForEachObject([&](GameObject* o) {
            out << o->path() << " | " << o->tag() << " | " << (o->activeInHierarchy() ? "active" : "inactive")
                << " | " << FormatVector(o->transform()->position(), 2);
            for (auto& c : o->components()) {
                // The transform is left out of the component list because its position is already
                // the fourth column of the line.
                if (c.get() == o->transform()) continue;
                FieldWriter w;
                WriteFields(*c, w);
                out << " | " << c->TypeName();
                // A component that writes no fields is still listed, by its type name alone.
                if (!w.text().empty()) out << " " << w.text();
            }
            out << "\n";
        });
    }
}

void RegisterEngineScriptCommands() {
    ScriptDriver::RegisterCommand("wait", "wait SECONDS", [](const Args& a) -> StepResult {
        if (a.size() != 1) return bad("wait takes a number of seconds");
        auto s = ParseNumber(a[0], ranges::kScriptSeconds);
        if (!s) return bad(s.message());
        return std::make_unique<WaitFrames>(framesFor(*s));
    });
    ScriptDriver::RegisterCommand("frames", "frames N", [](const Args& a) -> StepResult {
        if (a.size() != 1) return bad("frames takes a whole number of frames");
        auto n = ParseNumber(a[0], ranges::kScriptFrames);
        if (!n) return bad(n.message());
        return std::make_unique<WaitFrames>(static_cast<long>(*n));
    });
    ScriptDriver::RegisterCommand("scene", "scene NAME [TIMEOUT]", [](const Args& a) -> StepResult {
        if (a.empty() || a.size() > 2) return bad("scene takes a scene name and an optional time-out in seconds");
        // Both branches yield a Result<double>, so the default of 10 s passes through the same
        // check as a time-out that was typed in.
        auto timeout = a.size() == 2 ? ParseNumber(a[1], ranges::kScriptSeconds) : Result<double>(10.0);
        if (!timeout) return bad(timeout.message());
        // Copied out because the step outlives this call, and `a` is only a reference to the
        // caller's words.
        std::string name = a[0];
        return std::make_unique<WaitFor>(
            [name](ScriptRun&) {
                if (SceneManager::GetActiveScene()->name() != name) return false;
                // The steps it builds after its activation too: a script finds the whole scene.
                SceneManager::FinishBuild();
                return true;
            },
            [name, timeout = *timeout] {
                return fmt::format("waited {} s for scene '{}'; the active scene is '{}'", timeout, name,
                                   SceneManager::GetActiveScene()->name());
            },
            *timeout);
    });
    ScriptDriver::RegisterCommand("load", "load NAME", [](const Args& a) -> StepResult {
        if (a.size() != 1) return bad("load takes a scene name");
        std::string name = a[0];
        return OnceStep([name] { SceneManager::LoadScene(name); });
    });
    ScriptDriver::RegisterCommand("tap", "tap X Y", [](const Args& a) -> StepResult {
        if (a.size() != 2) return bad("tap takes X Y in pixels");
        auto x = ParseNumber(a[0], ranges::kScreenPixels);
        if (!x) return bad(x.message());
        auto y = ParseNumber(a[1], ranges::kScreenPixels);
        if (!y) return bad(y.message());
        const Vector2 p{static_cast<float>(*x), static_cast<float>(*y)};
        // A tap is a swipe of 0 frames with both ends on one point: move and press on the first
        // call, release on the next.
        return std::make_unique<Swipe>(p, p, 0);
    });
    ScriptDriver::RegisterCommand("swipe", "swipe X1 Y1 X2 Y2 SECONDS", [](const Args& a) -> StepResult {
        double v[5];
        if (a.size() != 5) return bad("swipe takes X1 Y1 X2 Y2 SECONDS");
        for (size_t i = 0; i < 5; ++i) {
            // The first four words are coordinates and the fifth is the duration, so each gets its
            // own range.
            auto n = ParseNumber(a[i], i < 4 ? ranges::kScreenPixels : ranges::kScriptSeconds);
            if (!n) return bad(n.message());
            v[i] = *n;
        }
        if (v[4] <= 0) return bad("a swipe lasts more than 0 seconds");
        auto at = [&v](int i) { return Vector2{static_cast<float>(v[i]), static_cast<float>(v[i + 1])}; };
        // at(0) reads v[0] and v[1], at(2) reads v[2] and v[3]. A short duration such as 0.005 s
        // rounds to 0 frames, which Swipe would treat as a tap without any moves in between, hence
        // the minimum of 1.
        return std::make_unique<Swipe>(at(0), at(2), std::max(1L, framesFor(v[4])));
    });
    ScriptDriver::RegisterCommand("key", "key NAME [SECONDS]", [](const Args& a) -> StepResult {
        if (a.empty() || a.size() > 2) return bad("key takes a key name and an optional hold time in seconds");
        // Without a hold time the 0 s becomes 0 frames, which KeyPress raises to 1.
        auto s = a.size() == 2 ? ParseNumber(a[1], ranges::kScriptSeconds) : Result<double>(0.0);
        if (!s) return bad(s.message());
        KeyCode k = KeyFromName(a[0]);
        if (k == KeyCode::None) return bad(fmt::format("unknown key '{}'", a[0]));
        return std::make_unique<KeyPress>(k, framesFor(*s));
    });
    ScriptDriver::RegisterCommand("fix", "fix LAT LON [ACCURACY_M]", [](const Args& a) -> StepResult {
        if (a.size() < 2 || a.size() > 3)
            return bad("fix takes a latitude, a longitude and an optional accuracy in metres");
        auto lat = ParseNumber(a[0], ranges::kLatitude);
        if (!lat) return bad(lat.message());
        auto lon = ParseNumber(a[1], ranges::kLongitude);
        if (!lon) return bad(lon.message());
        auto acc = a.size() == 3 ? ParseNumber(a[2], ranges::kAccuracyMetres) : Result<double>(5.0);
        if (!acc) return bad(acc.message());
        return OnceStep([lat = *lat, lon = *lon, acc = *acc] {
            // The time stamp is read when the step runs, so the fix carries the clock's time at
            // that point in the script, including the effect of an earlier set-time.
            LocationService::Post({lat, lon, static_cast<float>(acc), WallClock::NowEpoch()});
        });
    });
    ScriptDriver::RegisterCommand("set-time", "set-time EPOCH", [](const Args& a) -> StepResult {
        if (a.size() != 1) return bad("set-time takes epoch seconds");
        auto t = ParseNumber(a[0], ranges::kEpochSeconds);
        if (!t) return bad(t.message());
        return OnceStep([t = *t] { WallClock::Set(t); });
    });
    ScriptDriver::RegisterCommand("focus", "focus on|off", [](const Args& a) -> StepResult {
        if (a.size() != 1 || (a[0] != "on" && a[0] != "off")) return bad("focus takes on or off");
        bool on = a[0] == "on";
        return OnceStep([on] {
            // The flag is set before the messages go out. Pause is the opposite of focus: "focus
            // off" sends focus false, then pause true.
            Application::setFocused(on);
            Engine::Get().SendApplicationFocus(on);
            Engine::Get().SendApplicationPause(!on);
        });
    });
    ScriptDriver::RegisterCommand("echo", "echo TEXT", [](const Args& a) -> StepResult {
        return std::make_unique<Print>(joinWords(a));
    });
    ScriptDriver::RegisterCommand("expect-log", "expect-log TEXT [TIMEOUT]", [](const Args& a) -> StepResult {
        if (a.empty()) return bad("expect-log takes a text (quoted if it has spaces) and an optional time-out");
        // TEXT [TIMEOUT]: a second word that reads as a number is the time-out (and must be in
        // range); other unquoted words all belong to the text.
        double timeout = 5;
        std::string text = joinWords(a);
        // "expect-log score 12" waits up to 12 s for "score", but "expect-log loaded scene 5" has
        // three words, so the 5 stays in the text and the time-out remains 5 s.
        if (a.size() == 2 && numeric(a[1])) {
            auto t = ParseNumber(a[1], ranges::kScriptSeconds);
            if (!t) return bad(t.message());
            timeout = *t;
            text = a[0];
        }
        return std::make_unique<WaitFor>(
            [text](ScriptRun& run) {
                auto entries = Log::EntriesSince(run.logCursor);
                for (size_t i = 0; i < entries.size(); ++i)
                    if (entries[i].text.find(text) != std::string::npos) {
                        // Moves past the matching line only, so the next expect-log needs a later
                        // one: a match at index 2 takes the cursor from 40 to 43. Without a match
                        // the cursor stays put and the same lines are searched again on the next
                        // call.
                        run.logCursor += i + 1;
                        return true;
                    }
                return false;
            },
            [text, timeout] {
                // Looks at the whole log, not just the part after the cursor, so the line shown
                // may be one that an earlier expect-log already matched.
                auto entries = Log::Entries();
                std::string last = entries.empty() ? "(nothing)" : "'" + entries.back().text + "'";
                return fmt::format("waited {} s for a log line with '{}'; the last line was {}", timeout, text, last);
            },
            timeout);
    });
    ScriptDriver::RegisterCommand("quit", "quit", [](const Args& a) -> StepResult {
        if (!a.empty()) return bad("quit takes nothing");
        return OnceStep([] { Application::Quit(); });
    });
    ScriptDriver::RegisterDump("scene", [](std::ostream& out) { DumpScene(out); });
    ScriptDriver::RegisterDump("log", [](std::ostream& out) {
        for (auto& entry : Log::Entries())
            out << "[" << Log::LevelName(entry.level) << "] " << Log::Printable(entry.text) << "\n";
    });
}

}  // namespace engine
