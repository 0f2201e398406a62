/*
 * Keeps the player's state as record handles over the game-data store, with the preferences beside
 * it for a few flags. Awake opens the store, binds the handles, takes off the energy lost since
 * the last login stamp and then renews that stamp, and Start drops expired cool-downs. The order
 * matters: the decay has to read the old stamp before a new one replaces it. Operations that
 * change a record end in Save, which writes whatever the store and the preferences hold pending.
 * The handles are optionals, so methods that may run before Awake create the ones they need.
 */
#include "game/core/game_data_manager.h"

#include "engine/core/fields.h"
#include "engine/storage/save_status.h"
#include "engine/storage/storage.h"
#include "engine/time/wall_clock.h"
#include "game/core/game_data_config.h"
#include "game/core/pref_keys.h"
#include "game/core/save_notice.h"
#include "game/core/simple_supply_point.h"
#include "kits/store/game_data_store.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace game {

int32_t GameDataManager::Now() { return engine::WallClock::NowEpoch32(); }

// A missing store counts as nothing pending, so unsaved preferences alone can still keep the retry
// going.
bool GameDataManager::savePending() {
    auto* store = kits::GameDataStore::Current();
    return (store && store->PendingChanges() > 0) || engine::PlayerPrefs::Pending() > 0;
}

// The results are dropped because failure is judged afterwards from SaveStatus together with
// savePending. The IsInvoking test matters since retrySave calls Save itself: without it, each
// failed retry would start another repeat.
void GameDataManager::Save() {
    if (auto* store = kits::GameDataStore::Current()) (void)store->Save();
    if (engine::PlayerPrefs::Pending() > 0) (void)engine::PlayerPrefs::Save();
    // A save the disk refused is tried again while the game runs, so that it lands once there
    // is space, even if the player does nothing that saves.
    if (!closing_ && engine::SaveStatus::health() == engine::SaveHealth::Failing && savePending() &&
        !IsInvoking(&GameDataManager::retrySave))
        InvokeRepeating(&GameDataManager::retrySave, kSaveRetrySeconds, kSaveRetrySeconds);
}

// The conditions are tested twice because the Save in between can change them. After another
// refusal both still hold and the repeat goes on; once nothing is pending or the health has
// recovered, it is cancelled.
void GameDataManager::retrySave() {
    if (savePending() && engine::SaveStatus::health() == engine::SaveHealth::Failing) Save();
    if (!savePending() || engine::SaveStatus::health() != engine::SaveHealth::Failing)
        CancelInvoke(&GameDataManager::retrySave);
}

void GameDataManager::Awake() {
    SaveNotice::Ensure();
    openData();
}

void GameDataManager::openData() {
    // Without a valid data set the records read as zero values: the operations stay safe.
    if (EnsureGameDataLoaded()) {
        // Used without a null test: this relies on a true result from EnsureGameDataLoaded meaning
        // that a store is current.
        auto* store = kits::GameDataStore::Current();
        xpDatas = store->AllRecords<GDEExperienceData>();
        pokemonPowerUpData = store->AllRecords<GDEPokemonPowerUpData>();
    }
    userData.emplace(GDEItemKeys::User_User1);
    markerInfoList.emplace(GDEItemKeys::MarkerInfoList_markerStateList);
    timerList.emplace(GDEItemKeys::TimerList_CDTimer);
    // An absent name and an empty one both count as not registered.
    registered = userData->User_name.get().value_or("") != "";
    // A first run has no stamp. Writing the present time lets the decay below measure almost no
    // absence, where the empty text would fail to parse and log a warning.
    if (userData->lastloginTime.get().value_or("").empty()) {
        userData->lastloginTime = fmt::to_string(Now());
        Save();
    }
    updatePokemonsHp();
    // A killed game never reaches its closing stamp: stamp now, so the same absence is not
    // decayed again at the next start.
    stampLastLogin();
}

void GameDataManager::Start() { checkInactiveTime(); }

// Tests userData instead of calling getUser, which would create the handle: a callback arriving
// before openData must not overwrite the old stamp before the decay has read it.
void GameDataManager::stampLastLogin() {
    if (!userData) return;
    userData->lastloginTime = fmt::to_string(Now());
    Save();
}

