#pragma once

#include "PassLayout.h"
#include "ResultSet.h"

#include <QImage>
#include <QMap>
#include <QString>

struct ConnectionTarget;
class QPainter;
class QPrinter;
class QWidget;

// Shows a report: reads the report definition file, reads the report's rows itself over a
// connection of its own, and shows the result in a print preview from which the operator prints
// it or saves it as PDF. Settings are made in the order a caller always makes them (connection,
// formula, file, window state, destination), then run() shows the report.
class ReportEngine
{
public:
    enum class WindowState { Normal = 0, Minimized = 1, Maximized = 2 };
    enum class Destination { Window = 0, Printer = 1 };

    // "dsn=…;Uid=…;pwd=…;". An empty data source is the embedded database of that name.
    void setConnect(const QString &text, const QString &dataBaseName)
    {
        m_connect = text;
        m_dataBaseName = dataBaseName;
    }
    // "Name='value'" for the formula of that name; slots are numbered from 0.
    void setFormula(int slot, const QString &text);
    void setReportFileName(const QString &path) { m_reportFile = path; }
    void setWindowState(WindowState state) { m_windowState = state; }
    void setDestination(Destination destination) { m_destination = destination; }
    // Only the pass of this visit: the scratch tables are shared by every desk.
    void setSelection(const QString &vid) { m_vid = vid; }

    // Reads the file and the rows and shows the preview. False, after one message that says why
    // no report was shown, when the file, the data source or the rows could not be used.
    bool run(QWidget *parent);

    // What run() reads, without showing it: false with the reason in error().
    bool load();
    // Draws the loaded pass over the whole of a page rectangle.
    bool paint(QPainter &painter, const QRectF &page);
    // Prints the loaded pass at its own size and scale, whatever page the print dialog chose: the
    // printer's page becomes the pass's size, and one that cannot take it gets the pass at true size
    // on its paper, never stretched.
    bool print(QPrinter *printer);
    QSizeF pageSize() const { return m_layout ? m_layout->pageSize() : QSizeF(); }
    QString error() const { return m_error; }

    // The value that {name:format} of the definition stands for, or nothing for an unknown name.
    std::optional<QString> value(const QString &name, const QString &format) const;

private:
    QString m_connect;
    QString m_dataBaseName;
    QMap<QString, QString> m_formulas; // by name, without regard to capitals
    QString m_reportFile;
    WindowState m_windowState = WindowState::Normal;
    Destination m_destination = Destination::Window;
    QString m_vid;

    std::optional<PassLayout> m_layout;
    ResultSet m_row;
    QImage m_photo;
    QString m_error;
};

// Writes the pass layout shipped with the program to a file, when that file does not exist yet.
// False with the reason in error when it could not be written.
bool installPassLayout(const QString &path, QString &error);

// Shows the pass of a visit whose rows the caller has written into visitortemp and visitorimg, read
// over a connection of its own to the desk's data source and headed with the organisation's name. Returns whether it was shown; when not, the operator has been
// told why, and the caller goes on.
bool showVisitorPass(QWidget *parent, const QString &vid, const ConnectionTarget &desk, const QString &organisation);
