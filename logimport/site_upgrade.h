#pragma once
// Bringing a site made by an earlier version up to date: its numbered steps, in the order
// they are done, and the building of the visits they leave waiting, as the program
// registers them (shell::SiteUpgrade). The shell runs them at the site's opening.
#include "shell/log_import_hooks.h"

const shell::SiteUpgrade& STTA_SiteUpgrade();
