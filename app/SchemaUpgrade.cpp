#include "SchemaUpgrade.h"

#include "AppState.h"
#include "Operator.h"

void upgradeSchema(QWidget *parent)
{
    Database &db = *appState().Conn;
    const QStringList alreadyDone = db.dialect().alreadyDoneFragments();
    for (const QString &statement : db.dialect().upgradeStatements()) {
        try {
            db.execute(statement);
        } catch (const DbError &e) {
            bool done = false;
            for (const QString &fragment : alreadyDone)
                done = done || e.description().contains(fragment, Qt::CaseSensitive);
            if (!done)
                op().message(parent, e.description(), Operator::Icon::None, Operator::Buttons::Ok);
        }
    }
}
