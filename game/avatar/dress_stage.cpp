/*
 * Runs the preview stage around one shared static reference: Start creates the figure and stores
 * it there, and the panel looks up its Character through it on each OnGUI call. The slot buttons
 * are handled before the labels are drawn, so a label already names the dress just stepped to. The
 * animation button works apart from this, on the Animator of its own object.
 */
#include "game/avatar/dress_stage.h"

#include "engine/anim/animator.h"
#include "engine/core/prefabs.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/gui.h"
#include "game/avatar/character.h"
#include "game/core/game_data_manager.h"

namespace game {
using namespace engine;

void StageManager::Start() {
    // Without a spawn point the figure stands where the manager itself is.
    Transform* at = spawnPos ? spawnPos.get() : transform();
    myCharacter = Instantiate(characterPrefab, at->position(), at->rotation());
}

void StageManager::VisitFields(FieldVisitor& v) const {
    v.Field("characterPrefab", characterPrefab);
    v.Show("myCharacter", myCharacter ? myCharacter->name : std::string("none"));
}

void GUIManager::OnGUI() {
    // Stays null while there is no figure; the panel is still drawn, with empty labels and slot
    // buttons that change nothing.
    Character* c = StageManager::myCharacter ? StageManager::myCharacter->GetComponent<Character>() : nullptr;
    const auto x = static_cast<float>(offsetX), y = static_cast<float>(offsetY);
    for (int k = 0; k < kDressKindCount; ++k) {
        const auto kind = static_cast<DressKind>(k);
        const float row = y + 50.f * static_cast<float>(k);
        // The button comes first in the condition so that it is drawn even when there is no
        // Character.
        if (GUI::Button({x, row, 40, 40}, "<") && c) c->ChangeDress(kind, true);
        if (GUI::Button({x + 200, row, 40, 40}, ">") && c) c->ChangeDress(kind, false);
    }
    for (int k = 0; k < kDressKindCount; ++k)
        GUI::Box({60, y + 50.f * static_cast<float>(k), 140, 40}, c ? c->GetCurrentDressName(static_cast<DressKind>(k)) : "");
    if (GUI::Button({60, y + 350, 140, 40}, "Save Configuration")) {
        // The outfit shown here is the one the player keeps: stored before the stage opens again.
        if (c) {
            // StoreOutfit only changes the profile in memory. The reloaded stage creates a new
            // figure that dresses from that profile in Start.
            StoreOutfit(c->outfit());
            GameDataManager::Instance()->Save();
        }
        SceneManager::LoadScene(kDressStageScene);
    }
    if (GUI::Button({60, y + 400, 140, 40}, "Back to map")) SceneManager::LoadScene("MapScene");
}

void GUIManager::VisitFields(FieldVisitor& v) const {
    v.Field("offsetX", offsetX);
    v.Field("offsetY", offsetY);
}

void CharacterAni::Start() { anim = GetComponent<Animator>(); }

void CharacterAni::NextAnimation() {
    aniNum = aniNum < 3 ? aniNum + 1 : 1;
    if (Animator* a = anim.get()) a->SetInteger("aniKind", aniNum);
}

void CharacterAni::OnGUI() {
    if (GUI::Button({60, 370, 140, 40}, "Change Animation")) NextAnimation();
}

void CharacterAni::VisitFields(FieldVisitor& v) const { v.Field("aniNum", aniNum); }

}  // namespace game
