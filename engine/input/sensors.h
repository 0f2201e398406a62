#pragma once
// Motion sensors as a phone has them. Readings come from a device sensor when the platform has
// one (SDL sensors, gamepads), otherwise from keys (Home/End turn the compass, Page Up/Down
// shake the phone along y) or the script (`gyro`, `heading`). A disabled sensor reads zero, and
// readings refresh no faster than the update interval.
#include "engine/math/types.h"

namespace engine {

class Gyroscope {
public:
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    float updateInterval() const { return updateInterval_; }
    void setUpdateInterval(float seconds) { updateInterval_ = seconds < 0 ? 0 : seconds; }
    Quaternion attitude() const { return enabled_ ? shown_.attitude : Quaternion{1, 0, 0, 0}; }
    Vector3 rotationRate() const { return enabled_ ? shown_.rate : Vector3{0, 0, 0}; }
    Vector3 rotationRateUnbiased() const { return enabled_ ? shown_.rate - shown_.bias : Vector3{0, 0, 0}; }
    Vector3 gravity() const { return enabled_ ? shown_.gravity : Vector3{0, 0, 0}; }
    Vector3 userAcceleration() const { return enabled_ ? shown_.userAcceleration : Vector3{0, 0, 0}; }

    struct Reading {
        Quaternion attitude{1, 0, 0, 0};
        Vector3 rate{0, 0, 0};      // radians per second about x, y, z
        Vector3 bias{0, 0, 0};
        Vector3 gravity{0, -1, 0};  // in g
        Vector3 userAcceleration{0, 0, 0};
    };
    // The source side: what the device (or keys, or the script) reports now.
    Reading source;

    void Tick(double now, float deltaTime);
    void Reset();

private:
    bool enabled_ = false;
    float updateInterval_ = 1.0f / 60;
    Reading shown_;
    double lastSample_ = -1e9;
};

class Compass {
public:
    bool enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    float magneticHeading() const { return enabled_ ? magnetic_ : 0; }
    float trueHeading() const;
    float headingAccuracy() const { return enabled_ ? accuracy_ : -1; }
    // Degrees east of the magnetic north the true north lies (0 unless set).
    float declination = 0;

    void SetHeading(float degrees, float accuracy = 5);
    void Turn(float degrees);
    void Reset();

private:
    bool enabled_ = false;
    float magnetic_ = 0;
    float accuracy_ = 5;
};

class Sensors {
public:
    static Gyroscope& gyro();
    static Compass& compass();
    // Key driving and sampling, once per frame (installed as an input stage).
    static void Tick();
    // Adds the sensors service and the `gyro` / `heading` script commands (once).
    static void Register();
    static constexpr float kKeyTurnDegreesPerSecond = 90;
    static constexpr float kKeyShakeG = 0.5f;
};

}  // namespace engine
