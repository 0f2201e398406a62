/*
 * Builds the whole catching stage in code: camera with its picture, ground, ring, ball and bone,
 * all under one root that is returned switched off, for the caller to activate. Looks come from
 * resource templates, while colliders, bodies and scripts are added here on holder objects, so a
 * missing template costs only the look. The order matters, because later parts are handed pointers
 * to earlier ones: the ball needs the ring's CatchRange, and the bone needs the camera, the range
 * and the pulse.
 */
#include "game/scenes/catch_scene_root.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/prefabs.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/resources/resources.h"
#include "game/catch/animal_camera_controller.h"
#include "game/catch/ar_camera_controller.h"
#include "game/catch/bone_animations.h"
#include "game/catch/catch_range.h"
#include "game/catch/drop_bone.h"
#include "game/catch/drop_pokemon_ball.h"
#include "game/catch/encounter_links.h"
#include "game/catch/ring_pulse.h"
#include "game/content/props.h"
#include "game/content/shapes.h"

#include <cmath>

namespace game {
using engine::GameObject;
using engine::Vector3;

namespace {
// A flat rectangle with an unlit material of its own, so changing one quad's colour or texture
// leaves the others alone. It has no collider.
GameObject* quad(const std::string& name, engine::Transform* parent, const engine::Color& colour) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<engine::MeshFilter>()->sharedMesh = engine::Primitives::Quad();
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->sharedMaterial = engine::Material::Create(engine::ShaderKind::Unlit, name);
    r->sharedMaterial->SetColor("_Color", colour);
    return o;
}

// When the template is missing or cannot be instantiated, an empty object named after the path
// stands in, so callers can set its transform without a null check.
GameObject* fromTemplate(const std::string& path, engine::Transform* parent) {
    if (!engine::Resources::Has(path)) return GameObject::Create(path, parent);
    GameObject* o = engine::Instantiate(engine::Resources::Load(path), {0, 0, 0}, {1, 0, 0, 0}, parent);
    if (!o) return GameObject::Create(path, parent);
    // Instantiate places in world space; the look sits on its holder wherever that stands.
    o->transform()->localPosition = {0, 0, 0};
    o->transform()->localRotation = {1, 0, 0, 0};
    return o;
}
// Shared by the bone and its clone, which differ only in scale. The tilt is the same constant that
// both animator controllers receive, so look and animation start from the same angle.
GameObject* boneLook(engine::Transform* parent, float scale) {
    GameObject* look = fromTemplate("Props/Bone", parent);
    look->name = kBoneLook;
    look->transform()->localScale = Vector3{scale};
    look->transform()->setLocalEulerAngles(CatchStage::kBoneLookEuler);
    return look;
}

// The bone rests as a child of the camera (its place is set at every return to rest); the
// close-up clone stands on the stage, hidden until a show needs it.
void BuildBone(GameObject* root, engine::Camera* cam, CatchRange* range, RingPulse* pulse) {
    using S = CatchStage;
    GameObject* bone = GameObject::Create("Bone", cam->transform());
    GameObject* look = boneLook(bone->transform(), S::kBoneLookScale);
    auto* sphere = bone->AddComponent<engine::SphereCollider>();
    sphere->radius = S::kBoneRadius;
    // A trigger reports what it touches without pushing it away.
    sphere->isTrigger = true;
    auto* body = bone->AddComponent<engine::Rigidbody>();
    body->mass = S::kBoneMass;
    body->drag = S::kBoneDrag;
    // Without gravity and kinematic, the bone is not moved by the physics and stays where the
    // camera carries it.
    body->useGravity = false;
    body->isKinematic = true;
    auto* animator = bone->AddComponent<engine::Animator>();
    animator->SetController(BoneAnimatorController(S::kBoneLookEuler));

    // A cone of light from the bone (its tip) to the animal (its base), stretched to reach.
    GameObject* beam = GameObject::Create("LightBeam", bone->transform());
    auto light = engine::Material::Create(engine::ShaderKind::Unlit, "BoneLightBeam");
    light->setColor({1, 0.95f, 0.55f, 0.45f});
    // The colour's alpha is 0.45, so the beam has to be drawn with the transparent things for the
    // scene to show through.
    light->renderQueue = engine::RenderQueue::Transparent;
    // The cone is turned and shifted inside the beam object, so the beam's own z scale alone sets
    // its length.
    content::AddPart(beam->transform(), "Cone", content::Cone("BoneLightBeam", 0.5f, 1, 20), light, {0, 0, 1}, {-90, 0, 0});
    beam->transform()->localScale = {0.7f, 0.7f, 1};
    beam->SetActive(false);

    GameObject* clone = GameObject::Create("BoneClone", root->transform());
    boneLook(clone->transform(), S::kBoneCloneScale);
    // Facing the camera, as the bone does in the hand.
    clone->transform()->localRotation = engine::Quat::Euler(0, 180, 0);
    auto* cloneAnimator = clone->AddComponent<engine::Animator>();
    cloneAnimator->SetController(BoneCloneAnimatorController(S::kBoneLookEuler));
    // The clone's animator stays disabled as well as its object hidden, so making the clone
    // visible does not by itself start an animation.
    cloneAnimator->setEnabled(false);
    clone->SetActive(false);

    auto* drop = bone->AddComponent<DropBone>();
    drop->CameraCurret = cam;
    drop->myRigidbody = body;
    // Inactive children are included. The template may have none, one or more renderers: only the
    // first two are used, each getting a DropBoneSight that points back to the DropBone, and with
    // none rend1 and rend2 keep their defaults.
    auto renderers = look->GetComponentsInChildren<engine::MeshRenderer>(true);
    if (renderers.size() > 0) drop->rend1 = renderers[0];
    if (renderers.size() > 1) drop->rend2 = renderers[1];
    for (size_t i = 0; i < renderers.size() && i < 2; ++i)
        renderers[i]->gameObject()->AddComponent<DropBoneSight>()->bone = drop;
    drop->look = look;
    drop->CatchRangeSet = range;
    drop->CircleTween = pulse;
    drop->CatchBallAni = animator;
    drop->CatchBallClone = clone;
    drop->CatchBallCloneAni = cloneAnimator;
    drop->LightBeam = beam;
    drop->catchParticle = engine::Resources::Has("Props/CaptureEffect") ? "Props/CaptureEffect" : "";
    // Each sound is optional: without the resource the clip is simply left unset.
    if (engine::Resources::Has("Sounds/Throw")) drop->dropBall = engine::Resources::LoadClip("Sounds/Throw");
    if (engine::Resources::Has("Sounds/Capture")) drop->win = engine::Resources::LoadClip("Sounds/Capture");
    if (engine::Resources::Has("Sounds/Hit")) drop->twice = engine::Resources::LoadClip("Sounds/Hit");
    // The ball is the thrower until the player chooses the bone.
    bone->SetActive(false);
}
}  // namespace

