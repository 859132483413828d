/*
 * Draws one visitor's pass from a layout file and the visit's rows. load() reads the layout, then
 * over a connection of its own the visitortemp row and the visitorimg photo of m_vid; value()
 * answers each {name:format} of the layout, first from the formulas, then from the row's columns.
 * paint() and print() draw the layout with those answers, and run() tries one paint before
 * printing or opening the preview. installPassLayout() puts the shipped layout in place once;
 * showVisitorPass() sets up an engine for one visit and runs it.
 */
#include "ReportEngine.h"

#include "Database.h"
#include "Operator.h"
#include "ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {
const QString kNotShown = QStringLiteral("The visitor pass could not be shown: %1");
} // namespace

// The slot is not used: formulas are kept by name. "Comp = 'Main site'" gives '=' at 5, the name
// "comp" and the value Main site.
void ReportEngine::setFormula(int, const QString &text)
{
    const int equals = int(text.indexOf(QLatin1Char('=')));
    // No '=' (-1) or a leading '=' (0, an empty name): the text is dropped without a word.
    if (equals <= 0)
        return;
    QString value = text.mid(equals + 1).trimmed();
    // The value is a quoted string; what stands between the outer quotes is kept as it is.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')))
        value = value.mid(1, value.size() - 2);
    // A second formula of the same name replaces the first.
    m_formulas.insert(text.left(equals).trimmed().toLower(), value);
}

std::optional<QString> ReportEngine::value(const QString &name, const QString &format) const
{
    // A formula wins over a column of the same name.
    const auto formula = m_formulas.constFind(name.toLower());
    if (formula != m_formulas.constEnd())
        return *formula;
    // An unknown name gives nothing, which fill() reports as an unknown name in the template.
    if (m_row.columnIndex(name) < 0)
        return std::nullopt;
    const QVariant v = m_row.value(name);
    // The format is used only for a value that reads as a valid date and time; any other value,
    // and a null, falls through to its plain text.
    if (!format.isEmpty() && !ResultSet::isNullValue(v)) {
        const QDateTime when = ResultSet::toDateTime(v);
        if (when.isValid())
            return when.toString(format);
    }
    return ResultSet::toText(v);
}

bool ReportEngine::load()
{
    // A failed read leaves no layout, so paint() and print() return false instead of drawing an
    // earlier one.
    m_layout.reset();
    QString why;
    m_layout = PassLayout::fromFile(m_reportFile, why);
    if (!m_layout) {
        m_error =
            QStringLiteral("the report file %1 cannot be used (%2).").arg(QDir::toNativeSeparators(m_reportFile), why);
        return false;
    }
    try {
        // The connection is opened for each load and closed when the pointer leaves the try.
        const std::unique_ptr<Database> db =
            Database::open(ConnectionTarget::fromConnectionString(m_connect, m_dataBaseName));
        m_row = db->query(QStringLiteral("select * from visitortemp where vid = ?"), {m_vid});
        if (m_row.eof()) {
            m_error = QStringLiteral("no pass row was found for the visitor ID %1.").arg(m_vid);
            return false;
        }
        ResultSet image = db->query(QStringLiteral("select * from visitorimg where Vid = ?"), {m_vid});
        // A visit without an image row, or with bytes that are not an image, gets a null photo.
        m_photo = image.eof() ? QImage() : QImage::fromData(image.bytes(QStringLiteral("Image")));
    } catch (const DbError &e) {
        m_error = QStringLiteral("the database could not be read (%1).").arg(e.description());
        return false;
    }
    m_error.clear();
    return true;
}

// The lookup captures this, so the engine must outlive the painting; a failure is worded as a
// fault of the file, since an unknown template name lies in it.
bool ReportEngine::paint(QPainter &painter, const QRectF &page)
{
    if (!m_layout)
        return false;
    const auto lookup = [this](const QString &name, const QString &format) { return value(name, format); };
    QString why;
    if (!m_layout->paint(painter, page, lookup, m_photo, why)) {
        m_error =
            QStringLiteral("the report file %1 cannot be used (%2).").arg(QDir::toNativeSeparators(m_reportFile), why);
        return false;
    }
    return true;
}

