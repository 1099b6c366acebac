#pragma once
// A site's identity: a random text made with the site, kept in its database and in its
// dbdef.ini, so that the database of another site put in the file's place (moved or
// copied over it) is told at the opening instead of being opened as this site.
#include <string>

namespace dao {
class Database;
}

namespace shell {

// Gives a new site its identity, in its database and its dbdef.ini.
void giveSiteIdentity(dao::Database& db, const std::string& dbdef, const std::string& name);
// At the opening: when the database holds another identity than the settings file,
// says so and offers to take the database's; raises 3343, naming the site the database
// was made for, when the user does not. A site or database from before identities
// (the one without it) takes the other's, or a new one when neither has it; where that
// cannot be written it is tried again at the next opening.
void checkSiteIdentity(dao::Database& db, const std::string& dbdef, const std::string& name);

}  // namespace shell
