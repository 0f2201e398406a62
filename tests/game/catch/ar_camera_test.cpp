// The camera picture behind the encounter, on a fake camera: which device it opens, frames on
// the quad, pause and resume, snapshots, and the plain background with one log line when the
// camera cannot be had.
#include "engine/app/permissions.h"
#include "engine/core/game_object.h"
#include "engine/host/application.h"
#include "engine/log/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "game/catch/ar_camera_controller.h"
#include "kits/webcam/fake_frame_source.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

namespace {
using engine::GameObject;
using kits::webcam::FakeCameraBackend;
using kits::webcam::FakeFault;

// Tests the camera controller against a fake backend, so that devices, frames and faults are all
// chosen by the test. CameraFixture installs the backend and the permission answer, joins a
// controller to a quad and steps the scene until the camera has been tried. A test then pushes
// frames into the fake source, steps again and looks at the quad's texture, the frame count and
// the playing state. Where no picture can be had, the log must hold exactly one line about it.
std::vector<FakeCameraBackend::Device> back(const char* name) { return {{{name, false}, FakeFault::None}}; }

struct CameraFixture {
    testing_support::SceneFixture scene;
    // Webcam owns the backend once it is set; this pointer only looks at it and is no longer valid
    // after the destructor has replaced it.
    FakeCameraBackend* backend = nullptr;
    game::ARCameraController* ar = nullptr;
    engine::MeshRenderer* quad = nullptr;

