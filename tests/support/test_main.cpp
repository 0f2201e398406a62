#include "engine/log/log.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests read the log; echoing it would bury the test output.
    engine::Log::SetEcho(false);
    return RUN_ALL_TESTS();
}
