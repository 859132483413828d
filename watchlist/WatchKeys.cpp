/*
 * Turns a visitor's name, mobile number and ID number into comparable keys, stores the keys of
 * watch-listed visits in tblWatchKey under a one-letter kind code, and looks typed details up
 * against them. The same key functions serve both writing and lookup, so both sides compare the
 * same form. refresh rebuilds one visit's keys, and fillWhenMissing builds all of them once into
 * an empty table. firstMatch keeps the matches of the strongest kind, in enum order Name before
 * Mobile before IdNumber, and returns the one with the latest visit date.
 */
#include "WatchKeys.h"

#include "Database.h"

namespace WatchKeys {

namespace {

const char *kindCode(Kind kind)
{
    switch (kind) {
    case Kind::Name: return "N";
    case Kind::Mobile: return "M";
    case Kind::IdNumber: return "I";
    }
    // Reached only by a value outside the three kinds.
    return "N";
}

// Letters and digits only, without the accents of Latin, Greek and Cyrillic letters: what is left of
// a text when spelling, blanks and punctuation are set aside. The vowel signs of other scripts are
// letters of the name there and stay.
QString lettersAndDigits(const QString &text)
{
    QString kept;
    bool afterAccentable = false;
    // NFKD splits "á" into "a" and a combining accent, which the loop then drops.
    for (const QChar c : text.normalized(QString::NormalizationForm_KD)) {
        if (c.isLetterOrNumber()) {
            kept += c;
            // Letters below 0x0530 are those of the Latin, Greek and Cyrillic blocks; marks that
            // follow them are dropped.
            afterAccentable = c.unicode() < 0x0530;
        } else if (c.isMark() && !afterAccentable) {
            kept += c;
        }
    }
    return kept;
}

void insertKeys(Database &db, const QString &vid, const QString &name, const QString &phone, const QString &idNumber)
{
    const std::pair<Kind, QString> keys[] = {
        {Kind::Name, nameKey(name)}, {Kind::Mobile, mobileKey(phone)}, {Kind::IdNumber, idKey(idNumber)}};
    for (const auto &[kind, key] : keys) {
        // An empty key, such as one from a six-digit phone, adds no row.
        if (!key.isEmpty())
            db.execute(QStringLiteral("insert into tblWatchKey (KeyKind, KeyValue, vid) values (?, ?, ?)"),
                       {QString::fromLatin1(kindCode(kind)), key.left(100), vid});
    }
}

} // namespace

QString nameKey(const QString &name)
{
    return lettersAndDigits(name).toCaseFolded();
}

QString mobileKey(const QString &phone)
{
    QString digits;
    for (const QChar c : phone) {
        // Digits of any script are written as ASCII digits.
        if (c.isDigit())
            digits += QChar(u'0' + c.digitValue());
    }
    // "0000000" has seven digits, all equal, so it gets no key.
    if (digits.size() < 7 || digits.count(digits.front()) == digits.size())
        return {};
    // "+91 98200 00002" leaves "919820000002", and the last ten give "9820000002".
    return digits.right(10);
}

QString idKey(const QString &idNumber)
{
    const QString key = lettersAndDigits(idNumber).toUpper();
    return key.size() < 4 ? QString() : key;
}

void refresh(Database &db, const QString &vid)
{
    // Keys are deleted first, so a visit no longer flagged "Y" is left with none.
    db.execute(QStringLiteral("delete from tblWatchKey where vid=?"), {vid});
    const ResultSet listed =
        db.query(QStringLiteral("select b.vname,b.phoneno,b.IDNO from tbldefaultermaster a "
                                "inner join tblvisitormaster b on b.vid=a.vid where a.vid=? and a.defaulter='Y'"),
                 {vid});
    if (!listed.eof())
        insertKeys(db, vid, listed.text(QStringLiteral("vname")), listed.text(QStringLiteral("phoneno")),
                   listed.text(QStringLiteral("IDNO")));
}

bool fillWhenMissing(Database &db)
{
    // One row is enough to show that the table is in use.
    if (!db.query(QStringLiteral("select vid from tblWatchKey"), {}, 1).eof())
        return false;
    const ResultSet listed =
        db.query(QStringLiteral("select b.vid,b.vname,b.phoneno,b.IDNO from tbldefaultermaster a "
                                "inner join tblvisitormaster b on b.vid=a.vid where a.defaulter='Y'"));
    if (listed.recordCount() == 0)
        return false;
    // All inserts run in one transaction, committed only after the last.
    Transaction tx(db);
    for (int i = 0; i < listed.recordCount(); ++i) {
        const auto field = [&listed, i](int column) { return ResultSet::toText(listed.row(i).value(column)); };
        insertKeys(db, field(0), field(1), field(2), field(3));
    }
    tx.commit();
    return true;
}

std::optional<Match> firstMatch(Database &db, const QString &name, const QString &phone, const QString &idNumber)
{
    // The array is indexed by int(Kind), so its order follows the enum; names and IDs are cut to
    // the 100 characters stored.
    const QString keys[] = {nameKey(name).left(100), mobileKey(phone), idKey(idNumber).left(100)};
    // One look at the small key table by its index; the kinds are told apart here, since a key of one
    // kind may spell another's ("1234567" as a name and as a number). An empty key matches nothing.
    const ResultSet found = db.query(QStringLiteral(
        "select KeyKind,KeyValue,vid from tblWatchKey where KeyValue in (?,?,?)"),
                                     {keys[0], keys[1], keys[2]});
    std::optional<Kind> strongest;
    QStringList vids;
    for (int i = 0; i < found.recordCount(); ++i) {
        const QString code = ResultSet::toText(found.row(i).value(0));
        const Kind kind = code == QLatin1String("N") ? Kind::Name
                          : code == QLatin1String("M") ? Kind::Mobile
                                                        : Kind::IdNumber;
        // A row counts only when its value equals the typed key of its own kind.
        if (keys[int(kind)].isEmpty() || ResultSet::toText(found.row(i).value(1)) != keys[int(kind)])
            continue;
        // Weaker kinds are skipped once a stronger one has matched, and a stronger one drops the
        // IDs gathered so far.
        if (strongest && int(kind) > int(*strongest))
            continue;
        if (!strongest || int(kind) < int(*strongest))
            vids.clear();
        strongest = kind;
        vids << ResultSet::toText(found.row(i).value(2));
    }
    if (!strongest)
        return std::nullopt;
    // The latest listed visit of the strongest kind: its date is read only when there is a match.
    std::optional<Match> best;
    for (const QString &vid : vids) {
        const QDate day = db.query(QStringLiteral("select ddate from tblvisitormaster where vid=?"), {vid}, 1)
                              .date(QStringLiteral("ddate"));
        // On equal dates the first ID read stays.
        if (!best || day > best->day)
            best = Match{*strongest, vid, day};
    }
    return best;
}

QString reason(const Match &match)
{
    const QString what = match.kind == Kind::Name     ? QStringLiteral("Same name")
                         : match.kind == Kind::Mobile ? QStringLiteral("Same mobile number")
                                                      : QStringLiteral("Same ID number");
    return QStringLiteral("%1 as %2, on the watch list since %3.")
        .arg(what, match.vid, match.day.toString(QStringLiteral("dd MMM yyyy")));
}

} // namespace WatchKeys
