#pragma once

#include "Camera.h"
#include "Operator.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <functional>

// The operator of the tests: records every message and answers from queues.
class ScriptedOperator : public Operator
{
public:
    struct Shown
    {
        QString title;
        QString text;
        Icon icon;
        Buttons buttons;
    };

    // Answers for Yes/No questions, taken in order; an unanswered question is recorded and
    // answered No.
    void queueAnswer(Answer answer) { m_answers.enqueue(answer); }

    // What to do with the next modal window while it is open (it must close it). Without a
    // queued handler a modal window is recorded and rejected without being shown.
    void queueModal(std::function<void(QDialog *)> handler) { m_modalHandlers.enqueue(std::move(handler)); }

    // The next file picked; an empty text is a cancelled dialog.
    void queueFile(const QString &path) { m_files.enqueue(path); }
    // The next file named in a "save as" dialog; an empty text is a cancelled dialog.
    void queueSaveFile(const QString &path) { m_saveFiles.enqueue(path); }
    // The file names the "save as" dialogs suggested, in order.
    const QStringList &suggestedSaveFiles() const { return m_suggested; }

    const QList<Shown> &shown() const { return m_shown; }
    QStringList texts() const;
    QString lastText() const { return m_shown.isEmpty() ? QString() : m_shown.last().text; }
    const QStringList &modalWindows() const { return m_modalWindows; }
    const QStringList &openedDocuments() const { return m_documents; }
    int unansweredQuestions() const { return m_unanswered; }
    bool programEnded() const { return m_ended; }
    int exitCode() const { return m_exitCode; }
    void clear();

    Answer message(QWidget *parent, const QString &text, Icon icon, Buttons buttons) override;
    int runModal(QDialog *dialog) override;
    QString pickFile(QWidget *parent, const QString &caption, const QString &folder, const QString &filter) override;
    QString pickSaveFile(QWidget *parent, const QString &caption, const QString &suggested,
                         const QString &filter) override;
    void openDocument(const QString &path) override { m_documents << path; }
    Camera &camera() override { return m_camera; }
    ScriptedCamera &scriptedCamera() { return m_camera; }
    void endProgram(int exitCode) override;

private:
    QList<Shown> m_shown;
    QQueue<Answer> m_answers;
    QQueue<std::function<void(QDialog *)>> m_modalHandlers;
    QQueue<QString> m_files;
    QQueue<QString> m_saveFiles;
    QStringList m_suggested;
    QStringList m_modalWindows;
    QStringList m_documents;
    ScriptedCamera m_camera;
    int m_unanswered = 0;
    bool m_ended = false;
    int m_exitCode = 0;
};
