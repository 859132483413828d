/*
 * Carries out the Operator calls with real Qt widgets. Messages become modal message boxes, and
 * windows run through exec(). File choices use the standard file dialogs, and documents open with
 * the desktop's default program. Ending the program exits the process. The camera is created on
 * first use when none was given.
 */
#include "WidgetOperator.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>
#include <cstdlib>

Operator::Answer WidgetOperator::message(QWidget *parent, const QString &text, Icon icon, Buttons buttons)
{
    QMessageBox box(parent);
    box.setWindowTitle(title());
    box.setText(text);
    // The accessible description comes from kindOf(icon, buttons).
    box.setAccessibleDescription(kindOf(icon, buttons));
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    }
    if (buttons == Buttons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Yes is the default, so Enter answers Yes; any other way of closing the box answers No.
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }
    // Any Buttons value other than YesNo shows a single Ok button.
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return Answer::Ok;
}

int WidgetOperator::runModal(QDialog *dialog)
{
    return dialog->exec();
}

QString WidgetOperator::pickFile(QWidget *parent, const QString &caption, const QString &folder, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString WidgetOperator::pickSaveFile(QWidget *parent, const QString &caption, const QString &suggested,
                                     const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
}

Camera &WidgetOperator::camera()
{
    // Without a camera set, a NoCamera is made once and kept, so every call returns the same
    // object.
    if (!m_camera)
        m_camera = std::make_unique<NoCamera>();
    return *m_camera;
}

void WidgetOperator::openDocument(const QString &path)
{
    // The path is turned into a file URL; whether opening succeeded is not checked.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void WidgetOperator::endProgram(int exitCode)
{
    // Every change is already in the database; nothing is left to save.
    std::exit(exitCode);
}
