/*
 * Prints the roll-call of visitors inside and writes it as CSV. paint() turns the RollCall into a
 * flat list of blocks: a heading per department followed by its visitors, then a section for those
 * not checked out on earlier days. It splits the blocks into pages by their heights in millimetres
 * and draws each page through Sheet, which turns millimetres into device pixels. csv() writes the
 * same entries in the same order, one line each. showRollCall() opens a maximised preview that
 * asks paint() for the pages.
 */
#include "RollCall.h"

#include "Operator.h"

#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>

namespace {
const QString kTitle = QStringLiteral("Roll-Call: Visitors Inside");
const QString kNoDepartment = QStringLiteral("No department");
const QString kNotCheckedOut = QStringLiteral("Not checked out (earlier days)");
const QString kOverstay = QStringLiteral("OVERSTAY");
const QString kStamp = QStringLiteral("dd/MM/yyyy HH:mm");

// Millimetres on the page.
constexpr double kMargin = 12;
// Heights that paginate() subtracts from the page: on A4 the first page has 297 − 24 − 30 − 6 − 8
// = 229 mm for blocks, 16 rows of 14 mm, and later pages 247 mm, 17 rows.
constexpr double kFirstHeader = 30;
constexpr double kNextHeader = 12;
constexpr double kColumnsHeader = 6;
constexpr double kFooter = 8;
constexpr double kGroupHeight = 8;
constexpr double kRowHeight = 14;

// Left edge and width of each column, in millimetres from the left margin.
struct Column
{
    double x;
    double width;
};
// The last column ends at 167 + 19 = 186 mm, which is A4's 210 mm less both 12 mm margins.
constexpr Column kTick{0, 6};
constexpr Column kPhoto{8, 9.5};
constexpr Column kVisitor{20, 58};
constexpr Column kId{80, 27};
constexpr Column kMeeting{109, 36};
constexpr Column kIn{147, 18};
constexpr Column kUntil{167, 19};

const QColor kInk(0x1d, 0x2b, 0x3a);
const QColor kMuted(0x55, 0x60, 0x6e);
const QColor kBand(0xe4, 0xeb, 0xf3);
const QColor kRule(0xc4, 0xcd, 0xd8);
const QColor kOverstayShade(0xff, 0xf0, 0xc8);

QString visitorsText(int n)
{
    // Zero reads "0 visitors"; only one takes the singular.
    return n == 1 ? QStringLiteral("1 visitor") : QStringLiteral("%1 visitors").arg(n);
}

struct Block
{
    // entry points into the RollCall's own lists and is set only for a Row, so the blocks must not
    // outlive the RollCall.
    enum class Kind { Group, Section, Row } kind;
    QString heading;
    const RollCall::Entry *entry = nullptr;
};

QList<const RollCall::Entry *> sortedByDepartment(const QList<RollCall::Entry> &entries)
{
    // Pointers into entries; stable_sort keeps the list order of visitors equal in department and
    // name.
    QList<const RollCall::Entry *> sorted;
    for (const RollCall::Entry &e : entries)
        sorted << &e;
    std::stable_sort(sorted.begin(), sorted.end(), [](const RollCall::Entry *a, const RollCall::Entry *b) {
        // Visitors whose department is gone come last, under their own heading.
        if (a->department.isEmpty() != b->department.isEmpty())
            return b->department.isEmpty();
        // Department and name compare without regard to capitals, so "sales" and "Sales" sort
        // together.
        const int byDepartment = a->department.compare(b->department, Qt::CaseInsensitive);
        if (byDepartment != 0)
            return byDepartment < 0;
        return a->name.compare(b->name, Qt::CaseInsensitive) < 0;
    });
    return sorted;
}

QList<Block> blocksOf(const RollCall &call)
{
    QList<Block> blocks;
    const QList<const RollCall::Entry *> inside = sortedByDepartment(call.inside);
    for (qsizetype i = 0; i < inside.size();) {
        const QString department = inside.at(i)->department;
        qsizetype end = i;
        // A run of departments equal without regard to capitals makes one group, headed by the
        // spelling of its first visitor.
        while (end < inside.size() && inside.at(end)->department.compare(department, Qt::CaseInsensitive) == 0)
            ++end;
        blocks << Block{
            Block::Kind::Group,
            RollCall::departmentHeading(department) + QStringLiteral(" \u2014 ") + visitorsText(int(end - i)), nullptr};
        for (; i < end; ++i)
            blocks << Block{Block::Kind::Row, QString(), inside.at(i)};
    }
    // The section appears only when there is someone to list; its rows keep the order they were
    // given in, unsorted.
    if (!call.notCheckedOut.isEmpty()) {
        blocks << Block{Block::Kind::Section,
                        kNotCheckedOut + QStringLiteral(" \u2014 ") + visitorsText(int(call.notCheckedOut.size())),
                        nullptr};
        for (const RollCall::Entry &e : call.notCheckedOut)
            blocks << Block{Block::Kind::Row, QString(), &e};
    }
    return blocks;
}

double heightOf(const Block &b)
{
    return b.kind == Block::Kind::Row ? kRowHeight : kGroupHeight;
}

// Pages of blocks; a heading never stands last on a page without its first visitor.
QList<QList<Block>> paginate(const QList<Block> &blocks, double pageHeight)
{
    // Starts with one empty page, so pages.last() is always valid and no blocks still give one
    // page with headers and footer.
    QList<QList<Block>> pages{{}};
    double room = pageHeight - 2 * kMargin - kFirstHeader - kColumnsHeader - kFooter;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const Block &b = blocks.at(i);
        double needed = heightOf(b);
        // A heading needs room for itself and the block after it, or it moves to the next page
        // with that block.
        if (b.kind != Block::Kind::Row && i + 1 < blocks.size())
            needed += heightOf(blocks.at(i + 1));
        // A new page is begun only when the current one holds something, so a block taller than
        // the room still goes on an empty page instead of opening page after page.
        if (needed > room && !pages.last().isEmpty()) {
            pages << QList<Block>();
            room = pageHeight - 2 * kMargin - kNextHeader - kColumnsHeader - kFooter;
        }
        pages.last() << b;
        room -= heightOf(b);
    }
    return pages;
}

