/*
 * Turns six slot indices into visible clothes. Each slot's list holds the child objects of its
 * group; stepping a slot or loading the profile sets an index, then hides the whole list and shows
 * the entry at that index. Awake finds the groups, Start fills the lists and only then reads the
 * profile, because the stored indices are limited to the list sizes. Storing an outfit changes the
 * profile in memory, while saving a registration adds the player's details and writes it out.
 * Turning by drag is a separate path, begun by the pointer press and carried on frame by frame in
 * Update.
 */
#include "game/avatar/character.h"

#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "game/core/game_data_manager.h"

#include <algorithm>

namespace game {
using namespace engine;

namespace {
// The group of each slot, in DressKind order.
constexpr std::array<const char*, kDressKindCount> kKindNames = {"hair", "upbody", "downbody", "glass", "eyes", "shoe"};

// Searches direct children only and takes the first match. A missing group gives null, which
// fillLists turns into a slot without choices.
Transform* findGroup(Transform* root, const char* name) {
    for (int i = 0; i < root->childCount(); ++i)
        if (root->GetChild(i)->gameObject()->name == name) return root->GetChild(i);
    return nullptr;
}
}  // namespace

void Character::Awake() {
    Transform* root = transform();
    hairGroup = findGroup(root, "hairGroup");
    upbodyGroup = findGroup(root, "upbodyGroup");
    downGroup = findGroup(root, "downBodyGroup");
    glassGroup = findGroup(root, "glassGroup");
    eyesGroup = findGroup(root, "eyesGroup");
    shoeGroup = findGroup(root, "shoeGroup");
}

void Character::fillLists() {
    // Must stay in DressKind order, since k picks both the group here and the list it fills.
    const std::array<Transform*, kDressKindCount> groups = {hairGroup.get(), upbodyGroup.get(), downGroup.get(),
                                                            glassGroup.get(), eyesGroup.get(), shoeGroup.get()};
    for (int k = 0; k < kDressKindCount; ++k) {
        auto kind = static_cast<DressKind>(k);
        auto& objects = list(kind);
        // Without this, a second fill would add each object again.
        objects.clear();
        // This entry shifts the glasses by one: the group's first child lands at index 1. It is
        // added before the group check, so the slot has one choice even without a group.
        if (kind == DressKind::glass) objects.emplace_back();  // index 0: no glasses
        Transform* group = groups[static_cast<size_t>(k)];
        if (!group) continue;
        for (int i = 0; i < group->childCount(); ++i) {
            GameObject* o = group->GetChild(i)->gameObject();
            // Everything starts hidden, so that show only has to reveal the entry it picks.
            o->SetActive(false);
            objects.emplace_back(o);
        }
    }
    filled_ = true;
}

void Character::Start() {
    // The order matters: with the lists still empty, LoadSavedDresses would reset each index to 0
    // and show nothing.
    fillLists();
    LoadSavedDresses();
}

std::vector<Ref<GameObject>>& Character::list(DressKind kind) {
    switch (kind) {
    case DressKind::hair: return arrHairs;
    case DressKind::upbody: return arrUpbodies;
    case DressKind::downbody: return arrDownbodies;
    case DressKind::glass: return arrGlassies;
    case DressKind::eyes: return arrEyes;
    case DressKind::shoe: break;
    }
    return arrshoes;
}
const std::vector<Ref<GameObject>>& Character::list(DressKind kind) const {
    // Shares the switch above; casting away const is harmless because that overload only selects a
    // member and changes nothing.
    return const_cast<Character*>(this)->list(kind);
}

int& Character::index(DressKind kind) {
    switch (kind) {
    case DressKind::hair: return hairNum;
    case DressKind::upbody: return upperNum;
    case DressKind::downbody: return downNum;
    case DressKind::glass: return glassNum;
    case DressKind::eyes: return EyeNum;
    case DressKind::shoe: break;
    }
    return shoeNum;
}
int Character::index(DressKind kind) const { return const_cast<Character*>(this)->index(kind); }

void Character::show(DressKind kind) {
    auto& objects = list(kind);
    // Hides the whole list, not just the previous dress, because the index has already moved on by
    // the time this runs.
    for (auto& o : objects)
        if (o) o->SetActive(false);
    const int i = index(kind);
    // An index out of range, or the empty glasses entry, leaves the slot with nothing showing.
    if (i >= 0 && i < static_cast<int>(objects.size()) && objects[static_cast<size_t>(i)])
        objects[static_cast<size_t>(i)]->SetActive(true);
}

void Character::ChangeDress(DressKind dKind, bool isBackward) {
    const int n = static_cast<int>(list(dKind).size());
    // An empty list must stop here: a backward step from 0 would otherwise store -1.
    if (n == 0) return;
    int& i = index(dKind);
    // Wraps at both ends: with three choices, back from 0 gives 2 and forward from 2 gives 0. The
    // reference writes straight into the slot's field, which show then reads.
    if (isBackward) i = i >= 1 ? i - 1 : n - 1;
    else i = i < n - 1 ? i + 1 : 0;
    show(dKind);
}

std::string Character::GetCurrentDressName(DressKind dKind) const {
    const auto& objects = list(dKind);
    const int i = index(dKind);
    if (i < 0 || i >= static_cast<int>(objects.size()) || !objects[static_cast<size_t>(i)]) return "empty";
    return objects[static_cast<size_t>(i)]->name;
}

Outfit Character::outfit() const {
    Outfit o{};
    for (int k = 0; k < kDressKindCount; ++k) o[static_cast<size_t>(k)] = index(static_cast<DressKind>(k));
    return o;
}

void StoreOutfit(const Outfit& o) {
    GDEUserData& user = GameDataManager::Instance()->getUser();
    user.hairNum = o[static_cast<size_t>(DressKind::hair)];
    user.upperNum = o[static_cast<size_t>(DressKind::upbody)];
    user.downNum = o[static_cast<size_t>(DressKind::downbody)];
    user.glassNum = o[static_cast<size_t>(DressKind::glass)];
    user.EyeNum = o[static_cast<size_t>(DressKind::eyes)];
    user.shoeNum = o[static_cast<size_t>(DressKind::shoe)];
}

void Character::SaveCurrentDresses(int gender, const std::string& nikename, const std::string& startdate) {
    GameDataManager* gdm = GameDataManager::Instance();
    StoreOutfit(outfit());
    GDEUserData& user = gdm->getUser();
    user.User_gender = gender;
    user.User_name = kits::Text{nikename};
    user.User_start_date = kits::Text{startdate};
    // RegistrationGate tests this flag when the map wakes, so an empty nickname would open the
    // registration again.
    gdm->registered = !nikename.empty();
    gdm->Save();
}

void Character::LoadSavedDresses() {
    const GDEUserData& user = GameDataManager::Instance()->getUser();
    const Outfit stored = {user.hairNum.get(), user.upperNum.get(), user.downNum.get(),
                           user.glassNum.get(), user.EyeNum.get(), user.shoeNum.get()};
    // Both figures read the same indices but may hold different numbers of choices.
    for (int k = 0; k < kDressKindCount; ++k) {
        auto kind = static_cast<DressKind>(k);
        const int n = static_cast<int>(list(kind).size());
        // With five choices a stored 7 becomes 4 and a stored -2 becomes 0. The empty list is
        // handled apart because std::clamp needs an upper bound no lower than 0.
        index(kind) = n == 0 ? 0 : std::clamp(stored[static_cast<size_t>(k)], 0, n - 1);
        show(kind);
    }
}

void Character::OnPointerDown() {
    if (!isDressCharacter) return;
    // Taken at the press, so the first Update turns the figure only by the movement since then.
    mousePos = Input::mousePosition();
    turning_ = true;
}

void Character::Update() {
    if (!turning_) return;
    // The drag also ends when the figure stops being dressable, so it can't resume later without a
    // new press.
    if (!isDressCharacter || !Input::GetMouseButton(0)) {
        turning_ = false;
        return;
    }
    // Pixels of horizontal drag turn the figure by as many degrees about the world's vertical.
    const Vector2 now = Input::mousePosition();
    // A drag from x 100 to x 130 turns the figure by -30 degrees.
    transform()->Rotate(Vector3{0, mousePos.x - now.x, 0}, Space::World);
    // Each frame applies only its own movement; keeping the old position would add the whole drag
    // again every frame.
    mousePos = now;
}

void Character::VisitFields(FieldVisitor& v) const {
    v.Field("isDressCharacter", isDressCharacter);
    // What each slot shows, by name; the lists themselves are the figure's own objects.
    for (int k = 0; k < kDressKindCount; ++k)
        v.Show(kKindNames[static_cast<size_t>(k)], GetCurrentDressName(static_cast<DressKind>(k)));
    v.Field("hairNum", hairNum);
    v.Field("upperNum", upperNum);
    v.Field("downNum", downNum);
    v.Field("glassNum", glassNum);
    v.Field("EyeNum", EyeNum);
    v.Field("shoeNum", shoeNum);
}

}  // namespace game
