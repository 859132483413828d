#include "WorkbookWriter.h"

#include <QDir>
#include <QHash>
#include <QMap>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace {

// BIFF8 caps the data of one record; longer data goes on in CONTINUE records.
constexpr int MaxRecordData = 8224;
// Excel keeps at most this many characters in a cell.
constexpr int MaxTextLength = 32767;
// Excel 97 holds about 4000 cell formats; past that it drops formatting.
constexpr int MaxStyles = 4000;
constexpr int MaxSheetName = 31;
// XFs 0-14 are the style XFs every workbook carries; the cell XFs of our styles follow.
constexpr quint16 FirstCellXf = 15;
// Four built-in fonts come first, and font index 4 does not exist, so ours start at 5.
constexpr quint16 BuiltInFonts = 4;
constexpr quint16 FirstStyleFont = 5;

enum Record : quint16 {
    Bof = 0x0809,
    Eof = 0x000A,
    InterfaceHdr = 0x00E1,
    Mms = 0x00C1,
    InterfaceEnd = 0x00E2,
    WriteAccess = 0x005C,
    CodePage = 0x0042,
    Dsf = 0x0161,
    WindowProtect = 0x0019,
    Protect = 0x0012,
    Password = 0x0013,
    Backup = 0x0040,
    HideObj = 0x008D,
    Window1 = 0x003D,
    DateMode = 0x0022,
    Precision = 0x000E,
    RefreshAll = 0x01B7,
    BookBool = 0x00DA,
    Font = 0x0031,
    Xf = 0x00E0,
    StyleRecord = 0x0293,
    BoundSheet = 0x0085,
    Sst = 0x00FC,
    Continue = 0x003C,
    ExtSst = 0x00FF,
    DefColWidth = 0x0055,
    ColInfo = 0x007D,
    Dimensions = 0x0200,
    LabelSst = 0x00FD,
    Number = 0x0203,
    Window2 = 0x023E,
};

constexpr quint16 BiffVersion = 0x0600;
constexpr quint16 GlobalsSubstream = 0x0005;
constexpr quint16 WorksheetSubstream = 0x0010;
constexpr quint16 Utf16CodePage = 1200;

// Compound file markers and sizes (version 3: 512-byte sectors, 64-byte mini sectors).
constexpr quint32 FreeSect = 0xFFFFFFFF;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FatSect = 0xFFFFFFFD;
constexpr quint32 DifSect = 0xFFFFFFFC;
constexpr quint32 NoStream = 0xFFFFFFFF;
constexpr qsizetype SectorSize = 512;
constexpr qsizetype MiniSectorSize = 64;
constexpr qsizetype MiniStreamCutoff = 4096;
constexpr qsizetype IdsPerSector = SectorSize / 4;
constexpr qsizetype HeaderDifatEntries = 109;

class Writer
{
public:
    QByteArray data;

    void u8(quint8 v) { data.append(char(v)); }
    void u16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        data.append(b, 2);
    }
    void u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        data.append(b, 4);
    }
    void zeros(qsizetype n) { data.append(n, '\0'); }

    // Starts a record; end() fills in its length once the data is written.
    qsizetype begin(quint16 type)
    {
        const qsizetype at = data.size();
        u16(type);
        u16(0);
        return at;
    }
    void end(qsizetype at)
    {
        const qsizetype length = data.size() - at - 4;
        Q_ASSERT(length <= MaxRecordData);
        qToLittleEndian(quint16(length), data.data() + at + 2);
    }
    void record(quint16 type, std::initializer_list<quint16> words = {})
    {
        const qsizetype at = begin(type);
        for (quint16 w : words)
            u16(w);
        end(at);
    }

    // Characters one byte each when all are Latin-1 (high byte zero), else UTF-16LE.
    void characters(QStringView text, bool wide)
    {
        const qsizetype at = data.size();
        data.resize(at + text.size() * (wide ? 2 : 1));
        char *out = data.data() + at;
        if (wide) {
            for (qsizetype i = 0; i < text.size(); ++i)
                qToLittleEndian(text[i].unicode(), out + 2 * i);
        } else {
            for (qsizetype i = 0; i < text.size(); ++i)
                out[i] = char(text[i].unicode());
        }
    }
    // A string with a one-byte length, as sheet and font names are kept.
    void shortString(QStringView text)
    {
        const bool wide = !isLatin1(text);
        u8(quint8(text.size()));
        u8(wide ? 1 : 0);
        characters(text, wide);
    }

    static bool isLatin1(QStringView text)
    {
        return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    }
};

