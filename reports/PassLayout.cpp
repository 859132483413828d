/*
 * Reads a pass layout from line-based text: a page size in millimetres, an optional default font,
 * and items (fills, frames, lines, texts, photos and barcodes) placed in millimetres. It then
 * paints the layout on any painter, scaled to a page rectangle. fromText turns each line into an
 * Item and stops at the first bad one, reporting its position. paint fills {field} placeholders in
 * text and barcode items through a Lookup and shrinks text to its box with fitText. Items are
 * painted in file order, so later ones cover earlier ones.
 */
#include "PassLayout.h"

#include "Barcode.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <numeric>

namespace {

// Splits a line into words; a word in double quotes may hold blanks, and "" inside it is one quote.
bool tokenize(const QString &line, QStringList &words, QString &error)
{
    // For "Name ""x""" the quoted word becomes Name "x". A quote inside an unquoted word is kept
    // as an ordinary character.
    int i = 0;
    const int n = int(line.size());
    while (i < n) {
        if (line.at(i).isSpace()) {
            ++i;
            continue;
        }
        QString word;
        if (line.at(i) == QLatin1Char('"')) {
            ++i;
            bool closed = false;
            while (i < n) {
                if (line.at(i) == QLatin1Char('"')) {
                    // A doubled quote inside quotes adds one quote and keeps the word open.
                    if (i + 1 < n && line.at(i + 1) == QLatin1Char('"')) {
                        word += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                word += line.at(i++);
            }
            // Fails with the reason; words already collected stay in the list.
            if (!closed) {
                error = QStringLiteral("a text in quotes is not closed");
                return false;
            }
        } else {
            while (i < n && !line.at(i).isSpace())
                word += line.at(i++);
        }
        words << word;
    }
    return true;
}

// Accepts only non-negative numbers. Empty text, trailing letters and "-1" all fail.
bool number(const QString &word, double &value)
{
    bool ok = false;
    value = word.toDouble(&ok);
    return ok && value >= 0;
}

// words.value gives an empty string past the end, so a short list fails as "" is not a length
// instead of going out of range.
bool numbers(const QStringList &words, int from, int count, QList<double> &values, QString &error)
{
    for (int i = from; i < from + count; ++i) {
        double v = 0;
        if (!number(words.value(i), v)) {
            error = QStringLiteral("\"%1\" is not a length in millimetres").arg(words.value(i));
            return false;
        }
        values << v;
    }
    return true;
}

bool colour(const QString &word, QColor &result, QString &error)
{
    // Takes colour names such as "red" and hex forms such as "#rrggbb".
    result = QColor::fromString(word);
    if (!result.isValid()) {
        error = QStringLiteral("\"%1\" is not a colour").arg(word);
        return false;
    }
    return true;
}

bool alignment(const QString &word, Qt::Alignment &result, QString &error)
{
    // Case-insensitive, and both spellings of centre are accepted.
    const QString w = word.toLower();
    if (w == QLatin1String("left"))
        result = Qt::AlignLeft;
    else if (w == QLatin1String("centre") || w == QLatin1String("center"))
        result = Qt::AlignHCenter;
    else if (w == QLatin1String("right"))
        result = Qt::AlignRight;
    else {
        error = QStringLiteral("\"%1\" is not left, centre or right").arg(word);
        return false;
    }
    return true;
}

bool style(const QString &word, bool &bold, bool &italic, QString &error)
{
    const QString w = word.toLower();
    // "bolditalic" sets both flags; "normal" sets neither and passes.
    bold = w == QLatin1String("bold") || w == QLatin1String("bolditalic");
    italic = w == QLatin1String("italic") || w == QLatin1String("bolditalic");
    if (!bold && !italic && w != QLatin1String("normal")) {
        error = QStringLiteral("\"%1\" is not normal, bold, italic or bolditalic").arg(word);
        return false;
    }
    return true;
}

// How many words each item takes after its keyword: fewest and most.
struct Shape
{
    const char *keyword;
    PassLayout::Kind kind;
    int fewest;
    int most;
};
// Counts exclude the keyword. Frame and line accept a sixth word, the line width. Text takes box,
// alignment, style, size, colour and template (4 + 5 = 9).
const Shape kShapes[] = {
    {"fill", PassLayout::Kind::Fill, 5, 5},   {"frame", PassLayout::Kind::Frame, 5, 6},
    {"line", PassLayout::Kind::Line, 5, 6},   {"text", PassLayout::Kind::Text, 9, 9},
    {"photo", PassLayout::Kind::Photo, 4, 4}, {"barcode", PassLayout::Kind::Barcode, 5, 5},
};

// Millimetres to the painter's units, and points to the font size that prints at that many points.
struct Scale
{
    double perMm;
    QRectF page;
    // With perMm 2 and a page left edge of 10, a box at 5 mm starts at 10 + 5 × 2 = 20.
    QRectF rect(const QRectF &mm) const
    {
        return QRectF(page.left() + mm.left() * perMm, page.top() + mm.top() * perMm, mm.width() * perMm,
                      mm.height() * perMm);
    }
    QPointF point(const QPointF &mm) const
    {
        return QPointF(page.left() + mm.x() * perMm, page.top() + mm.y() * perMm);
    }
    // Points become millimetres (× 25.4 / 72), then painter units. 12 pt is 4.233 mm, or 16.93
    // units at 4 per mm.
    double pixels(double points) const { return points * 25.4 / 72.0 * perMm; }
};

} // namespace

std::optional<PassLayout> PassLayout::fromFile(const QString &path, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = file.errorString();
        return std::nullopt;
    }
    return fromText(QString::fromUtf8(file.readAll()), error);
}

std::optional<PassLayout> PassLayout::fromText(const QString &text, QString &error)
{
    PassLayout layout;
    bool pageGiven = false;
    // Reported positions count from one and include blank and '#' lines, because the index is kept
    // for every split line.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int index = 0; index < lines.size(); ++index) {
        const QString line = lines.at(index).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QStringList words;
        QString why;
        const auto fail = [&](const QString &reason) {
            error = QStringLiteral("line %1: %2").arg(index + 1).arg(reason);
            return std::nullopt;
        };
        if (!tokenize(line, words, why))
            return fail(why);
        // A trimmed, non-empty line starts with a non-blank, so tokenize always gives at least one
        // word here.
        const QString keyword = words.takeFirst().toLower();
        if (keyword == QLatin1String("page")) {
            QList<double> size;
            // A wrong word count, or a zero size with no parse error, gets the general message.
            if (words.size() != 2 || !numbers(words, 0, 2, size, why) || size.at(0) <= 0 || size.at(1) <= 0)
                return fail(why.isEmpty() ? QStringLiteral("page takes a width and a height") : why);
            // A later page line replaces an earlier one. Items are not checked against the page
            // size.
            layout.m_page = QSizeF(size.at(0), size.at(1));
            pageGiven = true;
            continue;
        }
        if (keyword == QLatin1String("font")) {
            double size = 0;
            // The family is one word; a family with blanks must be quoted.
            if (words.size() != 2 || words.at(0).isEmpty() || !number(words.at(1), size) || size <= 0)
                return fail(QStringLiteral("font takes a family and a size in points"));
            layout.m_fontFamily = words.at(0);
            layout.m_pointSize = size;
            continue;
        }
        const Shape *shape = nullptr;
        for (const Shape &s : kShapes) {
            if (keyword == QLatin1String(s.keyword))
                shape = &s;
        }
        if (!shape)
            return fail(QStringLiteral("\"%1\" is not an item of a pass").arg(keyword));
        // Only the fewest count is quoted, even for items with an optional word.
        if (words.size() < shape->fewest || words.size() > shape->most)
            return fail(QStringLiteral("%1 takes %2 values").arg(keyword).arg(shape->fewest));
        Item item;
        item.kind = shape->kind;
        item.line = index + 1;
        QList<double> box;
        // For a line the four numbers are two end points. A rect built from two points keeps them
        // as given, so topLeft and bottomRight later return the original ends even when the line
        // runs leftwards.
        if (!numbers(words, 0, 4, box, why))
            return fail(why);
        item.place = shape->kind == Kind::Line ? QRectF(QPointF(box.at(0), box.at(1)), QPointF(box.at(2), box.at(3)))
                                               : QRectF(box.at(0), box.at(1), box.at(2), box.at(3));
        switch (shape->kind) {
        case Kind::Fill:
        case Kind::Frame:
        case Kind::Line:
            if (!colour(words.at(4), item.colour, why))
                return fail(why);
            // Without a sixth word the item keeps its default line width.
            if (words.size() > 5 && (!number(words.at(5), item.lineWidth) || item.lineWidth <= 0))
                return fail(QStringLiteral("\"%1\" is not a line width").arg(words.at(5)));
            break;
        case Kind::Text:
            // Text words: alignment, style, size, colour, then the template last.
            if (!alignment(words.at(4), item.alignment, why) || !style(words.at(5), item.bold, item.italic, why)
                || !colour(words.at(7), item.colour, why))
                return fail(why);
            // A size of 0 passes here, and paint then uses the layout's font size.
            if (!number(words.at(6), item.pointSize))
                return fail(QStringLiteral("\"%1\" is not a size in points").arg(words.at(6)));
            item.text = words.at(8);
            break;
        // Barcode keeps only its template; photo needs only its box.
        case Kind::Barcode: item.text = words.at(4); break;
        case Kind::Photo: break;
        }
        layout.m_items << item;
    }
    // Required because paint divides by the page width.
    if (!pageGiven) {
        error = QStringLiteral("the page size is missing");
        return std::nullopt;
    }
    return layout;
}

