#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QPainter;
class QPaintDevice;
class QImage;

// The visitor pass as the report definition file describes it: a page and the things drawn on it,
// each at a place given in millimetres from the page's top left corner. The file is plain text, one
// item a line; see Report/visitorpass.rpt for the full description of the format.
class PassLayout
{
public:
    enum class Kind { Fill, Frame, Line, Text, Photo, Barcode };

    struct Item
    {
        Kind kind;
        QRectF place; // millimetres; a line runs from topLeft to bottomRight
        QColor colour;
        double lineWidth = 0.3; // millimetres
        Qt::Alignment alignment = Qt::AlignLeft;
        bool bold = false;
        bool italic = false;
        double pointSize = 0; // 0: the page's font size
        QString text;         // template of a text or a barcode: {column}, {column:format}, {Comp}
        int line = 0;         // line of the file, for messages
    };

    // Reads a definition; nothing, with the reason (and line) in error, when it cannot be used.
    static std::optional<PassLayout> fromFile(const QString &path, QString &error);
    static std::optional<PassLayout> fromText(const QString &text, QString &error);

    QSizeF pageSize() const { return m_page; } // millimetres
    const QList<Item> &items() const { return m_items; }

    // A value for a name in braces: a column of the pass row or a formula such as Comp. Returns
    // nothing for a name it does not know. The format is what follows ':' in the braces.
    using Lookup = std::function<std::optional<QString>(const QString &name, const QString &format)>;

    // The text of a template with every {name} replaced; false with the unknown name in error.
    static bool fill(const QString &templ, const Lookup &lookup, QString &result, QString &error);

    // A text as it fits its box: the font shrunk step by step down to a floor (the smaller it may
    // get, the more of the value stays readable), then the last line that fits cut with "…", so that a
    // value cut off never reads as whole. Lines are drawn one under the other, as wrapped.
    struct FittedText
    {
        QFont font;
        QStringList lines;
        bool cut = false;
    };
    static FittedText fitText(const QString &text, const QFont &font, const QRectF &box, double floorPointSize,
                              QPaintDevice *device);
    // The smallest size a text of the pass shrinks to, as a share of its own size.
    static constexpr double ShrinkFloor = 0.6;

    // Draws the pass onto a painter whose device shows the page at its full size. Throws nothing;
    // false with the reason in error when a template names something unknown.
    bool paint(QPainter &painter, const QRectF &page, const Lookup &lookup, const QImage &photo, QString &error) const;

private:
    QSizeF m_page{100, 70};
    QString m_fontFamily = QStringLiteral("Sans Serif");
    double m_pointSize = 9;
    QList<Item> m_items;
};