// Replaces the base's destroy step: the flag stays clear for this type.
void GameDataManager::OnDestroy() {
    // Set before the stamp, because stampLastLogin saves and a refused save would otherwise
    // schedule a repeat on an object that is being destroyed.
    closing_ = true;
    stampLastLogin();
}

// Stamps on the way into the background, where the system may end the process without OnDestroy.
// Coming back leaves the stamp as it is.
void GameDataManager::OnApplicationPause(bool paused) {
    if (paused) stampLastLogin();
}

void GameDataManager::OnApplicationFocus(bool focused) {
    if (!focused) stampLastLogin();
}

void GameDataManager::VisitFields(engine::FieldVisitor& v) const {
    v.Field("isLevelUp", isLevelUp);
    v.Field("addedXP", addedXP);
    v.Field("IsUseLure", IsUseLure);
    v.Field("IsUseMagicBoots", IsUseMagicBoots);
    v.Field("SceneChangeTimes", SceneChangeTimes);
    v.Field("ShowSceneAdsTimes", ShowSceneAdsTimes);
    v.Show("pokemon", pokemon.size());
}

GDEUserData& GameDataManager::getUser() {
    if (!userData) userData.emplace(GDEItemKeys::User_User1);
    return *userData;
}

void GameDataManager::submitUserData(const std::string& nickname, int gender, const std::string& startdate) {
    auto& u = getUser();
    u.User_name = nickname;
    u.User_gender = gender;
    u.User_start_date = startdate;
    Save();
}

// Rereads the store into pokemondatas and returns a copy of that list. With no store loaded, the
// kept list is returned as it stands.
std::vector<GDEpokemonDataData> GameDataManager::getPokemonDataList() {
    if (auto* store = kits::GameDataStore::Current()) pokemondatas = store->AllRecords<GDEpokemonDataData>();
    return pokemondatas;
}

// A level without a row, or an empty table, falls back to the level 1 record, so callers need no
// test for a missing row.
GDEPokemonPowerUpData GameDataManager::getPokemonPowerUpData(int pokemonLevel) const {
    const std::string key = PowerUpKey(pokemonLevel);
    for (const auto& row : pokemonPowerUpData)
        if (row.Key() == key) return row;
    return GDEPokemonPowerUpData(GDEItemKeys::PokemonPowerUp_pokemonlevel1);
}

// The index is a position in PokemonTemplateKeys. Out of range gives an empty key, which
// setCatchDate takes as a reason to change and save nothing.
std::string GameDataManager::getItemKey(int index) {
    if (index < 0 || index >= static_cast<int>(PokemonTemplateKeys.size())) return "";
    return PokemonTemplateKeys[static_cast<size_t>(index)];
}

void GameDataManager::setCatchDate(int id, const std::string& catchdate) {
    std::string key = getItemKey(id);
    if (key.empty()) return;
    GDEpokemonDataData record(key);
    record.CatchTime = catchdate;
    Save();
}

std::string GameDataManager::ConvertDateTimeInt() const {
    // Local time now minus the local time of the epoch's first second.
    double now = engine::WallClock::NowSeconds();
    auto whole = static_cast<int64_t>(std::floor(now));
    // The two offsets may differ. With 7200 now and 3600 at the epoch, 1000000.5 becomes
    // 1003600.5.
    double local = now + static_cast<double>(engine::WallClock::UtcOffsetAt(whole)) -
                   static_cast<double>(engine::WallClock::UtcOffsetAt(0));
    // Fifteen significant digits leave five decimals beside a ten-digit count of seconds, so calls
    // within the same second can still give different text. PokemonInfo uses this text as its
    // unique_id.
    return fmt::format("{:.15g}", local);
}

int GameDataManager::getNeedXP() {
    // Has to come before the clamp, whose upper bound would be -1 for an empty table, below its
    // lower bound of 0.
    if (xpDatas.empty()) return 0;
    int level = getUser().User_level;
    // Past the table's last row (level 40) the last row's need stands.
    size_t row = static_cast<size_t>(std::clamp(level, 0, maxLevel() - 1));
    return xpDatas[row].Need_XP;
}

