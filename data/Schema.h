#pragma once

class Database;
class QString;

namespace Schema {

// Creates the nine tables of an empty database, in the connection's dialect. Throws DbError.
void createBaseTables(Database &db);

// Fills a new database with what a first run needs to be tried out: the user "Admin"
// (password "admin") with every right, the organisation, departments, employees and
// visitor types. Throws DbError.
void seedDemo(Database &db);

// Whether a database holds the tables every database of the desk has had from the start.
bool isProgramDatabase(Database &db);

// Makes a new embedded database file with the base tables, seeded when asked. Throws DbError.
void createEmbeddedDatabase(const QString &path, bool withDemoData);

} // namespace Schema
