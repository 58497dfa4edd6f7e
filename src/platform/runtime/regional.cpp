/*
 * Holds the one process-wide set of regional settings and the French month and day names;
 * resetRegional overwrites the shared settings with a default-constructed copy.
 */
#include "platform/runtime/regional.h"

namespace rt {

static RegionalSettings g_regional;

RegionalSettings& regional() { return g_regional; }
void resetRegional() { g_regional = RegionalSettings(); }

const QStringList& monthNames()
{
    static const QStringList names = {"janvier", "février", "mars", "avril", "mai", "juin", "juillet",
        "août", "septembre", "octobre", "novembre", "décembre"};
    return names;
}

const QStringList& dayNames()
{
    static const QStringList names = {"lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi", "dimanche"};
    return names;
}

} // namespace rt