// Draws in millimetres on a device of any resolution.
class Sheet
{
public:
    Sheet(QPainter &painter, const QPagedPaintDevice *device)
        : p(painter), m_x(device->logicalDpiX() / 25.4), m_y(device->logicalDpiY() / 25.4), m_device(device)
    {
    }

    QRectF rect(double x, double y, double w, double h) const
    {
        // Only x adds the margin; callers pass y already counted from the page's top, starting at
        // kMargin.
        return QRectF((kMargin + x) * m_x, y * m_y, w * m_x, h * m_y);
    }

    void font(double points, bool bold = false)
    {
        QFont f(QStringLiteral("Sans Serif"));
        f.setPointSizeF(points);
        f.setBold(bold);
        // The font is made for the device, so point sizes come out the same on screen and printer.
        p.setFont(QFont(f, m_device));
    }

    void text(const QRectF &r, const QString &t, int flags = Qt::AlignLeft | Qt::AlignVCenter, const QColor &c = kInk)
    {
        p.setPen(c);
        // Long text is cut to the box's width with an ellipsis on one line, never spilling into
        // the next column.
        p.drawText(r, flags | Qt::TextSingleLine, p.fontMetrics().elidedText(t, Qt::ElideRight, int(r.width())));
    }

    void fill(const QRectF &r, const QColor &c) { p.fillRect(r, c); }

    void rule(double y, double width)
    {
        p.setPen(QPen(kRule, 0.2 * m_x));
        p.drawLine(QPointF(kMargin * m_x, y * m_y), QPointF((kMargin + width) * m_x, y * m_y));
    }

    double mmX() const { return m_x; }
    QPainter &p;

private:
    double m_x;
    double m_y;
    const QPagedPaintDevice *m_device;
};

