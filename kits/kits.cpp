#include "kits/kits.h"

namespace kits {
void RegisterKits() {}
}  // namespace kits