bool ReportEngine::print(QPrinter *printer)
{
    if (!m_layout)
        return false;
    const QSizeF mm = m_layout->pageSize();
    // The printer's page becomes the pass's own size, and full-page mode puts the origin at the
    // paper's corner.
    printer->setPageLayout(QPageLayout(QPageSize(mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                                       QPageLayout::Portrait, QMarginsF()));
    printer->setFullPage(true);
    QPainter painter(printer);
    // A 100 × 70 mm pass at 1200 dpi is 47.24 pixels a millimetre, so 4724 × 3307 device pixels.
    const double perMm = printer->resolution() / 25.4;
    const QRectF paper = printer->paperRect(QPrinter::DevicePixel);
    return paint(painter, QRectF(paper.topLeft(), QSizeF(mm.width() * perMm, mm.height() * perMm)));
}

bool ReportEngine::run(QWidget *parent)
{
    // A template naming an unknown field shows only when drawn: try once before the preview opens.
    bool usable = load();
    if (usable) {
        // The size does not matter; only whether every template can be filled.
        QImage trial(QSize(8, 8), QImage::Format_RGB32);
        QPainter painter(&trial);
        usable = paint(painter, QRectF(0, 0, 8, 8));
    }
    if (!usable) {
        op().inform(parent, kNotShown.arg(m_error), Operator::Icon::Information);
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(
        QPageLayout(QPageSize(m_layout->pageSize(), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF()));
    printer.setFullPage(true);
    printer.setDocName(QStringLiteral("Visitor pass %1").arg(m_vid));
    const auto paintOn = [this](QPrinter *device) { print(device); };
    // Prints straight to the printer's default device, with no dialog.
    if (m_destination == Destination::Printer) {
        paintOn(&printer);
        return true;
    }
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("rptPreview"));
    preview.setWindowTitle(QStringLiteral("Visitor Pass %1").arg(m_vid));
    // The preview asks again each time it needs its pages, and each time print() sets the page
    // back to the pass's size.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, paintOn);
    if (m_windowState == WindowState::Maximized)
        preview.setWindowState(Qt::WindowMaximized);
    op().runModal(&preview);
    return true;
}

bool installPassLayout(const QString &path, QString &error)
{
    // An existing file is never overwritten, so the organisation's edits survive.
    if (QFile::exists(path))
        return true;
    QFile shipped(sharedDataFile(QStringLiteral("visitorpass.rpt")));
    // mkpath creates any missing folders above the file.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !shipped.copy(path)) {
        error = QStringLiteral("Cannot write %1.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    // A copy of a built-in file is read-only; the organisation edits its own.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return true;
}

bool showVisitorPass(QWidget *parent, const QString &vid, const ConnectionTarget &desk, const QString &organisation)
{
    ReportEngine rpt;
    rpt.setConnect(QStringLiteral("dsn=") + odbcValue(desk.dsn) + QStringLiteral(";Uid=") + odbcValue(desk.userId)
                       + QStringLiteral(";pwd=") + odbcValue(desk.password) + QStringLiteral(";"),
                   desk.dataBaseName);
    // Layouts name the organisation as {Comp}; quotes inside its name are kept, since setFormula()
    // strips only the outer pair.
    rpt.setFormula(1, QStringLiteral("Comp='") + organisation + QStringLiteral("'"));
    rpt.setReportFileName(programPath(QStringLiteral("Report/visitorpass.rpt")));
    rpt.setWindowState(ReportEngine::WindowState::Maximized);
    rpt.setDestination(ReportEngine::Destination::Window);
    rpt.setSelection(vid);
    return rpt.run(parent);
}
