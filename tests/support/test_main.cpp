#include "engine/log/log.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests read the log; echoing it would bury the test output.
    engine::Log::SetEcho(false);
    // The sound library keeps its runtime folder behind a link in the home folder, made in the
    // temporary folder of whichever run came first; once that folder is gone it makes a new one
    // in ours, which would outlive the test. It gets a folder of its own beside the test programs
    // (the games the tests start inherit it).
    setenv("PULSE_RUNTIME_PATH", PURRSUIT_HELPER_DIR "/pulse-runtime", 0);
    return RUN_ALL_TESTS();
}
