#include "shell/site_identity.h"

#include <cstdio>
#include <random>

#include "core/ini_store.h"
#include "core/text.h"
#include "core/user_interface.h"
#include "platform/dao/database.h"
#include "platform/dao/errors.h"
#include "platform/sys/rt_error.h"

namespace shell {

namespace {

constexpr const char* kEntry = "SiteIdentity";
// The source of the error that leaves a site closed after the identity question.
constexpr const char* kLeftClosed = "checkSiteIdentity";

struct Identity {
    std::string id;
    std::string madeAs;  // the site's name when the identity was given
};

std::string newIdentity() {
    std::random_device random;
    char text[33];
    std::snprintf(text, sizeof text, "%08x%08x%08x%08x", random(), random(), random(), random());
    return text;
}

Identity heldIdentity(dao::Database& db) {
    Identity held;
    bool kept = false;
    db.forEachRow("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'siteidentity'", {},
                  [&](const dao::Statement&) { kept = true; });
    if (!kept) return held;
    db.forEachRow("SELECT Identity, MadeAs FROM siteidentity", {}, [&](const dao::Statement& s) {
        held = {std::string(s.columnText(0)), std::string(s.columnText(1))};
    });
    return held;
}

void holdIdentity(dao::Database& db, const Identity& identity) {
    dao::Transaction tx(db);
    db.execute("CREATE TABLE IF NOT EXISTS siteidentity (Identity TEXT NOT NULL, MadeAs TEXT NOT NULL)");
    db.execute("DELETE FROM siteidentity");
    db.execute("INSERT INTO siteidentity (Identity, MadeAs) VALUES (?, ?)",
               {dao::Value(identity.id), dao::Value(identity.madeAs)});
    tx.commit();
}

// The identities differ: the settings file was edited or put back from elsewhere, or
// another site's database lies in this one's place. The user, told which, may take the
// database's identity into the settings; true when it is taken.
bool databaseIdentityTaken(dao::Database& db, const std::string& dbdef, const std::string& name,
                           const Identity& held) {
    const int answer = core::ui().msgBox(
        "The identity of site \"" + name + "\" in its settings file " + dbdef + " (" + kEntry +
            ") differs from the one its database " + db.path() + " holds, which was made as site \"" + held.madeAs +
            "\"." + gCRCR +
            "Either the settings file was edited or put back from another copy, or the database of another site "
            "was moved or copied over this site's." + gCRCR +
            "Yes takes the database's identity into the settings file and opens the database as site \"" + name +
            "\". No leaves it closed.",
        "&Yes|&No", "", "Site Identities Differ");
    if (answer != 1) return false;
    try {
        INI_Put("Main", kEntry, held.id, dbdef, 2);
    } catch (const sys::RtError&) {
        // Not kept: the next opening asks again.
    }
    return true;
}

}  // namespace

bool leftClosedByIdentity(const sys::RtError& e) { return e.source() == kLeftClosed; }

std::string identityRemedy(const std::string& again, const std::string& name) {
    return "What to do: " + again + " and answer Yes to open this database as site \"" + name +
           "\", or put back the site's settings file from a backup. Should another site's database have been "
           "copied over this site's, put back the site's own database file instead.";
}

std::string siteIdentityOf(const std::string& dbPath, const std::string& dbdef) {
    try {
        dao::Database db(dbPath, {.readOnly = true});
        if (std::string held = heldIdentity(db).id; !held.empty()) return held;
    } catch (const sys::RtError&) {
        // Not readable now: the settings file tells it, if anything does.
    }
    return INI_Get("Main", kEntry, dbdef, kIniMissingEmpty);
}

void giveSiteIdentity(dao::Database& db, const std::string& dbdef, const std::string& name) {
    const Identity identity{newIdentity(), name};
    holdIdentity(db, identity);
    INI_Put("Main", kEntry, identity.id, dbdef);
}

void checkSiteIdentity(dao::Database& db, const std::string& dbdef, const std::string& name) {
    const std::string kept = INI_Get("Main", kEntry, dbdef, kIniMissingEmpty);
    Identity held;
    try {
        held = heldIdentity(db);
    } catch (const sys::RtError&) {
        return;  // a damaged file tells no identity: the damage check of the opening says what is wrong
    }
    if (!kept.empty() && !held.id.empty() && kept != held.id) {
        if (!databaseIdentityTaken(db, dbdef, name, held))
            throw sys::RtError(dao::kErrBadDatabaseFormat,
                               "Site \"" + name + "\" is not opened: the identity in its settings file " + dbdef +
                                   " differs from the one its database " + db.path() +
                                   " holds (made as site \"" + held.madeAs +
                                   "\"), and the question was answered No. Nothing was changed.",
                               kLeftClosed);
        return;
    }
    if (!kept.empty() && !held.id.empty()) return;
    const Identity identity{!held.id.empty() ? held.id : !kept.empty() ? kept : newIdentity(),
                            !held.id.empty() ? held.madeAs : name};
    try {
        if (held.id.empty()) holdIdentity(db, identity);
        if (kept.empty()) INI_Put("Main", kEntry, identity.id, dbdef, 2);
    } catch (const sys::RtError&) {
        // A site that cannot be written (read-only, locked) opens as before.
    }
}

}  // namespace shell