// Cuts text to at most length characters without leaving half of a surrogate pair behind.
QString clipped(const QString &text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

enum class Kind { Empty, Text, Number };

Kind classify(const QVariant &value, QString *text, double *number)
{
    // A database NULL arrives as a null variant of the column's type: an empty cell, not 0.
    if (value.isNull())
        return Kind::Empty;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        *number = value.toDouble();
        // A NUMBER cell cannot hold NaN or infinity.
        return std::isfinite(*number) ? Kind::Number : Kind::Empty;
    default: break;
    }
    *text = clipped(value.toString(), MaxTextLength);
    return text->isEmpty() ? Kind::Empty : Kind::Text;
}

void beginningOfFile(Writer &w, quint16 substream)
{
    const qsizetype at = w.begin(Bof);
    w.u16(BiffVersion);
    w.u16(substream);
    w.u16(0x0DBB); // build and year of the Excel 97 that first wrote BIFF8
    w.u16(0x07CC);
    w.u32(0);
    w.u32(0x00000006); // lowest BIFF version that can read the file: BIFF8
    w.end(at);
}

void font(Writer &w, int pointSize, bool bold)
{
    const qsizetype at = w.begin(Font);
    w.u16(quint16(std::clamp(pointSize, 1, 409) * 20)); // twips
    w.u16(bold ? 0x0001 : 0);                           // the old bold bit, still set by Excel beside the weight
    w.u16(0x7FFF);                                      // automatic colour
    w.u16(bold ? 700 : 400);
    w.u16(0); // no super- or subscript
    w.u8(0);  // no underline
    w.u8(0);  // family
    w.u8(0);  // character set
    w.u8(0);
    w.shortString(u"Arial");
    w.end(at);
}

void extendedFormat(Writer &w, quint16 fontIndex, bool styleXf, bool centred, quint8 usedAttributes)
{
    const qsizetype at = w.begin(Xf);
    w.u16(fontIndex);
    w.u16(0); // number format "General"
    // Locked; a style XF has no parent (0xFFF), a cell XF inherits from style XF 0.
    w.u16(styleXf ? 0xFFF5 : 0x0001);
    w.u8((centred ? 2 : 0) | (2 << 4)); // horizontal general or centred, vertical bottom
    w.u8(0);                            // no rotation
    w.u8(0);                            // no indent, reading order by context
    w.u8(usedAttributes);
    w.u32(0);                  // no borders
    w.u32(0);                  // no border colours, no fill
    w.u16(0x40 | (0x41 << 7)); // system foreground and background colours
    w.end(at);
}