// Books one reward: experience, catalyst and candy. The amount stays in addedXP, flagged by
// isAddedXP, until resetXPState clears both; isLevelUp is not cleared there.
void GameDataManager::addSummaryData(int xp, int catalyst, int evolve) {
    addedXP = xp;
    isAddedXP = true;
    auto& u = getUser();
    int need = getNeedXP();
    int current = u.User_current_XP;
    if (u.User_level >= maxLevel()) {
        // The last level: the bar fills to its need and stays there.
        u.User_current_XP = std::min(current + xp, need);
    } else if (current + xp < need) {
        u.User_current_XP = current + xp;
    } else {
        u.User_level = u.User_level + 1;
        // `need` was read before the level rose, so the remainder is measured against the level
        // just completed: 80 held, 50 gained and a need of 100 leave 30 on the new level.
        u.User_current_XP = current + xp - need;
        isLevelUp = true;
        engine::Log::Infof("Up to level:{}", u.User_level.get());
    }
    // The total takes the full amount even at the last level, where the bar above is capped.
    u.User_total_XP += xp;
    u.User_catalyst += catalyst;
    u.User_close_candy += evolve;
    Save();
}

void GameDataManager::resetXPState() {
    isAddedXP = false;
    addedXP = 0;
}

void GameDataManager::addPokemonBall(int count) {
    getUser().User_pokemonball += count;
    Save();
}
void GameDataManager::addCoin(int count) {
    getUser().User_coin += count;
    Save();
}
void GameDataManager::addCloseCandy(int count) {
    getUser().User_close_candy += count;
    Save();
}
void GameDataManager::addLure(int count) {
    auto& u = getUser();
    int v = u.LureCount + count;
    // Stops at zero: with 2 held, a count of -5 leaves 0, not -3.
    u.LureCount = v < 0 ? 0 : v;
    Save();
}
int GameDataManager::getLure() { return getUser().LureCount; }
int GameDataManager::getSoundState() { return getUser().sound; }
void GameDataManager::setSoundState(int state) {
    // Any non-zero state is stored as 1; setMusicState does the same.
    getUser().sound = state != 0 ? 1 : 0;
    Save();
}
int GameDataManager::getMusicState() { return getUser().music; }
void GameDataManager::setMusicState(int state) {
    getUser().music = state != 0 ? 1 : 0;
    Save();
}

void GameDataManager::setMarkerState(const SimpleSupplyPoint& marker3d) {
    markerInfo.emplace(GDEItemKeys::MarkerInfo_markerInfo);
    markerInfo->marker_id = marker3d.id;
    markerInfo->marker_location = glm::vec2(marker3d.position.x, marker3d.position.y);
    markerInfo->marker_name = marker3d.name;
    markerInfo->marker_place_id = marker3d.place_id;
    markerInfo->marker_type = std::string(MarkerTypeName(marker3d.markerType));
    markerInfo->CD_Time = Now();
    if (!markerInfoList) markerInfoList.emplace(GDEItemKeys::MarkerInfoList_markerStateList);
    // The list is optional and may be absent, so the first marker creates it.
    if (!markerInfoList->markerlist) markerInfoList->markerlist = std::vector<GDEMarkerInfoData>{};
    markerInfoList->markerlist->push_back(*markerInfo);
    // push_back edits the vector in place, so the changed list is handed to its record explicitly,
    // before Save.
    markerInfoList->Set_markerlist();
    Save();
}

// Shared last step of insertTimer, RemoveTimer and checkInactiveTime, which edit the list in
// place. It runs even when they removed nothing.
void GameDataManager::writeTimers() {
    if (!timerList) timerList.emplace("CDTimer");
    timerList->Set_timerlist();
    Save();
}

