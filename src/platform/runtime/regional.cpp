#include "platform/runtime/regional.h"

namespace rt {

static RegionalSettings g_regional;

RegionalSettings& regional() { return g_regional; }
void resetRegional() { g_regional = RegionalSettings(); }

} // namespace rt
