#include "game/catch/drop_pokemon_ball.h"

#include "engine/core/fields.h"
#include "engine/core/prefabs.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "game/ambience/sound_manager.h"
#include "game/catch/catch_range.h"
#include "game/catch/catch_record.h"
#include "game/catch/catch_screen.h"
#include "game/core/game_data_manager.h"

namespace game {
using engine::Vector3;

engine::Vector2 PointerPosition() {
    if (engine::Input::touchCount() > 0) return engine::Input::GetTouch(0).position;
    return engine::Input::mousePosition();
}

void DropPokemonBall::Start() {
    myRigidbody = GetComponent<engine::Rigidbody>();
    mCollider = GetComponent<engine::Collider>();
    defaultPos = transform()->localPosition;
}

// Each opening of the encounter starts with the ball in the hand, seen, whatever the last one left.
void DropPokemonBall::OnEnable() {
    if (renderer) renderer->SetActive(true);
    if (!started()) return;
    // Without a ball to return, a ball that left the hand lies where it is.
    if (state_ == State::Held) state_ = State::Rest;
    if (state_ != State::Rest) state_ = State::Missed;
    PokemonTrans = nullptr;
    CancelInvoke();
    resetPokemonBall();
}

CatchScreen* DropPokemonBall::screen() const { return CatchScreen::Find(); }

void DropPokemonBall::play(const std::shared_ptr<engine::AudioClip>& clip) const {
    if (clip && SoundManager::instance) SoundManager::instance->playUIEfx(clip, false);
}

Vector3 DropPokemonBall::screenToWorld(const engine::Vector2& point) const {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return transform()->position();
    return cam->ScreenToWorldPoint(Vector3(point, pressDepth_));
}

void DropPokemonBall::OnPointerDown() { Press(PointerPosition()); }

void DropPokemonBall::OnPointerUp() { Release(PointerPosition()); }

void DropPokemonBall::Press(const engine::Vector2& at) {
    // A ball in the air, or lying where a capture left it, is not picked up again: a second
    // flick would pay another ball and could capture the same animal twice.
    engine::Camera* cam = engine::Camera::main();
    if (!cam || !atRest()) return;
    state_ = State::Held;
    startTime = engine::Time::time();
    pressDepth_ = transform()->position().z - cam->transform()->position().z;
    startPos = screenToWorld(at);
    // The screen's controls make way while the ball is held and flies.
    if (CatchScreen* s = screen()) s->HideUI();
}

void DropPokemonBall::Release(const engine::Vector2& at) {
    if (state_ != State::Held) return;
    state_ = State::Rest;
    throwFrom(at);
    if (state_ != State::Flying)
        if (CatchScreen* s = screen()) s->ShowUI();
}

void DropPokemonBall::throwFrom(const engine::Vector2& releasePoint) {
    Vector3 end = screenToWorld(releasePoint);
    Vector3 v = end - startPos;
    const float length = engine::Vec3::Magnitude(v);
    if (length == 0) return;  // a press without a drag is not a throw
    GameDataManager& gdm = *GameDataManager::Instance();
    GDEUserData& user = gdm.getUser();
    if (user.User_pokemonball.get() <= 0) {
        if (CatchScreen* s = screen()) s->showNomorePokmeonBall();
        return;
    }
    const float seconds = std::max(engine::Time::time() - startTime, kMinDragSeconds);
    Vector3 velocity = Vector3{v.x, v.y, length} / seconds;
    if (myRigidbody) {
        myRigidbody->useGravity = true;
        myRigidbody->AddForce(velocity * factor, engine::ForceMode::Force);
    }
    play(dropBall);
    user.User_pokemonball -= 1;
    if (CatchScreen* s = screen()) s->setBoneCount();
    gdm.Save();
    ++throws_;
    state_ = State::Flying;
    Invoke(&DropPokemonBall::isCollictionBall, kMissSeconds);
}

void DropPokemonBall::stopBall() {
    if (!myRigidbody) return;
    myRigidbody->velocity = Vector3{0};
    myRigidbody->angularVelocity = Vector3{0};
}

// Stopped where it is, and kept there: the ball floats in the hand or over the ring.
void DropPokemonBall::holdBall() {
    if (myRigidbody) myRigidbody->useGravity = false;
    stopBall();
}

bool DropPokemonBall::isColliction() const {
    return state_ == State::DrawingIn || state_ == State::Captured || state_ == State::Settled;
}

void DropPokemonBall::isCollictionBall() {
    if (isColliction()) return;
    // Missed: back to rest, or left lying when no ball is left.
    if (state_ == State::Flying) state_ = State::Missed;
    resetPokemonBall();
    if (CatchScreen* s = screen()) s->ShowUI();
}

void DropPokemonBall::resetPokemonBall() {
    if (GameDataManager::Instance()->getUser().User_pokemonball.get() <= 0) {
        if (CatchScreen* s = screen()) s->showNomorePokmeonBall();
        return;
    }
    state_ = State::Rest;
    transform()->setEulerAngles({0, 0, 0});
    transform()->localPosition = defaultPos;
    holdBall();
}

void DropPokemonBall::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.gameObject) touchRing(collision.gameObject.get());
}

void DropPokemonBall::OnTriggerEnter(engine::Collider* other) {
    if (other) touchRing(other->gameObject());
}