// The shared string table, split over CONTINUE records, and its EXTSST index.
void sharedStrings(Writer &w, const QList<QString> &strings, quint32 textCells)
{
    const quint32 perBucket = quint32(std::clamp<qsizetype>((strings.size() + 127) / 128, 8, 0xFFFF));
    QList<QPair<quint32, quint16>> buckets; // stream position, offset inside its record

    qsizetype record = w.begin(Sst);
    w.u32(textCells);
    w.u32(quint32(strings.size()));
    auto used = [&] { return w.data.size() - record - 4; };
    auto nextRecord = [&] {
        w.end(record);
        record = w.begin(Continue);
    };

    for (qsizetype i = 0; i < strings.size(); ++i) {
        const QString &text = strings.at(i);
        const bool wide = !Writer::isLatin1(text);
        const int unit = wide ? 2 : 1;
        // The length and flags stay together with the first character (both halves of a pair).
        const qsizetype firstChar = text.isEmpty() ? 0 : (text.at(0).isHighSurrogate() ? 2 : 1);
        if (used() + 3 + firstChar * unit > MaxRecordData)
            nextRecord();
        if (i % perBucket == 0)
            buckets.append({quint32(w.data.size()), quint16(w.data.size() - record)});
        w.u16(quint16(text.size()));
        w.u8(wide ? 1 : 0);

        qsizetype done = 0;
        while (done < text.size()) {
            qsizetype take = std::min<qsizetype>((MaxRecordData - used()) / unit, text.size() - done);
            // Never split a surrogate pair: readers decode each record's piece on its own.
            if (take > 0 && done + take < text.size() && text.at(done + take - 1).isHighSurrogate())
                --take;
            if (take == 0) {
                // The rest goes on in a CONTINUE that starts with its own flags byte.
                nextRecord();
                w.u8(wide ? 1 : 0);
                continue;
            }
            w.characters(QStringView(text).mid(done, take), wide);
            done += take;
        }
    }
    w.end(record);

    const qsizetype at = w.begin(ExtSst);
    w.u16(quint16(perBucket));
    for (const auto &[position, offset] : buckets) {
        w.u32(position);
        w.u16(offset);
        w.u16(0);
    }
    w.end(at);
}

// One directory entry of the compound file.
void directoryEntry(QByteArray &out, QStringView name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    char entry[128] = {};
    for (qsizetype i = 0; i < name.size(); ++i)
        qToLittleEndian(name[i].unicode(), entry + 2 * i);
    qToLittleEndian(quint16(name.isEmpty() ? 0 : (name.size() + 1) * 2), entry + 64);
    entry[66] = char(type);
    entry[67] = type ? 1 : 0;              // black: each tree here has a single node
    qToLittleEndian(NoStream, entry + 68); // left sibling
    qToLittleEndian(NoStream, entry + 72); // right sibling
    qToLittleEndian(child, entry + 76);
    qToLittleEndian(type ? start : 0, entry + 116);
    qToLittleEndian(type ? size : 0, entry + 120);
    out.append(entry, sizeof entry);
}