GameObject* BuildCatchSceneRoot(engine::Transform* parent) {
    using S = CatchStage;
    // Held until the function returns, so the components wake only after all the references below
    // have been filled in.
    engine::Engine::ConstructionScope building;
    GameObject* root = GameObject::Create("CatchSceneRoot", parent);
    root->transform()->localPosition = S::kOrigin;
    // Switched off before anything is added, so the children are built under an inactive root.
    root->SetActive(false);

    GameObject* camera = GameObject::Create("CatchCamera", root->transform());
    camera->transform()->localPosition = {0, S::kCameraHeight, 0};
    camera->transform()->localRotation = engine::Quat::Euler(S::kCameraPitch, 0, 0);
    auto* cam = camera->AddComponent<engine::Camera>();
    cam->fieldOfView = S::kCameraFov;
    cam->nearClipPlane = 0.05f;
    cam->farClipPlane = 50;
    cam->depth = 10;
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->backgroundColor = {0.80f, 0.86f, 0.92f, 1};  // the plain background
    camera->AddComponent<AnimalCameraController>();

    // The camera picture fills the view behind everything, at 4:3 like the camera's frames.
    const float pictureHeight = 2 * S::kPictureDistance * std::tan(S::kCameraFov * 0.5f * engine::Mathf::Deg2Rad);
    // The height is what the view spans at that distance. With a 60° view and a distance of 10 it
    // would be 2 × 10 × tan 30° ≈ 11.5, and the width 4/3 of that, about 15.4. The distance must
    // stay between the near and far planes, 0.05 and 50, or the picture is clipped away.
    GameObject* picture = quad("CameraPicture", camera->transform(), {1, 1, 1, 1});
    picture->transform()->localPosition = {0, 0, S::kPictureDistance};
    picture->transform()->localScale = {pictureHeight * 4 / 3, pictureHeight, 1};
    auto* ar = GameObject::Create("ARCamera", root->transform())->AddComponent<ARCameraController>();
    ar->camTexture = picture->GetComponent<engine::MeshRenderer>();

    GameObject* ground = GameObject::Create("Ground", root->transform());
    // The box is 0.1 thick and centred at -0.05, so its top lies at y = 0. It reaches 10 to each
    // side and from -5 to 15 in depth.
    ground->transform()->localPosition = {0, -0.05f, 5};
    ground->setTag(DropBone::kLandTag);
    ground->AddComponent<engine::BoxCollider>()->size = {20, 0.1f, 20};

    GameObject* ring = GameObject::Create("CatchRing", root->transform());
    ring->setTag(CatchRange::kTag);
    ring->transform()->localPosition = {0, 0, S::kRingDistance};
    auto* ringBox = ring->AddComponent<engine::BoxCollider>();
    ringBox->size = S::kRingCollider;
    // Raised by half its height so that the box stands on the ground instead of sinking halfway
    // into it.
    ringBox->center = {0, S::kRingCollider.y / 2, 0};
    GameObject* ringLook = fromTemplate("Props/CatchRing", ring->transform());
    // Only the look is scaled; the collider sits on the ring itself and keeps its size.
    ringLook->transform()->localScale = Vector3{S::kRingLookDiameter};
    auto* range = ring->AddComponent<CatchRange>();
    range->animalScale = S::kAnimalScale;
    range->RangeRend = ringLook->GetComponentInChildren<engine::MeshRenderer>(true);
    auto* pulse = ring->AddComponent<RingPulse>();
    pulse->minScale = S::kRingPulseMin;
    pulse->maxScale = S::kRingPulseMax;
    pulse->period = S::kRingPulseSeconds;

    GameObject* ball = GameObject::Create("Ball", root->transform());
    ball->transform()->localPosition = S::kBallRest;
    GameObject* look = fromTemplate("Props/Ball", ball->transform());
    // Brings the model to the collider's size: a model radius of 0.5 and a ball radius of 0.1
    // would give a scale of 0.2. Changing kBallRadius therefore changes both together.
    look->transform()->localScale = Vector3{S::kBallRadius / content::kBallModelRadius};
    ball->AddComponent<engine::SphereCollider>()->radius = S::kBallRadius;
    auto* body = ball->AddComponent<engine::Rigidbody>();
    body->mass = S::kBallMass;
    body->drag = S::kBallDrag;
    // Keeps the ball from falling away from its rest position. Unlike the bone it is not made
    // kinematic here.
    body->useGravity = false;
    GameObject* beam = quad("LightBeam", ball->transform(), {1, 0.95f, 0.6f, 0.6f});
    beam->transform()->localScale = {0.05f, 0.05f, 3};
    beam->SetActive(false);
    auto* drop = ball->AddComponent<DropPokemonBall>();
    drop->catchRange = range;
    drop->renderer = look;
    drop->LightBeam = beam->transform();
    drop->catchParticle = engine::Resources::Has("Props/CaptureEffect") ? "Props/CaptureEffect" : "";
    if (engine::Resources::Has("Sounds/Throw")) drop->dropBall = engine::Resources::LoadClip("Sounds/Throw");
    if (engine::Resources::Has("Sounds/Capture")) drop->win = engine::Resources::LoadClip("Sounds/Capture");
    ball->AddComponent<PokemonBallAnimation>()->dropball = drop;
    // Comes last because it needs the camera, range and pulse made above. The bone starts hidden,
    // leaving the ball as the active thrower.
    BuildBone(root, cam, range, pulse);
    return root;
}

}  // namespace game
