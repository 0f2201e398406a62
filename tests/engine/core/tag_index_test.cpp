// Searches by tag read each scene's index of tagged objects: the same objects, in the same order,
// as a walk of the active objects, through re-tagging, moves, destruction and scene loads.
#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/scene/scene_manager.h"
#include "support/scene_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using testing_support::SceneFixture;

namespace {
std::vector<std::string> taggedNames(const char* tag) {
    std::vector<std::string> names;
    for (GameObject* o : GameObject::FindGameObjectsWithTag(tag)) names.push_back(o->name);
    return names;
}

// What a walk of the active objects finds: the order the index must keep.
std::vector<std::string> walkedNames(const char* tag) {
    std::vector<std::string> names;
    GameObject::ForEachObject([&](GameObject* o) {
        if (o->CompareTag(tag)) names.push_back(o->name);
    }, false);
    return names;
}

using TagNames = std::vector<std::string>;
}  // namespace

TEST(TagIndex, KeepsHierarchyOrderThroughRetaggingAndMoves) {
    SceneFixture f;
    auto* a = GameObject::Create("A");
    auto* a1 = GameObject::Create("A1", a->transform());
    auto* a2 = GameObject::Create("A2", a->transform());
    auto* b = GameObject::Create("B");
    auto* b1 = GameObject::Create("B1", b->transform());
    // Tagged out of order: the lists still follow the tree.
    for (GameObject* o : {b1, a2, b, a, a1}) o->setTag("Cat");
    EXPECT_EQ(taggedNames("Cat"), (TagNames{"A", "A1", "A2", "B", "B1"}));
    EXPECT_EQ(GameObject::FindWithTag("Cat"), a);

    a->setTag("Player");
    b1->setTag("Untagged");
    EXPECT_EQ(taggedNames("Cat"), (TagNames{"A1", "A2", "B"}));
    EXPECT_EQ(taggedNames("Player"), (TagNames{"A"}));
    EXPECT_EQ(taggedNames("Untagged"), walkedNames("Untagged"));

    a1->transform()->SetParent(b1->transform());
    EXPECT_EQ(taggedNames("Cat"), (TagNames{"A2", "B", "A1"}));
    a2->transform()->SetAsFirstSibling();
    b->transform()->SetAsFirstSibling();
    EXPECT_EQ(taggedNames("Cat"), (TagNames{"B", "A1", "A2"}));
    EXPECT_EQ(taggedNames("Cat"), walkedNames("Cat"));
    auto* late = GameObject::Create("Late", b->transform());
    late->setTag("Cat");
    EXPECT_EQ(taggedNames("Cat"), (TagNames{"B", "A1", "Late", "A2"}));
    EXPECT_EQ(taggedNames("Cat"), walkedNames("Cat"));

    // Inactive objects and everything under them are not found; found again once active.
    b1->SetActive(false);
    EXPECT_EQ(taggedNames("Cat"), (TagNames{"B", "Late", "A2"}));
    b->SetActive(false);
    EXPECT_EQ(GameObject::FindWithTag("Cat"), a2);
    b->SetActive(true);
    b1->SetActive(true);
    EXPECT_EQ(taggedNames("Cat"), walkedNames("Cat"));
}

TEST(TagIndex, ForgetsDestroyedObjectsAndFollowsScenes) {
    SceneManager::RegisterScene("TagIndexA", [](Scene&) {
        GameObject::Create("Kept")->setTag("Cat");
        auto* holder = GameObject::Create("Holder");
        GameObject::Create("Inner", holder->transform())->setTag("Cat");
        GameObject::Create("Loose")->setTag("Cat");
    });
    SceneManager::RegisterScene("TagIndexB", [](Scene&) { GameObject::Create("InB")->setTag("Cat"); });
    SceneFixture f("TagIndexA");
    EXPECT_EQ(taggedNames("Cat"), (TagNames{"Kept", "Inner", "Loose"}));

    Ref<GameObject> inner = GameObject::FindGameObjectsWithTag("Cat")[1];
    Destroy(f.object("Holder"));
    EXPECT_EQ(taggedNames("Cat"), (TagNames{"Kept", "Inner", "Loose"})) << "found until the end of the frame";
    f.step();
    EXPECT_FALSE(inner);
    EXPECT_EQ(taggedNames("Cat"), (TagNames{"Kept", "Loose"}));

    // Kept moves to the persistent scene, searched after the active one.
    DontDestroyOnLoad(f.object("Kept"));
    EXPECT_EQ(taggedNames("Cat"), (TagNames{"Loose", "Kept"}));
    SceneManager::LoadScene("TagIndexB");
    f.step();
    ASSERT_EQ(f.activeScene(), "TagIndexB");
    EXPECT_EQ(taggedNames("Cat"), (TagNames{"InB", "Kept"}));
    EXPECT_EQ(taggedNames("Cat"), walkedNames("Cat"));

    // Back from the persistent scene into the active one, under an object of it.
    f.object("Kept")->transform()->SetParent(f.object("InB")->transform());
    GameObject::Create("After")->setTag("Cat");
    EXPECT_EQ(taggedNames("Cat"), (TagNames{"InB", "Kept", "After"}));
    Destroy(f.object("InB"));
    f.step();
    EXPECT_EQ(taggedNames("Cat"), (TagNames{"After"}));
}