// Puts the Workbook stream in a compound file (version 3). A workbook under 4096 bytes goes
// into the mini stream, as readers look for it there by its size. A larger one is left out of the
// bytes given, so that a report is never held twice: *workbookAt then tells where its bytes go.
QByteArray compoundFile(const QByteArray &workbook, qsizetype *workbookAt)
{
    *workbookAt = -1;
    QByteArray file(SectorSize, '\0');
    file.reserve(SectorSize + workbook.size() / 64 + 5 * SectorSize);
    QList<quint32> fat;
    auto addChain = [&](const char *data, qsizetype size, bool leftOut = false) -> quint32 {
        if (size == 0)
            return EndOfChain;
        const quint32 first = quint32(fat.size());
        const qsizetype sectors = (size + SectorSize - 1) / SectorSize;
        for (qsizetype i = 1; i < sectors; ++i)
            fat.append(first + quint32(i));
        fat.append(EndOfChain);
        if (leftOut)
            *workbookAt = file.size();
        else
            file.append(data, size);
        file.append(sectors * SectorSize - size, '\0');
        return first;
    };

    const bool mini = workbook.size() < MiniStreamCutoff;
    quint32 workbookStart = 0;
    quint32 miniStreamStart = EndOfChain;
    quint32 miniStreamSize = 0;
    quint32 miniFatStart = EndOfChain;
    quint32 miniFatSectors = 0;
    if (mini) {
        const qsizetype miniSectors = (workbook.size() + MiniSectorSize - 1) / MiniSectorSize;
        QByteArray miniFat;
        for (qsizetype i = 0; i < IdsPerSector; ++i) {
            const quint32 next = i + 1 < miniSectors ? quint32(i + 1) : i + 1 == miniSectors ? EndOfChain : FreeSect;
            char b[4];
            qToLittleEndian(next, b);
            miniFat.append(b, 4);
        }
        miniFatStart = addChain(miniFat.constData(), miniFat.size());
        miniFatSectors = 1;
        QByteArray miniStream = workbook;
        miniStream.append(miniSectors * MiniSectorSize - workbook.size(), '\0');
        miniStreamStart = addChain(miniStream.constData(), miniStream.size());
        miniStreamSize = quint32(miniStream.size());
    } else {
        workbookStart = addChain(workbook.constData(), workbook.size(), true);
    }

    QByteArray directory;
    directoryEntry(directory, u"Root Entry", 5, 1, miniStreamStart, miniStreamSize);
    directoryEntry(directory, u"Workbook", 2, NoStream, workbookStart, quint32(workbook.size()));
    directoryEntry(directory, {}, 0, NoStream, 0, 0);
    directoryEntry(directory, {}, 0, NoStream, 0, 0);
    const quint32 directoryStart = addChain(directory.constData(), directory.size());

    // The FAT must also cover its own sectors and those of the DIFAT that lists FAT sectors
    // past the 109 the header holds.
    const qsizetype content = fat.size();
    qsizetype fatSectors = 0;
    qsizetype difatSectors = 0;
    for (;;) {
        const qsizetype needFat = (content + fatSectors + difatSectors + IdsPerSector - 1) / IdsPerSector;
        const qsizetype needDifat =
            needFat > HeaderDifatEntries ? (needFat - HeaderDifatEntries + IdsPerSector - 2) / (IdsPerSector - 1) : 0;
        if (needFat == fatSectors && needDifat == difatSectors)
            break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }
    const quint32 firstFat = quint32(content);
    const quint32 firstDifat = quint32(content + fatSectors);
    fat.append(QList<quint32>(fatSectors, FatSect));
    fat.append(QList<quint32>(difatSectors, DifSect));
    fat.append(QList<quint32>(fatSectors * IdsPerSector - fat.size(), FreeSect));
    for (quint32 id : std::as_const(fat)) {
        char b[4];
        qToLittleEndian(id, b);
        file.append(b, 4);
    }
    for (qsizetype d = 0; d < difatSectors; ++d) {
        for (qsizetype i = 0; i < IdsPerSector - 1; ++i) {
            const qsizetype listed = HeaderDifatEntries + d * (IdsPerSector - 1) + i;
            char b[4];
            qToLittleEndian(listed < fatSectors ? firstFat + quint32(listed) : FreeSect, b);
            file.append(b, 4);
        }
        char b[4];
        qToLittleEndian(d + 1 < difatSectors ? firstDifat + quint32(d + 1) : EndOfChain, b);
        file.append(b, 4);
    }

    char *header = file.data();
    static const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(header, signature, sizeof signature);
    qToLittleEndian(quint16(0x003E), header + 24); // minor version
    qToLittleEndian(quint16(0x0003), header + 26); // major version 3
    qToLittleEndian(quint16(0xFFFE), header + 28); // little-endian
    qToLittleEndian(quint16(9), header + 30);      // 512-byte sectors
    qToLittleEndian(quint16(6), header + 32);      // 64-byte mini sectors
    qToLittleEndian(quint32(fatSectors), header + 44);
    qToLittleEndian(directoryStart, header + 48);
    qToLittleEndian(quint32(MiniStreamCutoff), header + 56);
    qToLittleEndian(miniFatStart, header + 60);
    qToLittleEndian(miniFatSectors, header + 64);
    qToLittleEndian(difatSectors ? firstDifat : EndOfChain, header + 68);
    qToLittleEndian(quint32(difatSectors), header + 72);
    for (qsizetype i = 0; i < HeaderDifatEntries; ++i)
        qToLittleEndian(i < fatSectors ? firstFat + quint32(i) : FreeSect, header + 76 + 4 * i);
    return file;
}

} // namespace

