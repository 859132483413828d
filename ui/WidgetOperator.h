#pragma once

#include "Camera.h"
#include "Operator.h"

#include <memory>

// The operator at the desk: real message boxes, modal windows and file dialogs.
class WidgetOperator : public Operator
{
public:
    // The camera of this desk; without one the desk has none.
    void setCamera(std::unique_ptr<Camera> camera) { m_camera = std::move(camera); }
    Camera &camera() override;

    Answer message(QWidget *parent, const QString &text, Icon icon, Buttons buttons) override;
    int runModal(QDialog *dialog) override;
    QString pickFile(QWidget *parent, const QString &caption, const QString &folder, const QString &filter) override;
    QString pickSaveFile(QWidget *parent, const QString &caption, const QString &suggested,
                         const QString &filter) override;
    void openDocument(const QString &path) override;
    void endProgram(int exitCode) override;

private:
    std::unique_ptr<Camera> m_camera;
};