void GameDataManager::insertTimer(const std::string& key, int time) {
    // Timer keys are place ids that arise during play, so the item is registered under the Timer
    // schema before a record is built on it.
    if (auto* store = kits::GameDataStore::Current()) store->RegisterItem(GDESchemaKeys::Timer, key);
    GDETimerData timer(key);
    timer.time = time;
    if (!timerList) timerList.emplace("CDTimer");
    if (!timerList->timerlist) timerList->timerlist = std::vector<GDETimerData>{};
    auto& list = *timerList->timerlist;
    // One timer per key: a stale earlier one would answer getInactiveTime.
    auto it = std::find_if(list.begin(), list.end(), [&](const GDETimerData& t) { return t.Key() == key; });
    if (it != list.end()) {
        *it = timer;
        // Also clears later duplicates already in the list: keys A, B, A with a new A become A, B,
        // the new timer taking the first place.
        list.erase(std::remove_if(it + 1, list.end(), [&](const GDETimerData& t) { return t.Key() == key; }),
                   list.end());
    } else {
        list.push_back(timer);
    }
    writeTimers();
}

// Gives the stored time as insertTimer received it, not a remaining duration; 0 stands for no
// timer.
int GameDataManager::getInactiveTime(const std::string& place_id) const {
    if (!timerList || !timerList->timerlist) return 0;
    for (const auto& t : *timerList->timerlist)
        if (t.Key() == place_id) return t.time;
    return 0;
}

void GameDataManager::RemoveTimer(const std::string& place_id) {
    if (!timerList) timerList.emplace("CDTimer");
    if (timerList->timerlist)
        std::erase_if(*timerList->timerlist, [&](const GDETimerData& t) { return t.Key() == place_id; });
    writeTimers();
}

void GameDataManager::checkInactiveTime() {
    if (!timerList) timerList.emplace("CDTimer");
    const int32_t now = Now();
    if (timerList->timerlist)
        std::erase_if(*timerList->timerlist, [&](const GDETimerData& t) {
            // Widened to 64 bits so that an extreme stored time cannot overflow the subtraction. A
            // timer set at 1000 is still kept at 1300 and goes at 1301; one stamped in the future
            // stays.
            return static_cast<int64_t>(now) - t.time > kTimerLifetimeSeconds;
        });
    writeTimers();
}

void GameDataManager::updatePokemonsHp() {
    const std::string last = getUser().lastloginTime.get().value_or("");
    int32_t lastLogin = 0;
    auto parsed = std::from_chars(last.data(), last.data() + last.size(), lastLogin);
    // The whole text has to be one 32-bit number: trailing characters or an overflowing value
    // count as unreadable too.
    if (parsed.ec != std::errc() || parsed.ptr != last.data() + last.size()) {
        engine::Log::Warningf("lastloginTime '{}' is not a number: no energy decay this time", last);
        Save();
        return;
    }
    // 32-bit wrap-around, as the stamps themselves.
    const int32_t elapsed = static_cast<int32_t>(static_cast<uint32_t>(Now()) - static_cast<uint32_t>(lastLogin));
    // A clock set back gives a negative span, which fails this test and costs nothing.
    if (elapsed >= kDecayStepSeconds) {
        const int n = elapsed / kDecayStepSeconds;
        // The loss is linear, not compounded: 9000 seconds make 5 steps and a factor of 0.5, so 45
        // becomes 22.5 and is stored as 22. From ten steps on, the factor is zero or below and the
        // energy ends at 0.
        const float factor = 1.0f + (-0.1f * static_cast<float>(n));
        std::vector<GDEpokemonDataData> animals = getPokemonDataList();
        for (auto& animal : animals) {
            float decayed = static_cast<float>(animal.close.get()) * factor;
            int value = std::isfinite(decayed) ? static_cast<int>(decayed) : 0;
            animal.close = value <= 0 ? 0 : value;
        }
        pokemondatas = std::move(animals);  // the kept list shows the decayed values
    }
    Save();
}

// userTakePokemon serves as a cache: the templates are searched again only when the chosen UID
// differs from the cached one or nothing is cached. The returned reference is to that member, so
// it may be empty and later calls can change it.
std::optional<GDEpokemonDataData>& GameDataManager::getUserTakePokemon() {
    const kits::Text& chosen = getUser().UserTakePokemon.get();
    const std::string uid = chosen ? *chosen : std::string();
    auto uidOf = [](const GDEpokemonDataData& r) { return r.UID.get() ? *r.UID.get() : std::string(); };
    if (uid.empty()) {
        userTakePokemon.reset();
    } else if (!userTakePokemon || uidOf(*userTakePokemon) != uid) {
        // Cleared first, since the loop runs while it is empty and a failed search must not leave
        // the former companion behind.
        userTakePokemon.reset();
        for (size_t id = 0; id < PokemonTemplateKeys.size() && !userTakePokemon; ++id) {
            GDEpokemonDataData record(PokemonTemplateKeys[id]);
            const kits::Text& caughtOn = record.CatchTime.get();
            // The catch date is required as well, so a record that was never caught cannot match.
            if (caughtOn && !caughtOn->empty() && uidOf(record) == uid) userTakePokemon = record;
        }
    }
    return userTakePokemon;
}

