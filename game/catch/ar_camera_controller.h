#pragma once
// The camera picture behind the encounter's animal: asks for the camera, opens the last camera
// that does not face the player, paints its frames onto a quad, pauses while the picture is
// switched off or a snapshot is shown, and takes snapshots of the screen. Without a camera the
// quad keeps its plain backdrop and one log line says why.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/sched/coroutine.h"
#include "engine/ui/sprite.h"
#include "kits/webcam/frame_source.h"

#include <memory>
#include <string>
#include <vector>

namespace game {

class ARCameraController : public engine::Component {
public:
    static constexpr float kGyroInterval = 0.1f;

    engine::Ref<engine::MeshRenderer> camTexture;
    bool isARType = true;
    std::vector<kits::webcam::CameraDevice> camDevices;
    std::shared_ptr<engine::Texture2D> tempTexture;

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void PlayCamera();
    void PauseCamera();
    void ChangeBG(bool ARType);
    // Shows `photo` with the snapshot on `photoTexture` once this frame is drawn.
    void savePhoto(engine::GameObject* photo, engine::TextureWidget* photoTexture);

    bool hasStream() const { return currentCam_ != nullptr; }
    // Why there is no camera picture ("" while one may come): no device, no permission, a
    // device that failed. The switch shows Off and stays off then.
    const std::string& unavailableReason() const { return unavailableReason_; }
    bool playing() const { return playing_; }
    long framesShown() const { return framesShown_; }
    // The texture the frames are painted into (null until the first frame).
    const std::shared_ptr<engine::Texture2D>& picture() const { return picture_; }
    void VisitFields(engine::FieldVisitor& v) const override;

private:
    engine::Coroutine openCamera();
    engine::Coroutine snapshot(engine::Ref<engine::GameObject> photo, engine::Ref<engine::TextureWidget> widget);
    void unavailable(const std::string& why);
    void paint();
    std::unique_ptr<kits::webcam::FrameSource> backWebCamTexture_;
    kits::webcam::FrameSource* currentCam_ = nullptr;
    void refreshPicture();
    kits::webcam::Frame frame_;
    std::shared_ptr<engine::Texture2D> picture_;
    bool playing_ = false;
    bool reported_ = false;
    std::string unavailableReason_;
    long framesShown_ = 0;
};

}  // namespace game