// For "No {Id:000}" the name is "Id" (trimmed) and the format is "000" (untrimmed, everything
// after the first colon). The first } after a { closes it, and a lone } is copied unchanged. On
// failure, result holds the text built so far.
bool PassLayout::fill(const QString &templ, const Lookup &lookup, QString &result, QString &error)
{
    result.clear();
    int i = 0;
    while (i < templ.size()) {
        const int open = int(templ.indexOf(QLatin1Char('{'), i));
        if (open < 0) {
            result += templ.mid(i);
            break;
        }
        const int close = int(templ.indexOf(QLatin1Char('}'), open));
        if (close < 0) {
            error = QStringLiteral("a { is not closed in \"%1\"").arg(templ);
            return false;
        }
        result += templ.mid(i, open - i);
        const QString inside = templ.mid(open + 1, close - open - 1);
        const int colon = int(inside.indexOf(QLatin1Char(':')));
        const QString name = (colon < 0 ? inside : inside.left(colon)).trimmed();
        const QString format = colon < 0 ? QString() : inside.mid(colon + 1);
        const std::optional<QString> value = lookup(name, format);
        // Only a missing value is an error; an empty string is a valid field value.
        if (!value) {
            error = QStringLiteral("the pass has no field {%1}").arg(name);
            return false;
        }
        result += *value;
        i = close + 1;
    }
    return true;
}

