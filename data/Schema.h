#pragma once

class Database;
class QString;

namespace Schema {

// Creates the nine tables of an empty database, in the connection's dialect. Throws DbError.
void createBaseTables(Database &db);

// Fills a new database with what a first run needs to be tried out, from the shipped demo data
// file (demo-desk.txt): the user "Admin" (password "admin") with every right, the organisation,
// departments, employees and visitor types. Throws DbError, also for a malformed file.
void seedDemo(Database &db);

// Adds the one user of a new installation: "Admin" with every right and no password yet, so that
// the first login must choose one. Throws DbError.
void addFirstAdmin(Database &db);

// Whether a database holds the tables every database of the desk has had from the start.
bool isProgramDatabase(Database &db);

// What a new embedded database holds besides its tables.
enum class Seed { Nothing, FirstAdmin, Demo };

// Makes a new embedded database file with the base tables and the seed. Throws DbError.
void createEmbeddedDatabase(const QString &path, Seed seed);

} // namespace Schema
