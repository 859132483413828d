#include "SchemaUpgrade.h"

#include "AppState.h"
#include "Operator.h"
#include "WatchKeys.h"

void upgradeSchema(QWidget *parent)
{
    Database &db = *appState().Conn;
    for (const QString &statement : db.dialect().upgradeStatements()) {
        try {
            db.execute(statement);
        } catch (const DbError &e) {
            if (!db.dialect().alreadyDone(e.description()))
                op().message(parent, e.description(), Operator::Icon::None, Operator::Buttons::Ok);
        }
    }
    // The desk works without its indexes, only slower: a database that cannot take one (an older
    // table without the column, no right to change the schema) is not held up by it.
    for (const QString &statement : db.dialect().indexStatements()) {
        try {
            db.execute(statement);
        } catch (const DbError &) {
        }
    }
    // A database from before the watch list's keys gets them from its watch list.
    try {
        WatchKeys::fillWhenMissing(db);
    } catch (const DbError &e) {
        op().message(parent, e.description(), Operator::Icon::None, Operator::Buttons::Ok);
    }
}
