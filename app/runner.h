/*
 * Declares the call that runs the game and returns its exit code.
 */
#pragma once
namespace app {
int Run(int argc, char** argv);
}