namespace {

// The lines of a text wrapped at word boundaries to a width, at most maxLines of them; cut when
// text was left over.
QStringList wrapped(const QString &text, const QFont &font, double width, int maxLines, QPaintDevice *device, bool &cut)
{
    // Lines are cut from the text by their start and length, so they keep trailing blanks for the
    // caller to trim.
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    cut = false;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // Checked before appending, so at most maxLines lines are returned; a further line only
        // marks the text as cut.
        if (lines.size() == maxLines) {
            cut = true;
            break;
        }
        lines << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

} // namespace

PassLayout::FittedText PassLayout::fitText(const QString &text, const QFont &font, const QRectF &box,
                                           double floorPointSize, QPaintDevice *device)
{
    // Each step is 92% of the last, never below the floor. From 10 with a floor of 6: 10, 9.2,
    // 8.46, 7.79, 7.16, 6.59, 6.06, then 6.
    FittedText fitted{font, {}, false};
    const double start = font.pointSizeF();
    for (double size = start;; size = std::max(floorPointSize, size * 0.92)) {
        fitted.font.setPointSizeF(size);
        const QFontMetricsF metrics(fitted.font, device);
        // Always at least one line, even in a box shorter than one line. The 0.01 allows for
        // rounding.
        const int maxLines = std::max(1, int((box.height() + 0.01) / metrics.lineSpacing()));
        bool cut = false;
        fitted.lines = wrapped(text, fitted.font, box.width(), maxLines, device, cut);
        bool tooWide = false;
        for (const QString &line : std::as_const(fitted.lines))
            tooWide = tooWide || metrics.horizontalAdvance(line.trimmed()) > box.width() + 0.01;
        if (!cut && !tooWide)
            return fitted;
        if (size <= floorPointSize) {
            // At the floor: the last line that fits ends with "…" in place of what is left.
            const qsizetype shownBefore =
                std::accumulate(fitted.lines.cbegin(), fitted.lines.cend() - 1, qsizetype(0),
                                [](qsizetype n, const QString &line) { return n + line.size(); });
            const QString rest = text.mid(shownBefore).simplified();
            QString last = metrics.elidedText(rest, Qt::ElideRight, box.width());
            // When the rest already fits, elision adds no marker. Appending "…" forces one so the
            // reader sees text is missing.
            if (!last.endsWith(QChar(0x2026)))
                last = metrics.elidedText(rest + QChar(0x2026), Qt::ElideRight, box.width());
            fitted.lines.last() = last;
            fitted.cut = true;
            return fitted;
        }
    }
}

bool PassLayout::paint(QPainter &painter, const QRectF &page, const Lookup &lookup, const QImage &photo,
                       QString &error) const
{
    // Only the width sets the scale, so items keep their proportions and the page rectangle's
    // height is not used.
    const Scale scale{page.width() / m_page.width(), page};
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    const auto fontFor = [&](double points, bool bold, bool italic) {
        QFont font(m_fontFamily);
        // Converts the wanted size in painter units back to points at the device's dpi. 10 pt at 4
        // per mm is 14.11 units, or 10.58 pt at 96 dpi.
        font.setPointSizeF(scale.pixels(points > 0 ? points : m_pointSize) * 72.0 / dpi);
        font.setBold(bold);
        font.setItalic(italic);
        return font;
    };
    // Saved once for all items; both early returns restore it, so the caller's painter is left
    // unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The page is whitened first, so items draw on white whatever the device held.
    painter.fillRect(page, Qt::white);
    for (const Item &item : m_items) {
        const QRectF place = scale.rect(item.place);
        const QString at = QStringLiteral(" (line %1)").arg(item.line);
        switch (item.kind) {
        case Kind::Fill: painter.fillRect(place, item.colour); break;
        case Kind::Frame:
            // Line widths are in millimetres and scale with the page.
            painter.setPen(QPen(item.colour, item.lineWidth * scale.perMm));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(place);
            break;
        case Kind::Line:
            painter.setPen(QPen(item.colour, item.lineWidth * scale.perMm));
            painter.drawLine(scale.point(item.place.topLeft()), scale.point(item.place.bottomRight()));
            break;
        case Kind::Text: {
            QString text;
            if (!fill(item.text, lookup, text, error)) {
                error += at;
                painter.restore();
                return false;
            }
            const QFont font = fontFor(item.pointSize, item.bold, item.italic);
            // The floor is ShrinkFloor times the requested size.
            const FittedText fitted = fitText(text, font, place, font.pointSizeF() * ShrinkFloor, painter.device());
            painter.setFont(fitted.font);
            painter.setPen(item.colour);
            const double spacing = QFontMetricsF(fitted.font, painter.device()).lineSpacing();
            // The block of lines is centred vertically on the box. Three lines with spacing 10
            // around a centre at 50 start at 35.
            QRectF line(place.left(), place.center().y() - spacing * double(fitted.lines.size()) / 2, place.width(),
                        spacing);
            for (const QString &shown : fitted.lines) {
                // Without clipping, glyphs that overhang the line rectangle still show.
                painter.drawText(line, int(item.alignment | Qt::AlignVCenter | Qt::TextDontClip), shown.trimmed());
                line.translate(0, spacing);
            }
            break;
        }
        case Kind::Photo:
            // With no photo, a dashed grey box with "No photo" marks the place.
            if (photo.isNull()) {
                painter.setPen(QPen(QColor(0x9a, 0xa7, 0xb5), 0.3 * scale.perMm, Qt::DashLine));
                painter.setBrush(QColor(0xf2, 0xf4, 0xf7));
                painter.drawRect(place);
                painter.setFont(fontFor(0, false, true));
                painter.setPen(QColor(0x6b, 0x77, 0x85));
                painter.drawText(place, Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("No photo"));
            } else {
                // Keeps the aspect ratio and centres the result. A 300×400 photo in a 30×30 place
                // becomes 22.5×30 with 3.75 on each side.
                const QSizeF fitted = QSizeF(photo.size()).scaled(place.size(), Qt::KeepAspectRatio);
                const QRectF target(place.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
                painter.drawImage(target, photo);
            }
            break;
        case Kind::Barcode: {
            QString data;
            // Placeholders are filled as for text. Data that cannot be encoded draws nothing.
            if (!fill(item.text, lookup, data, error)) {
                error += at;
                painter.restore();
                return false;
            }
            paintCode128(painter, place, data);
            break;
        }
        }
    }
    painter.restore();
    return true;
}
