/*
 * Feeds gamepads and motion sensors into Input as two axes and a gyro source. Open() starts the
 * SDL subsystems, after which Handle() must receive the SDL events: they add and remove pads,
 * update stored stick values and deliver sensor samples. The axes are recomputed from all open
 * pads after each relevant change, so no single pad owns them. Close() releases the handles before
 * the subsystems they depend on.
 */
#include "engine/platform/sdl_devices.h"

#include "engine/input/input.h"
#include "engine/input/sensors.h"
#include "engine/log/log.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
float stick(Sint16 raw) {
    // -32768 / 32767 falls just below -1, hence the clamp. A raw 16384 gives about 0.5, which
    // leaves the function as (0.5 - 0.2) / 0.8 = 0.375.
    float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    if (std::abs(v) < SdlDevices::kStickDeadZone) return 0;
    // Rescaled so the axis leaves the dead zone at 0 rather than jumping.
    return (v - std::copysign(SdlDevices::kStickDeadZone, v)) / (1 - SdlDevices::kStickDeadZone);
}
}  // namespace

void SdlDevices::Open() {
    // The result is kept so that Close() quits these subsystems only if they were started here.
    padsReady_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) == 0;
    if (!padsReady_) {
        Log::Infof("No gamepads or sensors ({})", SDL_GetError());
        return;
    }
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        SDL_SensorType t = SDL_SensorGetDeviceType(i);
        if (t != SDL_SENSOR_GYRO && t != SDL_SENSOR_ACCEL) continue;
        if (SDL_Sensor* s = SDL_SensorOpen(i)) {
            sensors_.push_back(s);
            Log::Infof("Motion sensor: {}", SDL_SensorGetName(s));
        }
    }
    // Pads already plugged in arrive as device-added events.
}

void SdlDevices::Close() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
    pads_.clear();
    for (auto* s : sensors_) SDL_SensorClose(s);
    sensors_.clear();
    if (padsReady_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
    padsReady_ = false;
}

void SdlDevices::addPad(int index) {
    if (!SDL_IsGameController(index)) return;
    SDL_GameController* c = SDL_GameControllerOpen(index);
    if (!c) return;
    // A device-added event carries a device index, but later events carry the instance id, so the
    // map is keyed by the id.
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    // A pad already in the map gives back this extra open and keeps its stored stick state.
    if (pads_.count(id)) {
        SDL_GameControllerClose(c);
        return;
    }
    pads_[id].controller = c;
    for (SDL_SensorType t : {SDL_SENSOR_GYRO, SDL_SENSOR_ACCEL})
        if (SDL_GameControllerHasSensor(c, t)) SDL_GameControllerSetSensorEnabled(c, t, SDL_TRUE);
    Log::Infof("Gamepad: {}", SDL_GameControllerName(c));
}

void SdlDevices::updateAxes() {
    // Sticks and d-pads of all pads are summed, then clamped: a stick at 0.5 plus d-pad right
    // makes 1.5, published as 1. With no pads left both axes become 0.
    float x = 0, y = 0;
    for (auto& [id, p] : pads_) {
        SDL_GameController* c = p.controller;
        float dx = p.x, dy = p.y;
        if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) dx -= 1;
        if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) dx += 1;
        if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP)) dy += 1;
        if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) dy -= 1;
        x += dx;
        y += dy;
    }
    Input::SetAxisSource("Horizontal", std::clamp(x, -1.0f, 1.0f));
    Input::SetAxisSource("Vertical", std::clamp(y, -1.0f, 1.0f));
}

void SdlDevices::gyro(const float* r) { Input::gyro().source.rate = {r[0], r[1], r[2]}; }

void SdlDevices::accel(const float* a) {
    // Gravity is the slow part of the acceleration; the rest is the user's.
    constexpr float g = 9.80665f, keep = 0.9f;
    // Converts metres per second squared to multiples of g.
    Vector3 total{a[0] / g, a[1] / g, a[2] / g};
    // A low-pass filter: with gravity at -1 on one axis and a sample of 0, gravity becomes -0.9
    // and userAcceleration 0.9. If the samples stay at 0, both fade towards 0.
    for (int i = 0; i < 3; ++i) gravity_[i] = keep * gravity_[i] + (1 - keep) * total[i];
    auto& src = Input::gyro().source;
    src.gravity = {gravity_[0], gravity_[1], gravity_[2]};
    src.userAcceleration = total - src.gravity;
}

void SdlDevices::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: addPad(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
                SDL_GameControllerClose(it->second.controller);
                pads_.erase(it);
                // Publishes the axes again, or a stick held while its pad was unplugged would stay
                // in effect.
                updateAxes();
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (auto it = pads_.find(e.caxis.which); it != pads_.end()) {
                // SDL's vertical axis grows downward, so Y is negated to make up positive. Other
                // axes leave the switch without a recompute.
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) it->second.x = stick(e.caxis.value);
                else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) it->second.y = -stick(e.caxis.value);
                else break;
                updateAxes();
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // The four d-pad buttons have consecutive values in SDL, so a range test covers them.
            // updateAxes() reads their state itself, so press and release need no separate
            // handling.
            if (e.cbutton.button >= SDL_CONTROLLER_BUTTON_DPAD_UP && e.cbutton.button <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT) updateAxes();
            break;
        case SDL_CONTROLLERSENSORUPDATE:
            if (e.csensor.sensor == SDL_SENSOR_GYRO) gyro(e.csensor.data);
            else if (e.csensor.sensor == SDL_SENSOR_ACCEL) accel(e.csensor.data);
            break;
        // Samples from the sensors opened in Open(), not from those in a pad; the event holds only
        // an id, so the type is looked up.
        case SDL_SENSORUPDATE: {
            SDL_Sensor* s = SDL_SensorFromInstanceID(e.sensor.which);
            if (!s) break;
            if (SDL_SensorGetType(s) == SDL_SENSOR_GYRO) gyro(e.sensor.data);
            else if (SDL_SensorGetType(s) == SDL_SENSOR_ACCEL) accel(e.sensor.data);
            break;
        }
        default: break;
    }
}

}  // namespace engine
