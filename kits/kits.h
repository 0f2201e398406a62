#pragma once
// Registers what the kits add to the engine (script commands, resources) at start-up.
namespace kits {
void RegisterKits();
}