void drawPhoto(Sheet &s, const QRectF &box, const QImage &photo)
{
    QPainter &p = s.p;
    p.save();
    QPainterPath clip;
    // Corners rounded at 8% of the box's width; the same radius draws the border below.
    clip.addRoundedRect(box, box.width() * 0.08, box.width() * 0.08);
    p.setClipPath(clip);
    // Without a photo, a head and shoulders are drawn from two ellipses on a plain ground.
    if (photo.isNull()) {
        p.fillRect(box, QColor(0xe6, 0xe9, 0xee));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xb3, 0xbb, 0xc6));
        const double w = box.width();
        p.drawEllipse(QPointF(box.center().x(), box.top() + box.height() * 0.36), w * 0.2, w * 0.2);
        p.drawEllipse(QRectF(box.left() + w * 0.14, box.top() + box.height() * 0.62, w * 0.72, box.height() * 0.6));
    } else {
        // Filled and centred, as a pass photo is cut.
        const QSizeF scaled = QSizeF(photo.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(box.center().x() - scaled.width() / 2, box.center().y() - scaled.height() / 2,
                            scaled.width(), scaled.height());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, photo);
    }
    // The clip ends before the border, so the border is drawn whole.
    p.restore();
    p.setPen(QPen(kRule, 0.2 * s.mmX()));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, box.width() * 0.08, box.width() * 0.08);
}

// The time on the first line; the date below it when it is not the day of printing.
void drawTime(Sheet &s, const Column &c, double top, double line, const QDateTime &when, const QDate &today)
{
    if (!when.isValid())
        return;
    s.font(9);
    s.text(s.rect(c.x, top, c.width, line), when.toString(QStringLiteral("HH:mm")));
    if (when.date() != today) {
        s.font(8);
        s.text(s.rect(c.x, top + line, c.width, line), when.toString(QStringLiteral("dd/MM/yyyy")),
               Qt::AlignLeft | Qt::AlignVCenter, kMuted);
    }
}

void drawRow(Sheet &s, double top, double width, const RollCall::Entry &e, const QDate &today)
{
    // Shading first, so the tick box, photo and text lie over it.
    if (e.overstay)
        s.fill(s.rect(0, top, width, kRowHeight), kOverstayShade);
    // A box to tick when the visitor is found at the assembly point.
    QPainter &p = s.p;
    p.setPen(QPen(kInk, 0.3 * s.mmX()));
    p.setBrush(Qt::NoBrush);
    // A 5 mm box centred on the row's height.
    p.drawRect(s.rect(kTick.x + 0.5, top + kRowHeight / 2 - 2.5, 5, 5));
    drawPhoto(s, s.rect(kPhoto.x, top + 1, kPhoto.width, kRowHeight - 2), e.photo);

    // Three text lines of (14 − 2) / 3 = 4 mm each under a 1 mm top gap.
    const double line = (kRowHeight - 2) / 3;
    const double y1 = top + 1;
    s.font(10, true);
    s.text(s.rect(kVisitor.x, y1, kVisitor.width, line), e.name);
    s.font(8);
    s.text(s.rect(kVisitor.x, y1 + line, kVisitor.width, line), e.company, Qt::AlignLeft | Qt::AlignVCenter, kMuted);
    s.text(s.rect(kVisitor.x, y1 + 2 * line, kVisitor.width, line), e.visitorType, Qt::AlignLeft | Qt::AlignVCenter,
           kMuted);

    s.font(9, true);
    s.text(s.rect(kId.x, y1, kId.width, line), e.vid);
    s.font(8);
    if (!e.accessCard.isEmpty())
        s.text(s.rect(kId.x, y1 + line, kId.width, line), QStringLiteral("Card ") + e.accessCard,
               Qt::AlignLeft | Qt::AlignVCenter, kMuted);

    s.font(9);
    s.text(s.rect(kMeeting.x, y1, kMeeting.width, line), e.employee);
    drawTime(s, kIn, y1, line, e.inTime, today);
    drawTime(s, kUntil, y1, line, e.validUntil, today);
    if (e.overstay) {
        s.font(8, true);
        // OVERSTAY takes the second line when the valid-until time is today and has no date line,
        // otherwise the third.
        const double below = e.validUntil.date() == today ? 1 : 2;
        s.text(s.rect(kUntil.x, y1 + below * line, kUntil.width, line), kOverstay, Qt::AlignLeft | Qt::AlignVCenter,
               QColor(0x8a, 0x3b, 0x00));
    }
    s.rule(top + kRowHeight, width);
}

