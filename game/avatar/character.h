#pragma once
// A dressable figure: six slots (hair, upper body, lower body, glasses, eyes, shoes), each a
// group of dress objects of which at most one shows, the one at the slot's index. Wherever it
// starts, it wears the outfit stored in the profile; the dress-up screens step the slots and
// store them. While `isDressCharacter` is set, dragging on the figure turns it.
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/math/types.h"

#include <array>
#include <string>
#include <vector>

namespace game {

// The category chosen on the registration screen.
enum class SelectDressEnum { hair = 0, face = 1, glass = 2, coat = 3, pants = 4, shose = 5 };
// A dress slot of the character.
enum class DressKind { hair = 0, upbody = 1, downbody = 2, glass = 3, eyes = 4, shoe = 5 };
inline constexpr int kDressKindCount = 6;

// The registration screen's category row: its button's name, the slot it dresses and the
// caption the player reads.
struct DressCategory {
    SelectDressEnum category;
    const char* buttonName;
    DressKind kind;
    const char* caption;
};
inline constexpr std::array<DressCategory, 6> kDressCategories = {{
    {SelectDressEnum::hair, "hairgroup", DressKind::hair, "Hair"},
    {SelectDressEnum::face, "facegroup", DressKind::eyes, "Face"},
    {SelectDressEnum::glass, "glassgroup", DressKind::glass, "Glasses"},
    {SelectDressEnum::coat, "coatgroup", DressKind::upbody, "Coat"},
    {SelectDressEnum::pants, "pantsgroup", DressKind::downbody, "Trousers"},
    {SelectDressEnum::shose, "shosegroup", DressKind::shoe, "Shoes"},
}};

// The six indices of an outfit, in DressKind order.
using Outfit = std::array<int, kDressKindCount>;

class Character : public engine::Component {
public:
    bool isDressCharacter = false;
    // One list per slot; an empty Ref in the glasses list is the "no glasses" entry.
    std::vector<engine::Ref<engine::GameObject>> arrHairs, arrUpbodies, arrDownbodies, arrGlassies, arrEyes, arrshoes;
    engine::Ref<engine::Transform> hairGroup, upbodyGroup, downGroup, glassGroup, eyesGroup, shoeGroup;
    int hairNum = 0, upperNum = 0, downNum = 0, glassNum = 0, EyeNum = 0, shoeNum = 0;
    engine::Vector2 mousePos{0, 0};

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnPointerDown() override;

    void ChangeDress(DressKind dKind, bool isBackward);
    std::string GetCurrentDressName(DressKind dKind) const;
    void SaveCurrentDresses(int gender, const std::string& nikename, const std::string& startdate);
    void LoadSavedDresses();

    // The current indices, in DressKind order.
    Outfit outfit() const;
    // True once the slot lists are filled (the figure has started).
    bool dressed() const { return filled_; }
    void VisitFields(engine::FieldVisitor& v) const override;

private:
    void fillLists();
    void show(DressKind kind);
    std::vector<engine::Ref<engine::GameObject>>& list(DressKind kind);
    const std::vector<engine::Ref<engine::GameObject>>& list(DressKind kind) const;
    int& index(DressKind kind);
    int index(DressKind kind) const;
    bool filled_ = false;
    bool turning_ = false;
};

// Writes the six indices of an outfit into the profile (no save).
void StoreOutfit(const Outfit& outfit);

}  // namespace game
