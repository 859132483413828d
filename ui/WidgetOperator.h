#pragma once

#include "Operator.h"

// The operator at the desk: real message boxes, modal windows and file dialogs.
class WidgetOperator : public Operator
{
public:
    Answer message(QWidget *parent, const QString &text, Icon icon, Buttons buttons) override;
    int runModal(QDialog *dialog) override;
    QString pickFile(QWidget *parent, const QString &caption, const QString &folder, const QString &filter) override;
    void endProgram(int exitCode) override;
};
