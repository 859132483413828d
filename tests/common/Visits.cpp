/*
 * Stores one visit row in tblvisitormaster from a VisitSeed, putting into the insert only the
 * columns the seed fills. It also writes a solid-colour JPEG as the visit's photo file when the
 * seed gives a colour.
 */
#include "Visits.h"

#include "Database.h"
#include "VisitId.h"
#include "VisitPhotos.h"

#include <QImage>
#include <QStringList>
#include <QTest>
#include <QVariantList>

// A seed counter of 0 means the counter comes from the visitor ID. VisitId parses vid, and an ID
// it cannot parse stops the run, telling the test to give the counter itself.
void addVisit(Database &db, const VisitSeed &visit)
{
    int counter = visit.counter;
    if (counter == 0) {
        const std::optional<VisitId> id = VisitId::parse(visit.vid);
        if (!id)
            qFatal("the visit %s names no counter: give the seed one", qPrintable(visit.vid));
        counter = id->counter();
    }
    // Only what the seed holds is named, so the rest of the row stays NULL on every backend.
    QStringList columns{QStringLiteral("vid"), QStringLiteral("ddate"), QStringLiteral("cvid")};
    QVariantList values{visit.vid, visit.day, counter};
    // Only a null QString is left out; an empty one is named and bound, so "" is stored as an
    // empty text and stays different from NULL.
    const auto text = [&](const char *column, const QString &value) {
        if (!value.isNull()) {
            columns << QString::fromLatin1(column);
            values << value;
        }
    };
    // An invalid date or time is left out the same way and stays NULL.
    const auto time = [&](const char *column, const QDateTime &value) {
        if (value.isValid()) {
            columns << QString::fromLatin1(column);
            values << value;
        }
    };
    text("vname", visit.name);
    time("intime", visit.in);
    time("outtime", visit.out);
    text("company", visit.company);
    text("Dept", visit.dept);
    text("paycode", visit.paycode);
    text("empcode", visit.empcode);
    text("vaddress", visit.address);
    text("phoneno", visit.phone);
    text("extno", visit.extension);
    text("floor", visit.floor);
    text("purpose", visit.purpose);
    text("remarks", visit.remarks);
    text("path", visit.path);
    text("CompanyName", visit.companyName);
    text("MaterialDeclared", visit.material);
    text("VisitorType", visit.visitorType);
    text("AccessCarNo", visit.accessCard);
    time("ExpiryDate", visit.expiry);
    text("EmployeeName", visit.employeeName);
    text("IDType", visit.idType);
    text("IDNO", visit.idNumber);
    // One "?" per named column, so five columns give "?, ?, ?, ?, ?", bound in the same order as
    // values.
    const QString marks = QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "));
    db.execute(
        QStringLiteral("insert into tblvisitormaster (%1) values (%2)").arg(columns.join(QStringLiteral(", ")), marks),
        values);

    // A 64 by 80 picture of one colour. If saving fails, QVERIFY2 returns from addVisit after the
    // row has already been stored.
    if (visit.photo.isValid()) {
        QImage photo(64, 80, QImage::Format_RGB32);
        photo.fill(visit.photo);
        QVERIFY2(photo.save(VisitPhotos::localPath(visit.vid), "JPG"), qPrintable(visit.vid));
    }
}