void drawColumnHeadings(Sheet &s, double top, double width)
{
    s.font(7.5, true);
    const struct
    {
        Column column;
        const char *text;
    } headings[] = {{kTick, "\u2713"},      {kPhoto, "Photo"},     {kVisitor, "Visitor / company / type"},
                    {kId, "ID / card"},     {kMeeting, "Meeting"}, {kIn, "In"},
                    {kUntil, "Valid until"}};
    for (const auto &h : headings)
        s.text(s.rect(h.column.x, top, h.column.width, kColumnsHeader), QString::fromUtf8(h.text),
               Qt::AlignLeft | Qt::AlignVCenter, kMuted);
    s.rule(top + kColumnsHeader, width);
}

} // namespace

QString RollCall::departmentHeading(const QString &department)
{
    // Visitors whose department is gone are headed with kNoDepartment, on paper and in the CSV.
    return department.isEmpty() ? kNoDepartment : department;
}

QPageLayout RollCall::pageLayout()
{
    // No printer margins: the 12 mm of kMargin are the only margins on the page.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
}

int RollCall::paint(QPagedPaintDevice *device) const
{
    // The page's size in millimetres comes from the device's own layout, so another paper size
    // gives other page breaks.
    const QSizeF page = device->pageLayout().fullRect(QPageLayout::Millimeter).size();
    const double width = page.width() - 2 * kMargin;
    const QList<QList<Block>> pages = paginate(blocksOf(*this), page.height());
    // Today is the day of printing, not of the clock at drawing, so the date lines agree with the
    // printed stamp.
    const QDate today = printedAt.date();
    const QString printed = QStringLiteral("Printed ") + printedAt.toString(kStamp);
    const QString count = visitorsText(int(inside.size())) + QStringLiteral(" inside");

    QPainter painter(device);
    painter.setRenderHint(QPainter::Antialiasing);
    Sheet s(painter, device);
    for (qsizetype n = 0; n < pages.size(); ++n) {
        // Every page after the first opens with newPage(); the device starts on the first.
        if (n > 0)
            device->newPage();
        double y = kMargin;
        if (n == 0) {
            s.font(10, true);
            s.text(s.rect(0, y, width * 0.65, 6), organisation, Qt::AlignLeft | Qt::AlignVCenter, kMuted);
            s.font(18, true);
            s.text(s.rect(0, y + 6, width * 0.65, 11), kTitle);
            s.font(9);
            s.text(s.rect(0, y + 18, width * 0.65, 6), printed, Qt::AlignLeft | Qt::AlignVCenter, kMuted);
            s.font(26, true);
            // The headcount counts visitors inside only, not those not checked out.
            s.text(s.rect(width * 0.6, y, width * 0.4, 14), QString::number(inside.size()),
                   Qt::AlignRight | Qt::AlignVCenter);
            s.font(10, true);
            s.text(s.rect(width * 0.5, y + 14, width * 0.5, 6), count, Qt::AlignRight | Qt::AlignVCenter);
            y += kFirstHeader;
        } else {
            s.font(9, true);
            s.text(s.rect(0, y, width, kNextHeader - 4), kTitle + QStringLiteral(" (continued) \u2014 ") + organisation
                                                             + QStringLiteral(" \u2014 ") + printed);
            y += kNextHeader;
        }
        drawColumnHeadings(s, y, width);
        y += kColumnsHeader;
        for (const Block &b : pages.at(n)) {
            if (b.kind == Block::Kind::Row) {
                drawRow(s, y, width, *b.entry, today);
            } else {
                // A section band is coloured apart from a department band.
                s.fill(s.rect(0, y + 1, width, kGroupHeight - 1.5),
                       b.kind == Block::Kind::Section ? QColor(0xf3, 0xe1, 0xd5) : kBand);
                s.font(10, true);
                s.text(s.rect(2, y + 1, width - 4, kGroupHeight - 1.5), b.heading);
            }
            y += heightOf(b);
        }
        s.font(8);
        // The footer keeps a fixed place above the bottom margin, however full the page is.
        const double footer = page.height() - kMargin - kFooter + 2;
        s.rule(footer, width);
        s.text(s.rect(0, footer, width * 0.7, kFooter - 2),
               organisation + QStringLiteral(" \u2014 ") + printed + QStringLiteral(" \u2014 ") + count,
               Qt::AlignLeft | Qt::AlignVCenter, kMuted);
        // "Page n of m" needs the whole count, which is why paginate() runs before anything is
        // drawn.
        s.text(s.rect(width * 0.7, footer, width * 0.3, kFooter - 2),
               QStringLiteral("Page %1 of %2").arg(n + 1).arg(pages.size()), Qt::AlignRight | Qt::AlignVCenter, kMuted);
    }
    // The number of pages drawn.
    return int(pages.size());
}

