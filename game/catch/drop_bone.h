#pragma once
// The bone of the catch encounter: it rests low in front of the encounter camera while the ring
// grows and shrinks; the player takes it, drags it and swipes up. Landing on the ground is a
// miss; reaching the ring makes the bone rise, open, draw the animal in with a light beam and
// close, and a draw (better with bait) decides whether the animal stays caught. A capture pays
// experience by the ring's size when the bone was taken.
// Rest -> held -> thrown -> missed (the notice, then rest), lost from view (rest at once), or the
// capture show (rise 0.8 s, open 0.5 s, draw-in 1.5 s, result 3 s / 3.3 s) -> captured (rewards;
// rest with the bone locked until the pointer has been over a widget) or escaped (the notice,
// then rest with the animal back on its ring).
#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/ray.h"
#include "engine/math/types.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"

#include <memory>
#include <string>

namespace game {

class CatchRange;
class CatchScreen;
class RingPulse;

class DropBone : public engine::Component {
public:
    enum class Phase { Rest, Held, Thrown, Missed, Show, Captured, Escaping };

    static constexpr float kRiseHeight = 0.6f, kRiseSeconds = 0.8f;
    static constexpr float kOpenSeconds = 0.5f;
    static constexpr float kDrawInSeconds = 1.5f, kShrinkSeconds = 1.4f;
    static constexpr float kSuccessSeconds = 3, kFailedSeconds = 3.3f;
    static constexpr float kMissFadeIn = 0.5f, kMissHold = 1, kMissFadeOut = 1, kMissAfter = 1;
    static constexpr float kReleaseFadeIn = 0.5f, kReleaseHold = 0.8f, kReleaseFadeOut = 1, kReleaseAfter = 1;
    static constexpr float kCanClickSeconds = 1;
    static constexpr float kParticleSeconds = 5;
    static constexpr float kPickDistance = 100;
    static constexpr int kCatchCatalyst = 100, kCatchCandy = 3;
    // The close-up keeps the clone within reach of the view: past kCloseUpEdge it shows at
    // kCloseUpX on that side.
    static constexpr float kCloseUpEdge = 0.26f, kCloseUpX = 0.25f;
    static constexpr const char* kLandTag = "Land";

    // Set with the scene.
    engine::Ref<engine::Camera> CameraCurret;
    engine::Ref<engine::Rigidbody> myRigidbody;
    engine::Ref<engine::MeshRenderer> rend1, rend2;
    // The rest of the bone's look (its model has more parts than two renderers).
    engine::Ref<engine::GameObject> look;
    engine::Ref<CatchRange> CatchRangeSet;
    engine::Ref<RingPulse> CircleTween;
    engine::Ref<engine::Animator> CatchBallAni;
    engine::Ref<engine::GameObject> CatchBallClone;
    engine::Ref<engine::Animator> CatchBallCloneAni;
    engine::Ref<engine::GameObject> LightBeam;
    std::string catchParticle;  // template name; empty: no particles
    std::shared_ptr<engine::AudioClip> dropBall, win, twice;
    engine::Vector2 sensivity{8, 100};
    float speed = 5;
    float lerpTimeFactorOnTouch = 7;
    float cameraNearClipPlaneFactor = 7.5f;
    bool isFullPathThrow = true;
    bool isThrowBackAvailable = false;
    // Where the close-up is shown, in the stage's frame (in front of the encounter camera); x
    // follows the bone.
    float closeUpHeight = 0.9f, closeUpDepth = 1.5f;

    // Run-time state.
    engine::Vector3 inputPositionCurrent{0, 0, 0};
    engine::Vector2 inputPositionPivot{0, 0};
    engine::Vector2 inputPositionDifference{0, 0};
    engine::Vector3 direction{0, 0, 0};
    engine::Vector3 newBallPosition{0, 0, 0};
    bool isHolding = false, isThrown = false;
    bool isInputBegan = false, isInputEnded = false, isInputLast = false;
    bool CanClick = true;
    engine::Ref<engine::GameObject> currentCatchParticle;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    // Seen by no camera any more (from the renderers' objects, DropBoneSight).
    void OnBecameInvisible() override;

    void ResetBall();
    void SetCanClick();
    void Throw(const engine::Vector2& p);
    void HideMiss();
    void OnMissFinish();
    void ShowLight();
    void CatchSuccess();
    void CatchFailed();
    void ReleaseFinished();
    void FailedFinished();
    void DestroyParticle();
    void savePokemonInfo();

    // The capture draw: a uniform d in [0, catchProbability + baits); d = 0 is an escape. The
    // player's very first draw is a capture whatever d is, and clears the first-draw flag.
    static bool CaptureDraw(int catchProbability, int baitsUsed);
    // The experience a capture pays for the ring's x scale.
    static int ExperienceForRing(float ringScale);
    // Where across the view the close-up shows for a bone at x.
    static float CloseUpX(float x);

    Phase phase() const { return phase_; }
    // Throws and captures since start; the experience of the last capture.
    int throws() const { return throws_; }
    int captures() const { return captures_; }
    int escapes() const { return escapes_; }
    int lastExperience() const { return lastExperience_; }
    // The ring's size when the bone was last taken.
    float ringScaleTaken() const { return ringScaleTaken_; }
    void VisitFields(engine::FieldVisitor& v) const override;

private:
    void readInput();
    void follow();
    bool hitsBone(const engine::Vector2& screenPoint) const;
    void take();
    void landed();
    void startShow();
    void drawIn();
    void setRenderers(bool on);
    float restDepth() const;
    engine::Transform* stage() const;
    CatchScreen* screen() const;
    void play(const std::shared_ptr<engine::AudioClip>& clip) const;
    void fade(engine::GameObject* notice, float alpha, float seconds) const;
    Phase phase_ = Phase::Rest;
    int throws_ = 0, captures_ = 0, escapes_ = 0, lastExperience_ = 0;
    float ringScaleTaken_ = 1;
};

// Passes the visibility of one of the bone's renderers on to the bone.
class DropBoneSight : public engine::Component {
public:
    engine::Ref<DropBone> bone;
    void OnBecameInvisible() override {
        if (bone) bone->OnBecameInvisible();
    }
};

}  // namespace game
