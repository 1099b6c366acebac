#pragma once
// A program folder made by an earlier version lacks what later versions ship: mended
// help pages, and the dialog definitions and settings that new commands need. At
// start-up the help pages become the running program's, and the INI files the user
// may have edited only gain what they lack.
#include <string>

#include "platform/profile/profile.h"

namespace profile {

// Adds to the INI file every section and entry of the shipped one that it lacks,
// written as the shipped file writes them; its own entries stay as they are, but for
// the controls' entry rules (C1, C2, ...), which become the shipped ones. Nothing is
// written when nothing is missing or changed, or when either file is missing.
WriteResult addMissingEntries(const std::string& file, const std::string& shipped);

// The running program's help pages and new-site definitions (param/def), in place of
// any that differ, and the missing entries of the folder's param/screens.ini. Throws
// RtError when a copy or a write fails.
void updateShippedFiles(const std::string& folder, const std::string& resources);

}  // namespace profile
