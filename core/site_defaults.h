#pragma once
// The settings a new site starts from, as the program ships them.
#include <string>

#include "core/program_paths.h"

// The LastVals.ini the program ships: a new site starts from it when the current
// site's cannot be used, and what a site's file cannot give is read from it.
inline std::string shippedLastVals() { return gAppPath + "param/def/LastVals.ini"; }
