#pragma once
// A site's identity: a random text made with the site, kept in its database and in its
// dbdef.ini, so that the database of another site put in the file's place (moved or
// copied over it) is told at the opening instead of being opened as this site.
#include <string>

namespace dao {
class Database;
}
namespace sys {
class RtError;
}

namespace shell {

// Gives a site a new identity of its own, in its database and its dbdef.ini: a new
// site, or the copy of a site's folder.
void giveSiteIdentity(dao::Database& db, const std::string& dbdef, const std::string& name);
// At the opening: when the database holds another identity than the settings file,
// says so and offers to take the database's; when the user does not, raises 3343
// (leftClosedByIdentity), saying that the identities differ and nothing was changed.
// A site or database from before identities (the one without it) takes the other's, or
// a new one when neither has it; where that cannot be written it is tried again at the
// next opening.
void checkSiteIdentity(dao::Database& db, const std::string& dbdef, const std::string& name);

// Whether the error is the one checkSiteIdentity raises when the user left the site
// closed; what to do then for site `name`, where `again` says how it is opened again
// ("select site X again").
bool leftClosedByIdentity(const sys::RtError& e);
std::string identityRemedy(const std::string& again, const std::string& name);

// The identity a site folder's database holds, else the one of its settings file; ""
// when neither holds one.
std::string siteIdentityOf(const std::string& dbPath, const std::string& dbdef);

}  // namespace shell
