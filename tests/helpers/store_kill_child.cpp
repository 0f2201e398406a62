// Saves in a loop until killed, printing "saved N" after each save that returned done. Every
// save sets the profile's coins to N and adds a cool-down timer "place-N" with time N, so the
// killing test can check that each reported save is in the file.
#include "engine/log/log.h"
#include "engine/storage/storage.h"
#include "game/core/data_set.h"
#include "game/core/records/records.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: store_kill_child DATA_DIR\n");
        return 2;
    }
    engine::Log::SetEcho(false);
    auto data = game::LoadDataSet(game::DefaultDataSetPath());
    if (!data.ok()) {
        std::fprintf(stderr, "%s\n", data.message().c_str());
        return 2;
    }
    if (auto r = engine::Storage::Open(argv[1]); !r) {
        std::fprintf(stderr, "%s\n", r.message().c_str());
        return 1;
    }
    if (auto r = kits::GameDataStore::Load(*data); !r) {
        std::fprintf(stderr, "%s\n", r.message().c_str());
        return 1;
    }
    kits::GameDataStore& store = *kits::GameDataStore::Current();
    game::GDEUserData user(game::GDEItemKeys::User_User1);
    game::GDETimerListData timers(game::GDEItemKeys::TimerList_CDTimer);
    for (int n = user.User_coin + 1;; ++n) {
        user.User_coin = n;
        game::GDETimerData timer("place-" + std::to_string(n));
        timer.time = n;
        timers.timerlist->push_back(timer);
        // Keep the list short so each save stays small; the timers themselves stay saved.
        if (timers.timerlist->size() > 20) timers.timerlist->erase(timers.timerlist->begin());
        timers.Set_timerlist();
        if (auto r = store.Save(); !r) {
            std::fprintf(stderr, "%s\n", r.message().c_str());
            return 1;
        }
        std::printf("saved %d\n", n);
        std::fflush(stdout);
    }
}
