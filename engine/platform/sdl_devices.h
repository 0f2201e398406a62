#pragma once
// Gamepads (left stick and d-pad drive "Horizontal" / "Vertical") and motion sensors (a
// device's own, or a gamepad's gyroscope and accelerometer) through SDL.
#include <SDL.h>

#include <map>
#include <vector>

namespace engine {

class SdlDevices {
public:
    void Open();
    void Close();
    // Handles device events; ignores the rest.
    void Handle(const SDL_Event& e);

    static constexpr float kStickDeadZone = 0.2f;

private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        float x = 0, y = 0;
    };
    void addPad(int deviceIndex);
    void updateAxes();
    void gyro(const float* rate);
    void accel(const float* metresPerSecond2);

    bool padsReady_ = false;
    std::map<SDL_JoystickID, Pad> pads_;
    std::vector<SDL_Sensor*> sensors_;
    float gravity_[3] = {0, -1, 0};
};

}  // namespace engine