namespace {
QString csvField(QString value)
{
    // A spreadsheet would run a cell that starts like a formula.
    if (!value.isEmpty() && QStringLiteral("=+-@\t\r").contains(value.front()))
        value.prepend(QLatin1Char('\''));
    // A value with a quote, comma or line break is quoted and its quotes doubled: say "hi",
    // becomes "say ""hi"",".
    if (value.contains(QLatin1Char('"')) || value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('\n'))
        || value.contains(QLatin1Char('\r')))
        value = QLatin1Char('"') + value.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return value;
}
} // namespace

QByteArray RollCall::csv() const
{
    // The header's order must match the fields that add() writes.
    QStringList lines{QStringLiteral("Group,Department,Visitor ID,Name,Company,To Meet,In Time,Valid Until,Visitor "
                                     "Type,Access Card,Status")};
    const auto add = [&lines](const QString &group, const Entry &e) {
        const QStringList fields{group,
                                 departmentHeading(e.department),
                                 e.vid,
                                 e.name,
                                 e.company,
                                 e.employee,
                                 e.inTime.toString(kStamp),
                                 e.validUntil.toString(kStamp),
                                 e.visitorType,
                                 e.accessCard,
                                 e.overstay ? QStringLiteral("Overstay") : QString()};
        QStringList quoted;
        for (const QString &f : fields)
            quoted << csvField(f);
        lines << quoted.join(QLatin1Char(','));
    };
    // Visitors inside come in the order of the printed list; those not checked out in the order
    // given.
    for (const Entry *e : sortedByDepartment(inside))
        add(QStringLiteral("Inside now"), *e);
    for (const Entry &e : notCheckedOut)
        add(QStringLiteral("Not checked out"), e);
    // Lines end in CR LF, the last one included.
    return QByteArrayLiteral("\xEF\xBB\xBF") + lines.join(QStringLiteral("\r\n")).toUtf8() + QByteArrayLiteral("\r\n");
}

void showRollCall(QWidget *parent, const RollCall &rollCall)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(RollCall::pageLayout());
    printer.setDocName(QStringLiteral("Roll-Call ") + rollCall.printedAt.toString(kStamp));
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("rptPreview"));
    preview.setWindowTitle(QStringLiteral("Roll-Call ") + rollCall.printedAt.toString(kStamp));
    preview.setWindowState(Qt::WindowMaximized);
    // The RollCall is taken by reference; runModal() returns only when the preview has closed, so
    // the RollCall outlives every repaint.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&rollCall](QPrinter *device) { rollCall.paint(device); });
    op().runModal(&preview);
}
