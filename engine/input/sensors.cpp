/*
 * Once per frame, Sensors::Tick turns held keys into compass and gyroscope changes, then lets the
 * gyroscope advance and sample itself. The gyroscope has two sides: keys and the script write to
 * source, and the getters read a copy that is refreshed at the update interval. The compass has no
 * such copy, so a new heading shows at once. Register sets up the stage that runs the tick and the
 * script commands that feed both sensors.
 */
#include "engine/input/sensors.h"

#include "engine/core/engine.h"
#include "engine/core/services.h"
#include "engine/input/cursor.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/script/number_range.h"
#include "engine/script/script_driver.h"
#include "engine/time/time.h"

#include <fmt/format.h>

#include <cmath>

namespace engine {
namespace {
Gyroscope gyroscope;
Compass compassSensor;
bool keyShake = false;  // the keys set the user acceleration, so they also clear it

Result<float> parseFloat(const std::string& s, const NumberRange<double>& range) {
    auto r = ParseNumber(s, range);
    if (!r) return Result<>::Fail(r.message());
    return static_cast<float>(*r);
}
}  // namespace

// Only the change from off to on forgets the last sample time; enabling it again while on does not
// force an early reading.
void Gyroscope::setEnabled(bool on) {
    if (on && !enabled_) lastSample_ = -1e9;  // the first reading is at once
    enabled_ = on;
}

// Runs while disabled too, so the attitude keeps following the rate; the getters alone apply the
// enabled flag.
void Gyroscope::Tick(double now, float deltaTime) {
    // The attitude follows the rotation rate (a device without its own fusion).
    Vector3 turn = source.rate * deltaTime;
    // Rate times time is a rotation vector: its length is the angle and its direction the axis. A
    // rate of 2 about z for 0.1 seconds gives 0.2 radians about z. Without the check below, a zero
    // turn would divide by zero; the normalize keeps rounding errors from building up.
    float angle = glm::length(turn);
    if (angle > 0) source.attitude = glm::normalize(source.attitude * glm::angleAxis(angle, turn / angle));
    // The default 1.0f / 60 is slightly above the double 1.0 / 60, so without the slack a frame of
    // exactly that length would miss its sample.
    if (now - lastSample_ + 1e-6 >= updateInterval_) {  // tolerant of float intervals
        shown_ = source;
        lastSample_ = now;
    }
}

void Gyroscope::Reset() { *this = Gyroscope{}; }

// The sum is wrapped again because it can pass a full turn: 350 with a declination of 15 reads 5.
float Compass::trueHeading() const { return enabled_ ? Mathf::Repeat(magnetic_ + declination, 360) : 0; }
void Compass::SetHeading(float degrees, float accuracy) {
    magnetic_ = Mathf::Repeat(degrees, 360);
    accuracy_ = accuracy;
}
void Compass::Turn(float degrees) { magnetic_ = Mathf::Repeat(magnetic_ + degrees, 360); }
void Compass::Reset() { *this = Compass{}; }

Gyroscope& Sensors::gyro() { return gyroscope; }
Compass& Sensors::compass() { return compassSensor; }
Gyroscope& Input::gyro() { return gyroscope; }
Compass& Input::compass() { return compassSensor; }

void Sensors::Tick() {
    float dt = Time::unscaledDeltaTime();
    // Home and End together cancel out. One of them held for a 0.1 second frame turns the compass
    // by 9 degrees.
    float turn = 0;
    if (Input::GetKey(KeyCode::Home)) turn -= 1;
    if (Input::GetKey(KeyCode::End)) turn += 1;
    if (turn != 0) compassSensor.Turn(turn * kKeyTurnDegreesPerSecond * dt);
    float shake = 0;
    if (Input::GetKey(KeyCode::PageUp)) shake += kKeyShakeG;
    if (Input::GetKey(KeyCode::PageDown)) shake -= kKeyShakeG;
    // After the keys are released this runs once more to write 0, then leaves the value alone, so
    // an acceleration set by the script is not overwritten while the keys are idle.
    if (shake != 0 || keyShake) {
        gyroscope.source.userAcceleration.y = shake;
        keyShake = shake != 0;
    }
    gyroscope.Tick(Time::unscaledTimeAsDouble(), dt);
}

void Sensors::Register() {
    // When the service is not added, as on a repeated call, this returns before the commands are
    // registered again.
    if (!Services::Add({"sensors", [] {
            gyroscope.Reset();
            compassSensor.Reset();
            Cursor::Reset();
            keyShake = false;
            Engine::Get().AddStage(Stage::Input, [] { Tick(); });
        }}))
        return;
    ScriptDriver::RegisterCommand(
        "gyro", "gyro rate|accel|gravity|attitude X Y Z",
        [](const Args& a) -> StepResult {
            float v[3];
            if (a.size() != 4)
                return Result<>::Fail(
                    "gyro takes rate (rad/s), accel (g), gravity (g) or attitude (Euler degrees), then X Y Z");
            for (size_t i = 0; i < 3; ++i) {
                auto n = parseFloat(a[i + 1], ranges::kSensorValue);
                if (!n) return Result<>::Fail(n.message());
                v[i] = *n;
            }
            Vector3 x{v[0], v[1], v[2]};
            const std::string what = a[0];
            // The steps capture the parsed values by copy because they outlive this call's locals.
            // They change source, so the getters show the new value after the next sample.
            if (what == "rate") return OnceStep([x] { gyroscope.source.rate = x; });
            if (what == "accel") return OnceStep([x] { gyroscope.source.userAcceleration = x; });
            if (what == "gravity") return OnceStep([x] { gyroscope.source.gravity = x; });
            if (what == "attitude") return OnceStep([x] { gyroscope.source.attitude = Quat::Euler(x); });
            return Result<>::Fail(fmt::format("gyro: unknown reading '{}' (rate, accel, gravity or attitude)", what));
        });
    ScriptDriver::RegisterCommand("heading", "heading DEGREES [ACCURACY]", [](const Args& a) -> StepResult {
        if (a.empty() || a.size() > 2)
            return Result<>::Fail("heading takes the magnetic heading in degrees and an optional accuracy in degrees");
        auto deg = parseFloat(a[0], ranges::kDegrees);
        if (!deg) return Result<>::Fail(deg.message());
        // Without a second argument the accuracy is 5 degrees, the same default as SetHeading.
        auto acc = a.size() == 2 ? parseFloat(a[1], ranges::kAccuracyDegrees) : Result<float>(5.0f);
        if (!acc) return Result<>::Fail(acc.message());
        return OnceStep([deg = *deg, acc = *acc] { compassSensor.SetHeading(deg, acc); });
    });
}

}  // namespace engine
