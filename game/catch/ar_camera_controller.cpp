/*
 * Carries frames from the webcam backend to a texture on the quad. openCamera waits for the
 * permission, picks a device and creates the stream; PlayCamera opens it, and from then on Update
 * paints the newest frame and keeps the texture bound to the quad's material. Failures go through
 * unavailable, which hides the quad for good. Whether the quad shows depends on isARType, picture_
 * and reported_, so a change to one of them is followed by refreshPicture.
 */
#include "game/catch/ar_camera_controller.h"

#include "engine/app/permissions.h"
#include "engine/core/fields.h"
#include "engine/host/application.h"
#include "engine/input/input.h"
#include "engine/input/sensors.h"
#include "engine/log/log.h"
#include "engine/render/material.h"

#include <algorithm>

namespace game {
using kits::webcam::Webcam;

void ARCameraController::Start() {
    StartCoroutine(openCamera());
    engine::Input::gyro().setEnabled(true);
    engine::Input::gyro().setUpdateInterval(kGyroInterval);
    refreshPicture();
}

// The picture quad shows only while the picture is on and a frame has come; otherwise the
// camera's plain background is seen.
void ARCameraController::refreshPicture() {
    if (camTexture) camTexture->gameObject()->SetActive(isARType && picture_ && !reported_);
}

engine::Coroutine ARCameraController::openCamera() {
    // A desktop grants the camera only when there is one to grant, and asks nothing without one.
    camDevices = Webcam::Backend().Devices();
    engine::Permission::SetCameraAvailable(!camDevices.empty());
    if (camDevices.empty()) {
        unavailable("no camera device");
        co_return;
    }
    engine::Permission::RequestUserPermission(engine::Permission::Camera);
    // The answer arrives in a later frame: the request counts as open for as long as it stands in
    // the pending list.
    auto waiting = [] {
        auto pending = engine::Permission::PendingRequests();
        return std::find(pending.begin(), pending.end(), engine::Permission::Camera) != pending.end();
    };
    while (waiting()) co_await engine::NextFrame{};
    if (!engine::Permission::HasUserAuthorizedPermission(engine::Permission::Camera)) {
        unavailable("the camera permission was not given");
        co_return;
    }
    camDevices = Webcam::Backend().Devices();  // as they are once the answer is in
    // Points into camDevices, so that list must not be reassigned before Create has used the
    // device.
    const kits::webcam::CameraDevice* back = nullptr;
    for (auto& d : camDevices)
        if (!d.isFrontFacing) back = &d;  // the last one in the list wins
    if (!back) {
        unavailable("no camera device");
        co_return;
    }
    backWebCamTexture_ = Webcam::Backend().Create(*back);
    currentCam_ = backWebCamTexture_.get();
    // The picture may have been switched off during the wait; the stream then stays unopened until
    // ChangeBG(true) plays it.
    if (isARType) PlayCamera();
}

void ARCameraController::unavailable(const std::string& why) {
    // The first reason sticks and is logged once; reported_ is not reset, so later failures change
    // nothing.
    if (reported_) return;
    reported_ = true;
    unavailableReason_ = why;
    refreshPicture();
    engine::Log::Infof("Camera picture off, plain background: {}", why);
}

void ARCameraController::PlayCamera() {
    if (!currentCam_ || playing_) return;
    if (!currentCam_->isOpen()) {
        if (auto opened = currentCam_->Open(); !opened) {
            unavailable(opened.message());
            return;
        }
    }
    playing_ = true;
}

// Only the painting stops. The stream is not closed here, so PlayCamera can resume without opening
// it again.
void ARCameraController::PauseCamera() { playing_ = false; }

void ARCameraController::ChangeBG(bool ARType) {
    isARType = ARType;
    if (ARType) PlayCamera();
    else PauseCamera();
    refreshPicture();
}

void ARCameraController::Update() {
    if (!isARType || !camTexture || !currentCam_) return;
    if (playing_) paint();
    if (picture_) {
        if (auto m = camTexture->material(); m && m->mainTexture != picture_) m->mainTexture = picture_;
    }
}

// Newest frame into the quad's texture; frames that came while paused are dropped.
void ARCameraController::paint() {
    if (std::string error = currentCam_->streamError(); !error.empty()) {
        playing_ = false;
        unavailable(error);
        return;
    }
    // Without a new, non-empty frame the last picture stays on the quad.
    if (!currentCam_->TakeLatest(frame_) || frame_.width <= 0 || frame_.height <= 0) return;
    if (!picture_) {
        picture_ = engine::Texture2D::Create(frame_.width, frame_.height, engine::TextureFormat::RGB24);
        refreshPicture();
    }
    if (picture_->width() != frame_.width || picture_->height() != frame_.height)
        picture_->Resize(frame_.width, frame_.height);
    auto& px = picture_->pixelsMutable();
    const size_t w = static_cast<size_t>(frame_.width), h = static_cast<size_t>(frame_.height);
    for (size_t y = 0; y < h; ++y) {
        // The texture's rows run bottom first, so the frame is flipped: with h = 480, row y = 0 is
        // read from camera row 479. Pixels also grow from three bytes to four: x = 2 goes from
        // bytes 6-8 to bytes 8-10, and byte 11 is the opaque alpha.
        const uint8_t* src = &frame_.rgb[(h - 1 - y) * w * 3];  // the camera's rows run top first
        uint8_t* dst = &px[y * w * 4];
        for (size_t x = 0; x < w; ++x) {
            dst[x * 4] = src[x * 3];
            dst[x * 4 + 1] = src[x * 3 + 1];
            dst[x * 4 + 2] = src[x * 3 + 2];
            dst[x * 4 + 3] = 255;
        }
    }
    picture_->Apply();
    ++framesShown_;
}

void ARCameraController::savePhoto(engine::GameObject* photo, engine::TextureWidget* photoTexture) {
    // Pausing keeps the picture from moving on behind the photo; it runs again only after
    // PlayCamera or ChangeBG(true).
    PauseCamera();
    StartCoroutine(snapshot(photo, photoTexture));
}

engine::Coroutine ARCameraController::snapshot(engine::Ref<engine::GameObject> photo,
                                               engine::Ref<engine::TextureWidget> widget) {
    co_await engine::EndOfFrame{};
    const int w = engine::Screen::width(), h = engine::Screen::height();
    tempTexture = engine::Texture2D::Create(w, h, engine::TextureFormat::RGB24, false);
    tempTexture->ReadPixels({0, 0, static_cast<float>(w), static_cast<float>(h)}, 0, 0);
    tempTexture->Apply();
    // The photo appears only after the pixels are read, otherwise it could cover the view it is
    // meant to show.
    if (photo) photo->SetActive(true);
    if (widget) widget->texture = tempTexture;
}

void ARCameraController::OnDestroy() {
    playing_ = false;
    if (backWebCamTexture_) backWebCamTexture_->Close();
    // currentCam_ does not own the stream, so it is cleared here and hasStream turns false.
    currentCam_ = nullptr;
}

void ARCameraController::VisitFields(engine::FieldVisitor& v) const {
    v.Field("isARType", isARType);
    v.Show("camDevices", camDevices.size());
    v.Show("stream", currentCam_ ? (playing_ ? "playing" : "paused") : "none");
    v.Show("framesShown", framesShown_);
}

}  // namespace game
