/*
 * Records every message, modal window, file pick, opened document and program end in lists, and
 * answers from queues filled beforehand, so a test can script the operator and then check what was
 * shown. Each queue is consumed in order, one entry per call. When a queue is empty the call gets
 * a fixed fallback: No, Rejected, or an empty path. clear() resets every list, queue, counter and
 * the camera between tests.
 */
#include "ScriptedOperator.h"

#include <QDialog>
#include <QEventLoop>
#include <QTimer>

QStringList ScriptedOperator::texts() const
{
    // Only the texts are kept, in the order they were shown.
    QStringList result;
    for (const Shown &s : m_shown)
        result << s.text;
    return result;
}

void ScriptedOperator::clear()
{
    m_shown.clear();
    m_answers.clear();
    m_modalHandlers.clear();
    m_files.clear();
    m_saveFiles.clear();
    m_suggested.clear();
    m_modalWindows.clear();
    m_documents.clear();
    // A freshly constructed camera replaces the old one, dropping whatever it had been scripted to
    // do.
    m_camera = ScriptedCamera();
    m_unanswered = 0;
    m_ended = false;
    m_exitCode = 0;
}

Operator::Answer ScriptedOperator::message(QWidget *, const QString &text, Icon icon, Buttons buttons)
{
    // Recorded before answering, so Ok-only messages also appear in shown() and texts().
    m_shown << Shown{title(), text, icon, buttons};
    // An Ok-only message takes no queued answer, so queued answers line up with Yes/No questions
    // only.
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    if (m_answers.isEmpty()) {
        ++m_unanswered;
        return Answer::No;
    }
    return m_answers.dequeue();
}

int ScriptedOperator::runModal(QDialog *dialog)
{
    // The window's objectName is recorded whether or not a handler is queued.
    m_modalWindows << dialog->objectName();
    if (m_modalHandlers.isEmpty())
        return QDialog::Rejected;
    auto handler = m_modalHandlers.dequeue();
    // The handler may close the window before any loop of exec() runs (showing a window can
    // deliver the queued call), which would leave exec() waiting for ever: the loop here waits
    // only while the window is open.
    bool finished = false;
    int result = QDialog::Rejected;
    QEventLoop loop;
    QObject::connect(dialog, &QDialog::finished, &loop, [&](int code) {
        finished = true;
        result = code;
        loop.quit();
    });
    // The attribute is set so that show() makes the window modal as exec() would; the old value is
    // restored afterwards.
    const bool wasShowModal = dialog->testAttribute(Qt::WA_ShowModal);
    dialog->setAttribute(Qt::WA_ShowModal, true);
    // Clears any result code left from an earlier run of the same dialog.
    dialog->setResult(0);
    // The handler runs from the event loop after show(); with the dialog as context it is dropped
    // if the dialog is destroyed first.
    QTimer::singleShot(0, dialog, [dialog, handler] { handler(dialog); });
    dialog->show();
    if (!finished)
        loop.exec(QEventLoop::DialogExec);
    dialog->setAttribute(Qt::WA_ShowModal, wasShowModal);
    return result;
}

QString ScriptedOperator::pickFile(QWidget *, const QString &, const QString &, const QString &)
{
    // An empty path is what callers read as a cancelled dialog.
    return m_files.isEmpty() ? QString() : m_files.dequeue();
}

QString ScriptedOperator::pickSaveFile(QWidget *, const QString &, const QString &suggested, const QString &)
{
    // The suggested name is recorded even when no answer is queued.
    m_suggested << suggested;
    return m_saveFiles.isEmpty() ? QString() : m_saveFiles.dequeue();
}

void ScriptedOperator::endProgram(int exitCode)
{
    // Only recorded; the process keeps running so the test can check it.
    m_ended = true;
    m_exitCode = exitCode;
}