void DropPokemonBall::touchRing(engine::GameObject* ring) {
    // The first touch of a throw in flight decides it: the ring captures; the ground or the
    // animal's own collider make it a miss, so a ball that lands short and rolls on does not
    // capture. A bounce on the ring, or a touch after the miss check, starts nothing.
    if (state_ != State::Flying) return;
    if (!ring->CompareTag(CatchRange::kTag)) {
        state_ = State::Missed;
        return;
    }
    state_ = State::DrawingIn;
    // The animal the ring placed for this encounter (map animals carry the "Pokemon" tag too).
    if (!PokemonTrans && catchRange && catchRange->Animals) PokemonTrans = catchRange->Animals;
    if (!PokemonTrans) PokemonTrans = ring->transform();
    pokemonDefaultPos = ring->transform()->position();
    Invoke(&DropPokemonBall::pausePokemonBall, kCaptureDelaySeconds);
}

void DropPokemonBall::pausePokemonBall() {
    if (LightBeam) {
        LightBeam->gameObject()->SetActive(true);
        if (PokemonTrans) LightBeam->LookAt(PokemonTrans.get());
    }
    holdBall();
    if (mCollider) mCollider->isTrigger = true;
    if (!PokemonTrans) {
        catchFinished();
        return;
    }
    using engine::Ease;
    using engine::Tween;
    Tween::Move(PokemonTrans.get(), transform()->position(), 0.5f).SetDelay(1).SetEase(Ease::InOutSine);
    Tween::Scale(PokemonTrans.get(), Vector3{0}, 0.5f)
        .SetDelay(1)
        .SetEase(Ease::InOutSine)
        .OnComplete([self = engine::Ref<DropPokemonBall>(this)] {
            if (self) self->catchFinished();
        });
}

void DropPokemonBall::catchFinished() {
    if (PokemonTrans) PokemonTrans->gameObject()->SetActive(false);
    if (mCollider) mCollider->isTrigger = false;
    if (!catchParticle.empty()) {
        if (renderer) renderer->SetActive(false);
        if (LightBeam) LightBeam->gameObject()->SetActive(false);
        currentCatchParticle = engine::Instantiate(catchParticle, transform()->position(), {1, 0, 0, 0});
        Invoke(&DropPokemonBall::DestroyParticle, kParticleSeconds);
    }
    Invoke(&DropPokemonBall::setCatchFinished, 0.1f);
}

void DropPokemonBall::setCatchFinished() {
    state_ = State::Captured;
    isCatchsuccess();
}

void DropPokemonBall::isCatchsuccess() {
    // Both the capture sequence and the ball's animation event land here; the rewards and the
    // record belong to the throw that touched the ring, once.
    if (!isColliction() || capturedThrow_ == throws_) return;
    capturedThrow_ = throws_;
    stopBall();
    play(win);
    std::shared_ptr<PokemonInfo> caught = catchRange ? catchRange->pokemonInfo : nullptr;
    if (CatchScreen* s = screen()) s->showCatchLabel(caught, kCatchXP);
    savePokemonInfo();
    GameDataManager::Instance()->addSummaryData(kCatchXP, kCatchCatalyst, kCatchCandy);
}

void DropPokemonBall::savePokemonInfo() {
    if (catchRange && catchRange->pokemonInfo) SaveCaughtAnimal(*catchRange->pokemonInfo);
}

void DropPokemonBall::abandonCapture() {
    if (isCatchFinished()) return;
    CancelInvoke(&DropPokemonBall::pausePokemonBall);
    CancelInvoke(&DropPokemonBall::setCatchFinished);
    if (PokemonTrans) engine::Tween::KillTweensOf(PokemonTrans.get());
}

void DropPokemonBall::DestroyParticle() {
    if (currentCatchParticle) engine::Destroy(currentCatchParticle.get());
}

void DropPokemonBall::Update() {
    if (engine::Time::frameCount() % 2 != 0 || !myRigidbody) return;
    if (state_ == State::Captured && myRigidbody->velocity == Vector3{0} &&
        myRigidbody->angularVelocity == Vector3{0}) {
        state_ = State::Settled;
        transform()->setEulerAngles({0, 0, 0});
    }
}

void DropPokemonBall::ResetBall() {
    if (GameDataManager::Instance()->getUser().User_pokemonball.get() <= 0) {
        if (CatchScreen* s = screen()) s->showNomorePokmeonBall();
        return;
    }
    transform()->localPosition = defaultPos;
    state_ = State::Rest;
    stopBall();
    if (PokemonTrans) {
        PokemonTrans->setPosition(pokemonDefaultPos);
        PokemonTrans->localScale = pokemonDefaultScare;
        PokemonTrans->setEulerAngles({0, 0, 0});
        PokemonTrans->gameObject()->SetActive(true);
    }
}

void DropPokemonBall::CatchFailureAnimation() {
    if (!PokemonTrans) return;
    using engine::Ease;
    using engine::Tween;
    PokemonTrans->gameObject()->SetActive(true);
    Tween::Move(PokemonTrans.get(), pokemonDefaultPos, 0.5f).SetEase(Ease::InOutSine);
    Tween::Scale(PokemonTrans.get(), pokemonDefaultScare, 0.5f)
        .SetEase(Ease::InOutSine)
        .OnComplete([self = engine::Ref<DropPokemonBall>(this)] {
            if (self) self->resetPokemonBall();
        });
}

void DropPokemonBall::VisitFields(engine::FieldVisitor& v) const {
    v.Field("factor", factor);
    v.Show("isColliction", isColliction());
    v.Show("isCatchFinished", isCatchFinished());
    v.Show("throws", throws_);
    v.Show("capturedThrow", capturedThrow_);
    v.Show("inFlight", inFlight());
    v.Show("atRest", atRest());
}

}  // namespace game
