/*
 * Turns a figure model into one that can be animated and dressed, either in place or as a fresh
 * copy of a template.
 */
#include "game/scenes/dress_figure.h"

#include "engine/anim/animator.h"
#include "engine/core/prefabs.h"
#include "engine/resources/resources.h"
#include "game/avatar/character.h"
#include "game/content/animations.h"

namespace game {
using namespace engine;

void MakeDressable(GameObject& figure) {
    // The controller is made from the figure itself, so the model must be built before this call.
    figure.AddComponent<Animator>()->SetController(content::FigureAnimatorController(figure));
    figure.AddComponent<Character>();
}

GameObject* DressFigure(const char* resource, Vector3 position) {
    GameObject* f = Instantiate(Resources::Load(resource), position, {1, 0, 0, 0}, nullptr);
    if (!f) f = GameObject::Create(resource);  // no model: an empty figure still takes the components
    MakeDressable(*f);
    return f;
}

}  // namespace game
