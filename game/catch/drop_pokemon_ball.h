#pragma once
// The ball of the catch encounter: pressed, dragged and let go, it flies under physics; touching
// the catch ring within kMissSeconds draws the animal in and captures it, with its rewards and
// the collection record. Every capture is granted once per throw, whichever caller reports it.
// Its life is one state: at rest in the hand -> held -> flying -> either missed (back to rest
// after the miss check, or left lying with no balls) or drawing the animal in -> captured ->
// settled (stood upright once still); ResetBall and each opening return it to rest.
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/types.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

#include <memory>
#include <string>

namespace game {

class CatchRange;
class CatchScreen;

class DropPokemonBall : public engine::Component {
public:
    enum class State { Rest, Held, Flying, Missed, DrawingIn, Captured, Settled };

    static constexpr float kMissSeconds = 3;
    static constexpr float kCaptureDelaySeconds = 0.4f;
    static constexpr float kParticleSeconds = 5;
    static constexpr int kCatchXP = 500, kCatchCatalyst = 100, kCatchCandy = 3;
    // A release in the frame of the press counts as a drag of one frame, not of no time.
    static constexpr float kMinDragSeconds = 1.0f / 60;

    engine::Ref<CatchRange> catchRange;
    std::string catchParticle;  // template name; empty: no particles
    engine::Ref<engine::GameObject> renderer;  // the ball's look, all its parts
    engine::Ref<engine::Transform> LightBeam;
    std::shared_ptr<engine::AudioClip> dropBall, win;
    float factor = 50;

    engine::Ref<engine::Rigidbody> myRigidbody;
    engine::Ref<engine::Collider> mCollider;
    engine::Vector3 defaultPos{0, 0, 0};
    float startTime = 0;
    engine::Vector3 startPos{0, 0, 0};
    engine::Ref<engine::Transform> PokemonTrans;
    engine::Vector3 pokemonDefaultPos{0, 0, 0};
    engine::Vector3 pokemonDefaultScare{1, 1, 1};
    engine::Ref<engine::GameObject> currentCatchParticle;

    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnPointerDown() override;
    void OnPointerUp() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider* other) override;

    // The press and the release at a screen point; the pointer hooks pass the pointer's.
    void Press(const engine::Vector2& at);
    void Release(const engine::Vector2& at);

    void isCollictionBall();
    void pausePokemonBall();
    void catchFinished();
    void setCatchFinished();
    void isCatchsuccess();
    void DestroyParticle();
    void resetPokemonBall();
    void ResetBall();
    void CatchFailureAnimation();
    void savePokemonInfo();
    // The encounter closes before this throw's capture has finished: nothing of it runs later,
    // so no reward is granted for an animal that stays on the map.
    void abandonCapture();

    // Throws counted since start; which one was granted its capture (0: none yet).
    int throws() const { return throws_; }
    int capturedThrow() const { return capturedThrow_; }
    State state() const { return state_; }
    // The throw touched the ring (and the capture runs or is done).
    bool isColliction() const;
    // The capture animation ended.
    bool isCatchFinished() const { return state_ == State::Captured || state_ == State::Settled; }
    // The throw's miss check is still to come.
    bool inFlight() const { return IsInvoking(&DropPokemonBall::isCollictionBall); }
    // In the hand (also while held): only then does a press start a throw.
    bool atRest() const { return state_ == State::Rest || state_ == State::Held; }
    void VisitFields(engine::FieldVisitor& v) const override;

private:
    void throwFrom(const engine::Vector2& releasePoint);
    void touchRing(engine::GameObject* ring);
    void stopBall();
    void holdBall();
    engine::Vector3 screenToWorld(const engine::Vector2& point) const;
    CatchScreen* screen() const;
    void play(const std::shared_ptr<engine::AudioClip>& clip) const;
    State state_ = State::Rest;
    float pressDepth_ = 0;
    int throws_ = 0;
    int capturedThrow_ = 0;
};

// The pointer's screen position now: finger 0 (also the left mouse button).
engine::Vector2 PointerPosition();

}  // namespace game