void GameDataManager::UpdateUserTakePokemonDate() {
    // The call also fills userTakePokemon, used below. With no companion, moveDistance is left
    // unspent.
    if (!getUserTakePokemon()) return;
    // Afresh from the store: a feed in the detail panel may have changed the record since.
    userTakePokemon = GDEpokemonDataData(userTakePokemon->Key());
    // Whole units are spent and the fraction waits for the next call: 3.7 gives three steps and
    // leaves about 0.7. Steps are used up even when the energy already equals HP.
    int k = static_cast<int>(moveDistance);
    for (int i = 0; i < k; ++i) {
        moveDistance -= 1;
        if (userTakePokemon->close < userTakePokemon->HP) userTakePokemon->close += 1;
    }
    Save();
}

// Takes x as longitude and z as latitude, in degrees, and returns metres. The east-west leg is
// measured along both latitudes and averaged, then joined with the north-south leg as in a right
// triangle, which suits short distances. One degree of z at equal x gives about 111195.
double GameDataManager::DistanceBetweenPointsD(const engine::Vector3& point1, const engine::Vector3& point2) {
    // Rounding can push an arc-cosine argument just past 1; clamp it rather than get no number.
    auto arc = [](double x) { return std::acos(std::clamp(x, -1.0, 1.0)); };
    const double phi1 = static_cast<double>(point1.z) * Deg2Rad;
    const double phi2 = static_cast<double>(point2.z) * Deg2Rad;
    const double dLambda = (static_cast<double>(point1.x) - static_cast<double>(point2.x)) * Deg2Rad;
    const double s1 = std::sin(phi1), c1 = std::cos(phi1), s2 = std::sin(phi2), c2 = std::cos(phi2);
    const double e1 = R * arc(s1 * s1 + c1 * c1 * std::cos(dLambda));
    const double e2 = R * arc(s2 * s2 + c2 * c2 * std::cos(dLambda));
    const double eastWest = (std::fabs(e1) + std::fabs(e2)) / 2.0;
    double northSouth = R * arc(s1 * s2 + c1 * c2);
    if (std::isnan(northSouth)) northSouth = 0;
    return std::sqrt(eastWest * eastWest + northSouth * northSouth) * 1000.0;
}

// Stored in the opposite sense to the two flags below: a missing entry or 0 means true, and the
// setter's 1 turns it false. None of these setters calls Save.
bool GameDataManager::IsFirstCatch() const { return engine::PlayerPrefs::GetInt(PrefKeys::IsFirstCatch, 0) == 0; }
void GameDataManager::setIsFirstCatch(bool) { engine::PlayerPrefs::SetInt(PrefKeys::IsFirstCatch, 1); }
bool GameDataManager::IsGuideShow() const { return engine::PlayerPrefs::GetInt(PrefKeys::GuideState, 0) != 0; }
void GameDataManager::setIsGuideShow(bool) { engine::PlayerPrefs::SetInt(PrefKeys::GuideState, 1); }
bool GameDataManager::IsInDoorPointShow() const { return engine::PlayerPrefs::GetInt(PrefKeys::InDoorPointShow, 0) != 0; }
void GameDataManager::setIsInDoorPointShow(bool) { engine::PlayerPrefs::SetInt(PrefKeys::InDoorPointShow, 1); }

bool GameDataManager::CanShowAds() {
    ++SceneChangeTimes;
    // The gap grows by two after each success: thresholds of 1, 3 and 5 give true on calls 1, 4
    // and 9.
    if (SceneChangeTimes < 2 * ShowSceneAdsTimes - 1) return false;
    SceneChangeTimes = 0;
    ++ShowSceneAdsTimes;
    return true;
}

}  // namespace game
