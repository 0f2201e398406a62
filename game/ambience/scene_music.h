#pragma once
// Starts a scene's background music through the sound manager when the scene starts.
#include "engine/core/engine.h"

#include <string>

namespace game {

class SceneMusic : public engine::Component {
public:
    std::string clipPath;  // a resource path, e.g. "Sounds/BGM_Map"
    void Start() override;
    void VisitFields(engine::FieldVisitor& v) const override;
};

// Makes the game's sounds on a worker while the loading bar runs, so the first play of a
// music loop does not stall a frame.
class SoundWarmUp : public engine::Component {
public:
    void Start() override;
};

}  // namespace game
