/*
 * Carries the bone from the hand through a throw to its outcome and back. Update turns touches
 * into take, follow and Throw; a trigger contact then picks landed or startShow, and from there
 * timers and tween callbacks hand control from step to step. The shared state in phase_, isHolding
 * and isThrown keeps touches and contacts out of a sequence under way. Paths that end a throw meet
 * in ResetBall, while OnDisable cuts the chain at whatever step it has reached.
 */
#include "game/catch/drop_bone.h"

#include "engine/core/fields.h"
#include "engine/core/prefabs.h"
#include "engine/host/application.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/random/random.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_tweens.h"
#include "game/ambience/sound_manager.h"
#include "game/catch/catch_range.h"
#include "game/catch/catch_record.h"
#include "game/catch/catch_screen.h"
#include "game/catch/ring_pulse.h"
#include "game/core/game_data_manager.h"
#include "kits/analytics/analytics.h"

#include <algorithm>
#include <cmath>

namespace game {
using engine::Vector2;
using engine::Vector3;

// One value out of n loses, so a larger n means a better chance: a probability of 3 with 2 baits
// gives n = 5, d from 0 to 4, and an escape one time in five. With n at its floor of 1, d is 0 and
// the animal escapes unless this is the first draw.
bool DropBone::CaptureDraw(int catchProbability, int baitsUsed) {
    const int n = std::max(1, catchProbability + std::max(0, baitsUsed));
    int d = engine::Random::Range(0, n);
    GameDataManager& gdm = *GameDataManager::Instance();
    if (gdm.IsFirstCatch()) {
        gdm.setIsFirstCatch(false);
        d = 1;
    }
    return d != 0;
}

int DropBone::ExperienceForRing(float s) {
    if (s > 0.5f && s <= 0.65f) return 500;
    if (s > 0.65f && s <= 0.85f) return 300;
    return 100;
}

float DropBone::CloseUpX(float x) {
    if (x > kCloseUpEdge) return kCloseUpX;
    if (x < -kCloseUpEdge) return -kCloseUpX;
    return x;
}

CatchScreen* DropBone::screen() const { return CatchScreen::Find(); }

void DropBone::play(const std::shared_ptr<engine::AudioClip>& clip) const {
    if (clip && SoundManager::instance) SoundManager::instance->playUIEfx(clip, false);
}

void DropBone::fade(engine::GameObject* notice, float alpha, float seconds) const {
    if (notice) engine::FadeAlpha(notice, alpha, seconds);
}

// The stage the bone flies in when it leaves the camera: the camera's parent, so that hiding
// the encounter hides the bone wherever it is.
engine::Transform* DropBone::stage() const {
    return CameraCurret ? CameraCurret->transform()->parent() : transform()->parent();
}

// Resting and dragging share this distance from the camera, so both keep the bone at one depth. A
// near plane of 0.1 with the default factor 7.5 gives 0.75.
float DropBone::restDepth() const { return CameraCurret ? CameraCurret->nearClipPlane * cameraNearClipPlaneFactor : 0.4f; }

void DropBone::setRenderers(bool on) {
    if (rend1) rend1->setEnabled(on);
    if (rend2) rend2->setEnabled(on);
    if (look)
        for (auto* r : look->GetComponentsInChildren<engine::MeshRenderer>(true)) r->setEnabled(on);
}

// Each opening starts clean, whatever the last encounter left half done.
void DropBone::OnEnable() {
    play(twice);
    GameDataManager& gdm = *GameDataManager::Instance();
    if (CatchScreen* s = screen()) s->setBoneCount();
    if (CatchRangeSet) CatchRangeSet->ShowCatchRange();
    gdm.Save();
    if (LightBeam) LightBeam->SetActive(false);
    if (CatchBallClone) CatchBallClone->SetActive(false);
    if (CatchBallCloneAni) CatchBallCloneAni->setEnabled(false);
    if (CatchBallAni) CatchBallAni->SetBool("BallOpen", false);
    isInputBegan = isInputEnded = isInputLast = false;
    ResetBall();
}

// Closing the encounter (or choosing the ball) stops what the bone started: nothing of a show
// under way pays later, and the ring is back to its full size, seen.
void DropBone::OnDisable() {
    CancelInvoke();
    // Timers are not the whole chain: the rise and the draw-in go on through tween callbacks,
    // which would schedule ShowLight or run drawIn after the close.
    engine::Tween::KillTweensOf(transform());
    if (CatchRangeSet && CatchRangeSet->Animals) engine::Tween::KillTweensOf(CatchRangeSet->Animals.get());
    if (CircleTween) CircleTween->Rest();
    if (CatchRangeSet) CatchRangeSet->ShowCatchRange();
    isHolding = isThrown = false;
    phase_ = Phase::Rest;
}

// Common way back to the hand after a miss, an escape, a capture or a lost bone. On an inactive
// object it changes nothing and leaves the screen alone.
void DropBone::ResetBall() {
    if (!gameObject()->activeInHierarchy()) return;
    engine::Log::Info(" ============= Set Ball");
    setRenderers(true);
    if (CameraCurret) {
        engine::Transform* cam = CameraCurret->transform();
        newBallPosition = CameraCurret->ViewportToWorldPoint({0.5f, 0.1f, restDepth()});
        transform()->SetParent(cam, true);
        transform()->setPosition(newBallPosition);
        transform()->setLocalEulerAngles({0, 180, 0});
    }
    isThrown = isHolding = false;
    if (myRigidbody) {
        myRigidbody->useGravity = false;
        // In the hand the bone moves with the camera, not under physics.
        myRigidbody->isKinematic = true;
        myRigidbody->velocity = Vector3{0};
        myRigidbody->angularVelocity = Vector3{0};
    }
    // The next show opens a bone at rest, not one still closing from the last.
    if (CatchBallAni) {
        CatchBallAni->SetBool("BallOpen", false);
        CatchBallAni->SetBool("BallClose", false);
    }
    if (CircleTween) CircleTween->Play();
    CanClick = true;
    phase_ = Phase::Rest;
    CatchScreen* s = screen();
    if (!s) return;
    if (GameDataManager::Instance()->getUser().User_pokemonball.get() > 0) s->ShowUI();
    else if (!s->noMoreBallsShowing()) s->showNomorePokmeonBall();
}

void DropBone::SetCanClick() { CanClick = true; }

void DropBone::Update() {
    const Vector2 pointer = engine::Input::touchCount() > 0 ? engine::Input::GetTouch(0).position : engine::Input::mousePosition();
    if (engine::UI::IsPointerOverWidget(pointer)) {
        CanClick = false;
        // One second after the pointer was last over a widget.
        CancelInvoke(&DropBone::SetCanClick);
        Invoke(&DropBone::SetCanClick, kCanClickSeconds);
        return;
    }
    if (!CanClick || engine::Input::touchCount() == 0) return;
    readInput();
}

void DropBone::readInput() {
    using engine::TouchPhase;
    const int fingers = engine::Input::touchCount();
    const engine::Touch t = engine::Input::GetTouch(0);
    // A second finger clears all three flags, so it can neither take nor throw the bone, though a
    // held one still follows the first touch.
    isInputBegan = fingers == 1 && t.phase == TouchPhase::Began;
    isInputEnded = fingers == 1 && (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled);
    isInputLast = fingers == 1;
    inputPositionCurrent = Vector3(t.position, 0);
    if (isHolding) follow();
    // Only the bone in the hand answers: in flight, landed or in the middle of a show, a touch
    // on it starts nothing (a second throw would spend a ball on an animal already drawn in).
    if (isThrown || (phase_ != Phase::Rest && phase_ != Phase::Held)) return;
    const Vector2 p{t.position.x, t.position.y};
    if (isInputBegan && hitsBone(p)) take();
    if (isInputEnded) {
        // Unless throwing back is allowed, the release must be above the pivot: with the pivot at
        // y 200, letting go at 500 throws and at 150 does not. The last branch sets the ring going
        // again after take() paused it.
        if (isThrowBackAvailable && isHolding) Throw(p);
        else if (isHolding && p.y > inputPositionPivot.y) Throw(p);
        else if (CircleTween) CircleTween->Play();
    }
    // Without full-path throws the pivot trails the finger by one frame. It is updated after Throw
    // has run, so the swipe is measured from the previous frame's point; done earlier, the
    // difference would be zero.
    if (isInputLast && !isFullPathThrow) inputPositionPivot = p;
}

// Tests the touch ray against a sphere: finds the point on the ray nearest the centre and compares
// its distance with the radius. This needs a ray direction of unit length.
bool DropBone::hitsBone(const Vector2& screenPoint) const {
    if (!CameraCurret) return false;
    const engine::Ray ray = CameraCurret->ScreenPointToRay(screenPoint);
    float radius = 0.05f;
    Vector3 centre = transform()->position();
    if (auto* sphere = GetComponent<engine::SphereCollider>()) {
        const Vector3 s = transform()->lossyScale();
        // The largest axis sets the size, whatever its sign: radius 0.5 under a scale of (0.1,
        // -0.2, 0.1) gives 0.1.
        radius = sphere->radius * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
        centre = transform()->TransformPoint(sphere->center);
    }
    const Vector3 toCentre = centre - ray.origin;
    const float along = engine::Vec3::Dot(toCentre, ray.direction);
    if (along < 0 || along > kPickDistance) return false;
    return engine::Vec3::Magnitude(toCentre - ray.direction * along) <= radius;
}

void DropBone::take() {
    CatchScreen* s = screen();
    // Without a ball there is nothing to throw: the bone stays in the hand and the notice says why.
    if (GameDataManager::Instance()->getUser().User_pokemonball.get() <= 0) {
        if (s && !s->noMoreBallsShowing()) s->showNomorePokmeonBall();
        return;
    }
    isHolding = true;
    phase_ = Phase::Held;
    transform()->SetParent(stage(), true);
    if (isFullPathThrow) inputPositionPivot = {inputPositionCurrent.x, inputPositionCurrent.y};
    if (CircleTween) CircleTween->Pause();
    if (CatchRangeSet) ringScaleTaken_ = CatchRangeSet->transform()->localScale.x;
    if (s) s->HideUI();
}

void DropBone::follow() {
    if (!CameraCurret) return;
    newBallPosition = CameraCurret->ScreenToWorldPoint({inputPositionCurrent.x, inputPositionCurrent.y, restDepth()});
    // Each frame covers a share of the remaining gap: 0.02 s at the default factor 7 closes 14
    // percent of it. The clamp stops a long frame from overshooting the finger.
    const float k = std::clamp(engine::Time::deltaTime() * lerpTimeFactorOnTouch, 0.0f, 1.0f);
    transform()->setPosition(engine::Vec3::Lerp(transform()->position(), newBallPosition, k));
}

void DropBone::Throw(const Vector2& p) {
    GameDataManager& gdm = *GameDataManager::Instance();
    GDEUserData& user = gdm.getUser();
    CatchScreen* s = screen();
    if (user.User_pokemonball.get() <= 0) {
        if (s && !s->noMoreBallsShowing()) s->showNomorePokmeonBall();
        return;
    }
    play(dropBall);
    const float W = static_cast<float>(std::max(1, engine::Screen::width()));
    const float H = static_cast<float>(std::max(1, engine::Screen::height()));
    const Vector2 q = inputPositionPivot;
    // The swipe's height sets the strength: 300 pixels on a screen 1000 high give 100 * 0.3 = 30
    // with the default sensivity, and a downward swipe turns the force negative.
    const float dy = sensivity.y * (p.y - q.y) / H;
    // Sideways aim grows with the square of the swipe while its sign is kept: a quarter of the
    // width gives 0.25 * 8 * 0.25 = 0.5, a tenth just 0.08.
    const float dx = (p.x - q.x) / W * sensivity.x * std::abs(p.x - q.x) / W;
    inputPositionDifference = {dx, dy};
    engine::Transform* cam = CameraCurret ? CameraCurret->transform() : transform();
    direction = cam->TransformDirection({dx, 0, 1});
    if (myRigidbody) {
        myRigidbody->useGravity = true;
        // A kinematic body ignores forces, so this must be cleared before AddForce.
        myRigidbody->isKinematic = false;
        myRigidbody->AddForce((direction + Vector3{0, 1, 0}) * speed * dy, engine::ForceMode::Force);
    }
    isThrown = true;
    isHolding = false;
    phase_ = Phase::Thrown;
    ++throws_;
    // The ball is paid for at the throw, before the outcome is known; the counter and the save
    // come after, so both see the new count.
    user.User_pokemonball -= 1;
    if (s) s->setBoneCount();
    gdm.Save();
}

void DropBone::OnTriggerEnter(engine::Collider* other) {
    // Both outcomes clear isThrown, so the first contact with the ground or the ring decides the
    // throw and later ones are ignored.
    if (!isThrown || !other) return;
    engine::GameObject* o = other->gameObject();
    if (o->CompareTag(kLandTag)) landed();
    else if (o->CompareTag(CatchRange::kTag)) startShow();
}

void DropBone::OnBecameInvisible() {
    // Out of every camera's sight while flying: back in the hand at once.
    if (!isThrown) return;
    // The renderers report separately, so the bone counts as lost once neither is visible.
    if ((rend1 && rend1->isVisible()) || (rend2 && rend2->isVisible())) return;
    isThrown = false;
    ResetBall();
}

void DropBone::landed() {
    isThrown = false;
    phase_ = Phase::Missed;
    // A trigger would sink through the ground: the bone lies where it fell until the notice ends.
    if (myRigidbody) {
        myRigidbody->useGravity = false;
        myRigidbody->isKinematic = true;
        myRigidbody->velocity = Vector3{0};
        myRigidbody->angularVelocity = Vector3{0};
    }
    if (CatchScreen* s = screen()) fade(s->missNotice(), 1, kMissFadeIn);
    // The hold counts from the start of the fade-in: 1 s here, then 1 s in HideMiss for the
    // fade-out, so the bone returns 2 s after landing.
    Invoke(&DropBone::HideMiss, kMissHold);
}

void DropBone::HideMiss() {
    if (CatchScreen* s = screen()) fade(s->missNotice(), 0, kMissFadeOut);
    Invoke(&DropBone::OnMissFinish, kMissAfter);
}

void DropBone::OnMissFinish() { ResetBall(); }

void DropBone::startShow() {
    isThrown = false;
    phase_ = Phase::Show;
    if (myRigidbody) {
        myRigidbody->useGravity = false;
        myRigidbody->isKinematic = true;
        myRigidbody->velocity = Vector3{0};
        myRigidbody->angularVelocity = Vector3{0};
    }
    // The callback tests its Ref, since the bone may be gone when the rise ends. The beam is lit
    // 0.8 + 0.5 = 1.3 s after the touch.
    engine::Tween::MoveY(transform(), transform()->position().y + kRiseHeight, kRiseSeconds)
        .OnComplete([self = engine::Ref<DropBone>(this)] {
            if (!self) return;
            // ShowLight stretches the beam along z, so the bone has to face the animal before
            // that.
            if (self->CatchRangeSet) self->transform()->LookAt(self->CatchRangeSet->AnimalsPos);
            if (self->CatchBallAni) self->CatchBallAni->SetBool("BallOpen", true);
            self->Invoke(&DropBone::ShowLight, kOpenSeconds);
        });
    if (CatchRangeSet) CatchRangeSet->HideCatchRange();
}

void DropBone::ShowLight() {
    engine::Transform* animal = CatchRangeSet ? CatchRangeSet->Animals.get() : nullptr;
    if (LightBeam) {
        LightBeam->SetActive(true);
        // The beam reaches from the bone down to the animal on its ring.
        const float reach = CatchRangeSet ? engine::Vec3::Distance(transform()->position(), CatchRangeSet->AnimalsPos) : 1;
        engine::Transform* beam = LightBeam->transform();
        const Vector3 s = transform()->lossyScale();
        // The division cancels the bone's own scale: a reach of 2 under a scale of 0.5 needs a
        // local z of 4. The lower limit avoids dividing by zero.
        beam->localScale = {beam->localScale.x, beam->localScale.y, reach / std::max(1e-4f, std::abs(s.z))};
    }
    if (!animal) {
        drawIn();
        return;
    }
    engine::Tween::Move(animal, transform()->position(), kDrawInSeconds).OnComplete([self = engine::Ref<DropBone>(this)] {
        if (self) self->drawIn();
    });
    // Shrinking ends 0.1 s before the move, so the animal has vanished by the time drawIn runs.
    engine::Tween::Scale(animal, Vector3{0}, kShrinkSeconds);
}

void DropBone::drawIn() {
    if (LightBeam) LightBeam->SetActive(false);
    if (CatchBallAni) {
        CatchBallAni->SetBool("BallOpen", false);
        CatchBallAni->SetBool("BallClose", true);
    }
    setRenderers(false);
    if (CatchBallClone) {
        engine::Transform* home = stage();
        // Just the sideways place is taken from the bone. At x 0.4 the clone shows at (0.25, 0.9,
        // 1.5) in the stage's frame with the default height and depth.
        const float x = home ? home->InverseTransformPoint(transform()->position()).x : transform()->position().x;
        const Vector3 at{CloseUpX(x), closeUpHeight, closeUpDepth};
        CatchBallClone->transform()->setPosition(home ? home->TransformPoint(at) : at);
        CatchBallClone->SetActive(true);
    }
    GameDataManager& gdm = *GameDataManager::Instance();
    CatchScreen* s = screen();
    // Drawn before the close-up plays, so the animation and the scheduled result agree. Without a
    // screen no bait counts.
    const bool captured = CaptureDraw(gdm.CatchProbability, s ? s->useBaitsCount() : 0);
    if (CatchBallCloneAni) {
        CatchBallCloneAni->setEnabled(true);
        CatchBallCloneAni->SetTrigger(captured ? "Close" : "Open");
    }
    if (captured) Invoke(&DropBone::CatchSuccess, kSuccessSeconds);
    else Invoke(&DropBone::CatchFailed, kFailedSeconds);
}

void DropBone::CatchSuccess() {
    CatchScreen* s = screen();
    if (s) s->ShowUI();
    // Read before ResetBall, which would move the bone and with it the fallback position.
    const Vector3 closeUp = CatchBallClone ? CatchBallClone->transform()->position() : transform()->position();
    if (CatchBallCloneAni) CatchBallCloneAni->setEnabled(false);
    if (CatchBallClone) CatchBallClone->SetActive(false);
    ResetBall();
    // This and the phase must be set after ResetBall, which allows clicks and returns to Rest.
    // readInput turns away the Captured phase, so the bone stays out of play until a later reset.
    CanClick = false;
    phase_ = Phase::Captured;
    play(win);
    const float ring = CatchRangeSet ? CatchRangeSet->transform()->localScale.x : 1;
    const int xp = ExperienceForRing(ring);
    // The burst where the player saw the bone close, in front of the camera.
    if (!catchParticle.empty()) {
        currentCatchParticle = engine::Instantiate(catchParticle, closeUp, {1, 0, 0, 0}, stage());
        Invoke(&DropBone::DestroyParticle, kParticleSeconds);
    }
    ++captures_;
    lastExperience_ = xp;
    if (s) s->showCatchLabel(CatchRangeSet ? CatchRangeSet->pokemonInfo : nullptr, xp);
    savePokemonInfo();
    GameDataManager::Instance()->addSummaryData(xp, kCatchCatalyst, kCatchCandy);
    kits::analytics::Analytics::Instance().LogEvent("event", {{"Catch WinOrLose", "Catch Win"}});
}

void DropBone::CatchFailed() {
    phase_ = Phase::Escaping;
    ++escapes_;
    if (CatchBallCloneAni) CatchBallCloneAni->setEnabled(false);
    if (CatchBallClone) CatchBallClone->SetActive(false);
    if (CatchScreen* s = screen()) fade(s->releaseNotice(), 1, kReleaseFadeIn);
    // The notice holds 0.8 s, fade-in included, then fades for 1 s in ReleaseFinished, so the bone
    // is back 1.8 s after this call.
    Invoke(&DropBone::ReleaseFinished, kReleaseHold);
}

void DropBone::ReleaseFinished() {
    if (CatchScreen* s = screen()) fade(s->releaseNotice(), 0, kReleaseFadeOut);
    Invoke(&DropBone::FailedFinished, kReleaseAfter);
}

void DropBone::FailedFinished() {
    ResetBall();
    // ResetBall shows the controls only while a ball is left; after an escape they come back in
    // either case.
    if (CatchScreen* s = screen()) s->ShowUI();
    if (CatchRangeSet) {
        // Back on its ring at the size and place it was given when the encounter opened.
        if (engine::Transform* animal = CatchRangeSet->Animals.get()) {
            // A move or shrink still running would overwrite the size and place set below.
            engine::Tween::KillTweensOf(animal);
            animal->gameObject()->SetActive(true);
            animal->localScale = Vector3{CatchRangeSet->animalScale};
            animal->setPosition(CatchRangeSet->AnimalsPos);
        }
        CatchRangeSet->ShowCatchRange();
    }
}

void DropBone::DestroyParticle() {
    if (currentCatchParticle) engine::Destroy(currentCatchParticle.get());
}

void DropBone::savePokemonInfo() {
    // Without a ring or a record nothing is written to the collection, though CatchSuccess still
    // pays the rewards.
    if (CatchRangeSet && CatchRangeSet->pokemonInfo) SaveCaughtAnimal(*CatchRangeSet->pokemonInfo);
}

void DropBone::VisitFields(engine::FieldVisitor& v) const {
    v.Show("sensivity", engine::Vector3(sensivity, 0));
    v.Field("speed", speed);
    v.Field("lerpTimeFactorOnTouch", lerpTimeFactorOnTouch);
    v.Field("cameraNearClipPlaneFactor", cameraNearClipPlaneFactor);
    v.Field("isFullPathThrow", isFullPathThrow);
    v.Field("isThrowBackAvailable", isThrowBackAvailable);
    v.Show("isHolding", isHolding);
    v.Show("isThrown", isThrown);
    v.Show("CanClick", CanClick);
    v.Show("throws", throws_);
    v.Show("captures", captures_);
    v.Show("escapes", escapes_);
    v.Show("lastExperience", lastExperience_);
    v.Show("ringScaleTaken", ringScaleTaken_);
}

}  // namespace game
