#include "SchemaUpgrade.h"

#include "AppState.h"
#include "Operator.h"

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
}