    explicit CameraFixture(std::vector<FakeCameraBackend::Device> devices, bool granted = true, bool pictureOn = true) {
        auto fake = std::make_unique<FakeCameraBackend>();
        fake->devices = std::move(devices);
        backend = fake.get();
        // The backend and the permission answer go in before the controller exists, so its first
        // attempt to open a camera already meets them.
        kits::webcam::Webcam::SetBackend(std::move(fake));
        engine::Permission::UseFixedAnswers(granted);
        auto* q = GameObject::Create("CameraPicture");
        q->AddComponent<engine::MeshFilter>()->sharedMesh = engine::Primitives::Quad();
        quad = q->AddComponent<engine::MeshRenderer>();
        quad->sharedMaterial = engine::Material::Create(engine::ShaderKind::Unlit, "Backdrop");
        ar = GameObject::Create("ARCamera")->AddComponent<game::ARCameraController>();
        ar->camTexture = quad;
        // Assigned before the first step, so the frames that follow start with the quad and the
        // picture setting known.
        ar->isARType = pictureOn;
        scene.step(2);
    }
    ~CameraFixture() {
        // The backend and the fixed answers are process-wide and would carry over into the next
        // test. This body runs before the members are destroyed, so the scene still exists at this
        // point.
        engine::Permission::Reset();
        kits::webcam::Webcam::SetBackend(nullptr);
    }
    // Null when no source was created, as with an empty device list; otherwise the newest one.
    kits::webcam::FakeFrameSource* source() const { return backend->created.empty() ? nullptr : backend->created.back(); }
    size_t offLines() const {
        size_t n = 0;
        // Each comparison adds 0 or 1, so repeated messages are counted and not merely detected.
        for (auto& e : engine::Log::Entries()) n += e.text.find("Camera picture off") != std::string::npos;
        return n;
    }
};

TEST(ARCamera, OpensTheLastBackCameraAndPaintsItsFramesOnTheQuad) {
    // The flag marks a front camera. The wanted device, /dev/video2, is neither the first back
    // camera nor the last in the list, so picking by either of those rules would fail.
    CameraFixture f({{{"/dev/video0", false}}, {{"/dev/video1", true}}, {{"/dev/video2", false}}, {{"/dev/video3", true}}});
    ASSERT_NE(f.source(), nullptr);
    EXPECT_EQ(f.backend->created.size(), 1u);
    EXPECT_EQ(f.source()->name(), "/dev/video2");
    EXPECT_TRUE(f.ar->playing());
    f.source()->Push(4, 2, 200, 100, 50);
    f.scene.step();
    ASSERT_NE(f.ar->picture(), nullptr);
    EXPECT_EQ(f.quad->material()->mainTexture, f.ar->picture());
    // The far corner of the 4 by 2 frame, which shows that the whole picture was copied and that
    // bytes map to the range 0 to 1.
    EXPECT_EQ(f.ar->picture()->GetPixel(3, 1).r, 200 / 255.0f);
    EXPECT_EQ(f.ar->framesShown(), 1);
    EXPECT_EQ(f.offLines(), 0u);
}

TEST(ARCamera, SwitchingThePictureOffPausesAndOnResumesTheSameStream) {
    CameraFixture f(back("/dev/video2"));
    auto* cam = f.source();
    f.ar->ChangeBG(false);
    EXPECT_FALSE(f.quad->gameObject()->activeSelf());
    // A frame that arrives during the pause is not shown, and it is not counted later either:
    // after resuming, the count is 1 and not 2.
    cam->Push(2, 2, 1, 2, 3);
    f.scene.step(3);
    EXPECT_EQ(f.ar->framesShown(), 0);
    f.ar->ChangeBG(true);
    cam->Push(2, 2, 1, 2, 3);
    f.scene.step();
    EXPECT_TRUE(f.quad->gameObject()->activeSelf());
    EXPECT_EQ(f.ar->framesShown(), 1);
    EXPECT_EQ(f.backend->created.size(), 1u);
    // One source opened once means that the pause kept the stream and did not close and reopen it.
    EXPECT_EQ(cam->opens, 1);
}

TEST(ARCamera, OpenedWithThePictureOffTheStreamWaitsUntilSwitchedOn) {
    CameraFixture f(back("/dev/video0"), true, false);
    ASSERT_TRUE(f.ar->hasStream());
    EXPECT_FALSE(f.ar->playing());
    EXPECT_FALSE(f.quad->gameObject()->activeSelf());
    f.ar->ChangeBG(true);
    EXPECT_TRUE(f.ar->playing());
}

TEST(ARCamera, ASnapshotPausesTheStreamAndShowsTheScreenOnThePhotoWidget) {
    CameraFixture f(back("/dev/video0"));
    auto* photo = GameObject::Create("PhotoPanel");
    photo->SetActive(false);
    auto* widget = GameObject::Create("PhotoShow")->AddComponent<engine::TextureWidget>();
    f.ar->savePhoto(photo, widget);
    // Checked before any step: the stream stops at the call itself, while the picture is there
    // only after the next frame.
    EXPECT_FALSE(f.ar->playing());
    f.scene.step();
    EXPECT_TRUE(photo->activeSelf());
    ASSERT_NE(f.ar->tempTexture, nullptr);
    EXPECT_EQ(widget->texture, f.ar->tempTexture);
    EXPECT_EQ(f.ar->tempTexture->width(), engine::Screen::width());
    EXPECT_EQ(f.ar->tempTexture->format(), engine::TextureFormat::RGB24);
    f.ar->PlayCamera();  // the photo panel closed
    EXPECT_TRUE(f.ar->playing());
}

TEST(ARCamera, WithoutACameraThePlainBackgroundStaysAndOneLineSaysWhy) {
    struct Case {
        const char* what;
        std::vector<FakeCameraBackend::Device> devices;
        bool granted;
        const char* why;
    };
    // A front camera on its own gives the same reason as an empty list, since it is never picked.
    // The refused case has a working back camera, so the permission alone must be what stops it.
    const Case cases[] = {
        {"no device", {}, true, "no camera device"},
        {"only a front camera", {{{"/dev/video0", true}}}, true, "no camera device"},
        {"busy", {{{"/dev/video0", false}, FakeFault::Busy}}, true, "busy"},
        {"unsupported format", {{{"/dev/video0", false}, FakeFault::BadFormat}}, true, "format"},
        {"gone since listed", {{{"/dev/video0", false}, FakeFault::NoDevice}}, true, "No such device"},
        {"permission refused", {{{"/dev/video0", false}}}, false, "permission"},
    };
    for (const Case& c : cases) {
        CameraFixture f(c.devices, c.granted);
        f.ar->ChangeBG(false);
        f.ar->ChangeBG(true);  // asking again says nothing new
        f.scene.step(5);
        EXPECT_FALSE(f.ar->playing()) << c.what;
        // No texture on the material means the quad keeps its plain look.
        EXPECT_EQ(f.quad->material()->mainTexture, nullptr) << c.what;
        EXPECT_EQ(f.offLines(), 1u) << c.what;
        EXPECT_TRUE(engine::Log::Contains(c.why)) << c.what;
    }
}

TEST(ARCamera, AStreamThatFailsStopsWithOneLine) {
    CameraFixture f(back("/dev/video0"));
    f.source()->FailStream("/dev/video0 stopped: No such device");
    // The stream had opened normally before it failed. Several frames pass afterwards, so a
    // message repeated on every frame would be counted here.
    f.scene.step(3);
    EXPECT_FALSE(f.ar->playing());
    EXPECT_EQ(f.offLines(), 1u);
}

}  // namespace
