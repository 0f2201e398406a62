#pragma once
// Registers the location side of the map kit: the sources started at every boot, the run's
// map origin, the touch-input devices and the script command `fix-object`. Idempotent.
namespace kits::location {
void RegisterLocationKit();
// `fix-object PATH|name:NAME|tag:TAG`: a fix at that object's scene position.
void RegisterLocationCommands();
}  // namespace kits::location