int WorkbookWriter::addSheet(const QString &name)
{
    // Excel refuses these characters in a sheet name, and an apostrophe at either end.
    QString base;
    for (QChar c : name)
        base += QStringView(u"[]:*?/\\").contains(c) ? QChar(u'_') : c;
    while (base.startsWith(u'\''))
        base.remove(0, 1);
    while (base.endsWith(u'\''))
        base.chop(1);
    if (base.isEmpty())
        base = QStringLiteral("Sheet%1").arg(m_sheets.size() + 1);

    // Excel compares sheet names without regard to case.
    auto taken = [this](const QString &candidate) {
        return std::any_of(m_sheets.cbegin(), m_sheets.cend(),
                           [&](const Sheet &sheet) { return sheet.name.compare(candidate, Qt::CaseInsensitive) == 0; });
    };
    QString unique = clipped(base, MaxSheetName);
    for (int n = 2; taken(unique); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        unique = clipped(base, MaxSheetName - suffix.size()) + suffix;
    }
    m_sheets.append(Sheet{unique, {}, {}});
    return int(m_sheets.size() - 1);
}

void WorkbookWriter::setCell(int sheet, int row, int column, const QVariant &value, const Style &style)
{
    setKeptCell(sheet, row, column, keep(value), style);
}

// A kept number has the top bit set; the rest is its place among the numbers.
constexpr WorkbookWriter::Kept kNumber = 0x80000000u;

WorkbookWriter::Kept WorkbookWriter::keep(const QVariant &value)
{
    QString text;
    double number = 0;
    switch (classify(value, &text, &number)) {
    case Kind::Empty: return EmptyValue;
    case Kind::Number:
        m_numbers.append(number);
        return kNumber | Kept(m_numbers.size() - 1);
    case Kind::Text: break;
    }
    // Every text once in the shared string table.
    auto it = m_stringIndex.constFind(text);
    if (it == m_stringIndex.cend()) {
        it = m_stringIndex.insert(text, quint32(m_strings.size()));
        m_strings.append(text);
    }
    return *it;
}

void WorkbookWriter::setKeptCell(int sheet, int row, int column, Kept value, const Style &style)
{
    if (sheet < 0 || sheet >= m_sheets.size()) {
        rememberError(QStringLiteral("The workbook has no sheet %1.").arg(sheet));
        return;
    }
    if (row < 0 || row >= MaxRows) {
        rememberError(QStringLiteral("Sheet \"%1\" would need more than the %2 rows a sheet holds.")
                          .arg(m_sheets.at(sheet).name)
                          .arg(MaxRows));
        return;
    }
    if (column < 0 || column >= MaxColumns) {
        rememberError(QStringLiteral("Sheet \"%1\" would need more than the %2 columns a sheet holds.")
                          .arg(m_sheets.at(sheet).name)
                          .arg(MaxColumns));
        return;
    }
    Cell cell{quint16(row), quint8(column), 0, quint16(styleIndex(style)), 0};
    if (value != EmptyValue) {
        cell.kind = value & kNumber ? 2 : 1;
        cell.value = value & ~kNumber;
    }
    m_sheets[sheet].cells.append(cell);
}

void WorkbookWriter::setColumnWidth(int sheet, int column, int characters)
{
    if (sheet < 0 || sheet >= m_sheets.size()) {
        rememberError(QStringLiteral("The workbook has no sheet %1.").arg(sheet));
        return;
    }
    if (column < 0 || column >= MaxColumns) {
        rememberError(QStringLiteral("Sheet \"%1\" has no column %2.").arg(m_sheets.at(sheet).name).arg(column));
        return;
    }
    m_sheets[sheet].widths.append({column, std::clamp(characters, 0, 255)});
}

int WorkbookWriter::styleIndex(const Style &style)
{
    const qsizetype found = m_styles.indexOf(style);
    if (found >= 0)
        return int(found);
    if (m_styles.size() >= MaxStyles) {
        rememberError(QStringLiteral("The workbook would need more than %1 cell formats.").arg(MaxStyles));
        return 0;
    }
    m_styles.append(style);
    return int(m_styles.size() - 1);
}

