#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

// The look of a cell of a workbook.
struct WorkbookStyle
{
    int pointSize = 10;
    bool bold = false;
    bool centred = false;
    bool operator==(const WorkbookStyle &) const = default;
};

// Writes a genuine Excel 97-2003 workbook (BIFF8 inside an OLE2 compound file): the format that
// a spreadsheet program expects behind the name "Report.xls", opened without a format warning.
// Cells hold text or numbers; each cell may be bold, of its own font size and centred.
class WorkbookWriter
{
public:
    using Style = WorkbookStyle;

    // Rows a BIFF8 sheet holds.
    static constexpr int MaxRows = 65536;
    static constexpr int MaxColumns = 256;

    // Adds a sheet at the end and gives its index. Names are at most 31 characters, unique.
    int addSheet(const QString &name);

    // Zero-based row and column. A text value is stored as text (never turned into a number or a
    // date), a number (int or double) as a number; a null or empty value leaves the cell empty.
    void setCell(int sheet, int row, int column, const QVariant &value, const Style &style = {});

    // A value kept for a cell that is placed later: four bytes however long its text, which goes
    // into the shared string table at once. A report that must order its rows before placing them
    // keeps them so, instead of the rows it read.
    using Kept = quint32;
    static constexpr Kept EmptyValue = 0xffffffffu;
    Kept keep(const QVariant &value);
    void setKeptCell(int sheet, int row, int column, Kept value, const Style &style = {});

    // Width of a column in characters of the default font.
    void setColumnWidth(int sheet, int column, int characters);

    // Writes the whole workbook to a new file beside path, then puts it in place: a failed write
    // leaves any previous file as it was. False with the reason in error when it could not be written.
    bool save(const QString &path, QString *error = nullptr) const;

private:
    // A cell as it will be written: its text already in the shared string table, so that a large
    // report keeps a few bytes a cell rather than a copy of every value.
    struct Cell
    {
        quint16 row;
        quint8 column;
        quint8 kind; // 0 empty, 1 text, 2 number
        quint16 style;
        quint32 value; // into m_strings, or into m_numbers
    };
    struct Sheet
    {
        QString name;
        QList<Cell> cells;
        QList<QPair<int, int>> widths; // column, characters
    };
    int styleIndex(const Style &style);
    // The first misuse by the caller (a row past MaxRows, an unknown sheet, ...); save() reports it.
    void rememberError(const QString &error);
    // The BIFF8 records of the whole workbook: globals, then each sheet.
    QByteArray workbookStream() const;

    QList<Sheet> m_sheets;
    QList<Style> m_styles{Style{}};
    QList<QString> m_strings;
    QList<double> m_numbers;
    QHash<QString, quint32> m_stringIndex;
    QString m_error;
};
