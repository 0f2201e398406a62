#include "game/hud/ui_map_controller.h"

#include "engine/script/field_writer.h"
#include "engine/ui/ui_tweens.h"
#include "game/core/game_data_manager.h"

#include <fmt/format.h>

namespace game {
namespace {
void setText(const engine::Ref<engine::Label>& label, const std::string& text) {
    if (label) label->text = text;
}
void show(const engine::Ref<engine::GameObject>& o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

void UIMapController::EnterCatch(engine::GameObject* animal) {
    CatchAnimal = animal;
    CurrentMapState = MapState::OnCatch;
    IsCatch = true;
    show(mainPanel, false);
    show(CatchPanel, true);
    show(CatchScene, true);
}

void UIMapController::ExitCatch(bool IsCatchAnimal) {
    if (IsCatchAnimal && CatchAnimal) engine::Destroy(CatchAnimal.get());
    IsCatch = false;
    show(mainPanel, true);
    show(CatchPanel, false);
    CurrentMapState = MapState::OnMap;
    // The encounter's root closes like a panel (the advert close comes with the ad manager's
    // panel adverts); here it is hidden at once.
    show(CatchScene, false);
}

void UIMapController::playNotice(const engine::Ref<engine::GameObject>& notice, float delay) {
    if (!notice) return;
    engine::FadeAlpha(notice.get(), 1, kFadeSeconds).SetDelay(delay);
    engine::FadeAlpha(notice.get(), 0, kFadeSeconds).SetDelay(delay + kHoldSeconds);
}

void UIMapController::showTryLater(const std::string& content) {
    setText(alertLabel, content);
    playNotice(tryLaterObj, kAlertDelay);
}

void UIMapController::addPokemonBallItem(const std::string& addcount) {
    setText(addItemLabel, addcount);
    playNotice(addItemUI, kNoticeDelay);
}

void UIMapController::addItemCloseCandy(const std::string& addcount) {
    setText(addItemCandyLabel, addcount);
    playNotice(addItemCandyUI, kNoticeDelay);
}

void UIMapController::addCoinItem(const std::string& addCoin) {
    setText(addCoinLabel, addCoin);
    if (auto* data = GameDataManager::Instance()) setText(coinLabel, std::to_string(data->getUser().User_coin));
    playNotice(addCoinObj, kNoticeDelay);
}

void UIMapController::VideoRewardEnd() {
    auto* data = GameDataManager::Instance();
    if (!data) return;
    GDEUserData& user = mUser ? *mUser : data->getUser();
    user.User_coin += 20;
    ShowAddCoin(20);
    data->Save();
    setText(CoinNumberLabel, std::to_string(user.User_coin));
}

void UIMapController::showNoMorePokemonBall() { show(nomorePokemonBall, true); }
void UIMapController::showNoMoreCloseCandy() { show(nomoreCloseCandy, true); }
void UIMapController::showItsFull() { show(HpIsFull, true); }

void UIMapController::ShowAddCoin(int n) {
    show(CoinAdsRes, true);
    setText(CoinAdsNumber, fmt::format("+{}", n));
    Invoke(&UIMapController::HideAddCoin, kCoinNoticeSeconds);
}

void UIMapController::HideAddCoin() {
    if (CoinAdsRes && CoinAdsRes->activeSelf()) CoinAdsRes->SetActive(false);
}

void UIMapController::DumpFields(engine::FieldWriter& w) const {
    w.Field("CurrentMapState", MapStateName(CurrentMapState));
    w.Field("IsCatch", IsCatch);
}

}  // namespace game