void WorkbookWriter::rememberError(const QString &error)
{
    if (m_error.isEmpty())
        m_error = error;
}

QByteArray WorkbookWriter::workbookStream() const
{
    // The cells of each sheet in row order, the last value set for a cell winning.
    QList<QList<const Cell *>> sheets;
    quint32 textCells = 0;
    for (const Sheet &sheet : m_sheets) {
        const QList<Cell> &cells = sheet.cells;
        auto key = [&cells](int i) { return qint64(cells.at(i).row) * MaxColumns + cells.at(i).column; };
        QList<int> order(cells.size());
        std::iota(order.begin(), order.end(), 0);
        if (std::adjacent_find(order.cbegin(), order.cend(), [&](int a, int b) { return key(a) >= key(b); })
            != order.cend()) {
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
        }

        QList<const Cell *> written;
        written.reserve(order.size());
        for (qsizetype i = 0; i < order.size(); ++i) {
            if (i + 1 < order.size() && key(order.at(i)) == key(order.at(i + 1)))
                continue; // set again later
            const Cell &cell = cells.at(order.at(i));
            if (cell.kind == 0)
                continue;
            textCells += cell.kind == 1 ? 1 : 0;
            written.append(&cell);
        }
        sheets.append(std::move(written));
    }
    const QList<QString> &strings = m_strings;

    Writer w;
    qsizetype estimate = 4096;
    for (const QString &s : std::as_const(strings))
        estimate += 3 + 2 * s.size();
    for (const QList<const Cell *> &cells : std::as_const(sheets))
        estimate += 256 + 18 * cells.size();
    w.data.reserve(estimate + estimate / MaxRecordData * 5);

    beginningOfFile(w, GlobalsSubstream);
    w.record(InterfaceHdr, {Utf16CodePage});
    w.record(Mms, {0});
    w.record(InterfaceEnd);
    {
        // The name Excel shows as the last writer, padded with spaces to its fixed size.
        const qsizetype at = w.begin(WriteAccess);
        w.u16(9);
        w.u8(0);
        w.characters(u"Frontgate", false);
        w.data.append(112 - 12, ' ');
        w.end(at);
    }
    w.record(CodePage, {Utf16CodePage});
    w.record(Dsf, {0});
    w.record(WindowProtect, {0});
    w.record(Protect, {0});
    w.record(Password, {0});
    w.record(Backup, {0});
    w.record(HideObj, {0});
    // Window position and size in twips, tabs shown, first sheet active.
    w.record(Window1, {0, 0, 0x3A98, 0x2328, 0x0038, 0, 0, 1, 600});
    w.record(DateMode, {0});
    w.record(Precision, {1});
    w.record(RefreshAll, {0});
    w.record(BookBool, {0});

    for (int i = 0; i < BuiltInFonts; ++i)
        font(w, 10, false);
    for (const Style &style : m_styles)
        font(w, style.pointSize, style.bold);
    // Style XF 0 is "Normal"; 1-14 are the outline and other built-in styles Excel expects.
    extendedFormat(w, 0, true, false, 0x00);
    for (int i = 1; i < FirstCellXf; ++i)
        extendedFormat(w, 0, true, false, 0xF4);
    for (qsizetype i = 0; i < m_styles.size(); ++i) {
        const Style &style = m_styles.at(i);
        const bool ownFont = style.pointSize != 10 || style.bold;
        extendedFormat(w, quint16(FirstStyleFont + i), false, style.centred,
                       quint8((ownFont ? 0x08 : 0) | (style.centred ? 0x10 : 0)));
    }
    {
        const qsizetype at = w.begin(StyleRecord);
        w.u16(0x8000); // built-in style on XF 0
        w.u8(0);       // "Normal"
        w.u8(0xFF);
        w.end(at);
    }

    // Each sheet's offset is filled in once its substream is written.
    QList<qsizetype> sheetOffsets;
    for (const Sheet &sheet : m_sheets) {
        const qsizetype at = w.begin(BoundSheet);
        sheetOffsets.append(w.data.size());
        w.u32(0);
        w.u8(0); // visible
        w.u8(0); // worksheet
        w.shortString(sheet.name);
        w.end(at);
    }
    sharedStrings(w, strings, textCells);
    w.record(Eof);

    for (qsizetype s = 0; s < m_sheets.size(); ++s) {
        qToLittleEndian(quint32(w.data.size()), w.data.data() + sheetOffsets.at(s));
        const QList<const Cell *> &cells = sheets.at(s);
        beginningOfFile(w, WorksheetSubstream);
        w.record(DefColWidth, {8});

        QMap<int, int> widths; // the last width set for a column wins
        for (const auto &[column, characters] : m_sheets.at(s).widths)
            widths[column] = characters;
        for (auto it = widths.cbegin(); it != widths.cend(); ++it)
            w.record(ColInfo, {quint16(it.key()), quint16(it.key()), quint16(it.value() * 256), FirstCellXf, 0, 0});

        quint32 firstRow = 0, lastRow = 0;
        quint16 firstColumn = 0, lastColumn = 0;
        if (!cells.isEmpty()) {
            firstRow = cells.constFirst()->row;
            lastRow = cells.constLast()->row + 1u;
            firstColumn = MaxColumns;
            for (const Cell *c : cells) {
                firstColumn = std::min(firstColumn, quint16(c->column));
                lastColumn = std::max(lastColumn, quint16(c->column + 1));
            }
        }
        {
            const qsizetype at = w.begin(Dimensions);
            w.u32(firstRow);
            w.u32(lastRow);
            w.u16(firstColumn);
            w.u16(lastColumn);
            w.u16(0);
            w.end(at);
        }

        for (const Cell *c : cells) {
            const bool text = c->kind == 1;
            char r[18];
            qToLittleEndian(quint16(text ? LabelSst : Number), r);
            qToLittleEndian(quint16(text ? 10 : 14), r + 2);
            qToLittleEndian(c->row, r + 4);
            qToLittleEndian(quint16(c->column), r + 6);
            qToLittleEndian(quint16(FirstCellXf + c->style), r + 8);
            if (text) {
                qToLittleEndian(c->value, r + 10);
                w.data.append(r, 14);
            } else {
                quint64 bits;
                std::memcpy(&bits, &m_numbers.at(c->value), sizeof bits);
                qToLittleEndian(bits, r + 10);
                w.data.append(r, 18);
            }
        }

        // Grid, headers and zeros shown; the first sheet is the selected one.
        const quint16 options = s == 0 ? 0x06B6 : 0x00B6;
        w.record(Window2, {options, 0, 0, 0x40, 0, 0, 0, 0, 0});
        w.record(Eof);
    }
    return w.data;
}

bool WorkbookWriter::save(const QString &path, QString *error) const
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!m_error.isEmpty())
        return fail(m_error);
    if (m_sheets.isEmpty())
        return fail(QStringLiteral("The workbook has no sheet."));

    const QByteArray workbook = workbookStream();
    qsizetype workbookAt = -1;
    const QByteArray file = compoundFile(workbook, &workbookAt);
    const QString where = QDir::toNativeSeparators(path);
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("Could not write %1: %2").arg(where, out.errorString()));
    auto write = [&out](const char *data, qsizetype size) { return out.write(data, size) == size; };
    const bool written = workbookAt < 0 ? write(file.constData(), file.size())
                                        : write(file.constData(), workbookAt)
                                              && write(workbook.constData(), workbook.size())
                                              && write(file.constData() + workbookAt, file.size() - workbookAt);
    // commit() does not notice when the last flush fails, so flush and check before it.
    if (!written || !out.flush()) {
        const QString why = out.errorString();
        out.cancelWriting();
        return fail(QStringLiteral("Could not write %1: %2").arg(where, why));
    }
    if (!out.commit())
        return fail(QStringLiteral("Could not put %1 in place: %2").arg(where, out.errorString()));
    return true;
}
