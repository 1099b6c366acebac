#pragma once
// The File menu's site list (select, remove, show options), without the window.
#include <string>
#include <vector>

namespace shell {

// Result numbers of the site list's buttons, in the order they are offered.
inline const std::string kSiteListButtons = "&OK|R&emove |Show Op&tions for Site DB|&Cancel";

void siteListCommand();

// The names on the site list, in its order.
std::vector<std::string> listedSiteNames();
// Whether the name is on the site list, spelt as listed.
bool isListedSite(const std::string& name);
// The name, or the name followed by " 2", " 3", ... when it is taken; nothing is written.
std::string freeSiteName(const std::string& name);
// Adds freeSiteName(name) to the site list; the name as listed.
std::string addUniqueSiteName(const std::string& name);
void takeSiteOffList(const std::string& name);

}  // namespace shell
