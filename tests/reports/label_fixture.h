#pragma once
// A working folder with a store on the chosen engine, the temp, report and program
// folders, the label settings of a shop (barcode 8, name 10, number 12 characters), and
// helpers that fill a label work table and read what a run wrote.
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/tempfile.h"
#include "platform/db/createdbf.h"
#include "platform/db/insertrow.h"
#include "platform/db/session.h"
#include "platform/db/tablehelpers.h"
#include "reports/labels_work.h"
#include "reports/settings_positions.h"
#include "support/report.h"
#include "support/store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

// Readable texts in failure messages (as the application fixture prints them).
#ifndef MEMBERPOS_QSTRING_PRINTTO
#define MEMBERPOS_QSTRING_PRINTTO
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
#endif

namespace memberpos::test {

namespace marks = core::marks;

class LabelFixture : public ::testing::TestWithParam<db::Engine> {
public:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<TestStore>(GetParam(), "lab");
        startStore();
        auto& g = core::globals();
        g._xtemppath = store->work.file(QStringLiteral("temp")) + QLatin1Char('/');
        for (const char* d : {"temp", "rpt", "prg"})
            QDir().mkpath(store->work.file(QString::fromLatin1(d)));
        core::setMark(marks::label_barcode_len, QStringLiteral("8"));
        core::setMark(marks::label_name_len, QStringLiteral("10"));
        core::setMark(marks::label_code_len, QStringLiteral("12"));
        core::setMark(marks::price_decimals, QStringLiteral("1"));
    }
    void TearDown() override
    {
        session.reset();
        store.reset();
    }
    virtual void startStore() { store->start(); }

    // A label work table of the kind with these rows, in their order.
    std::string workTable(reports::LabelKind kind, const std::vector<reports::LabelRow>& rows)
    {
        const reports::LabelSettings s = reports::readLabelSettings();
        if (!session)
            session = std::make_unique<db::Session>(*store->conn);
        db::TableSet areas(*session);
        const QString path = core::tempfile(QStringLiteral("F"));
        std::string table =
            db::createdbf(areas, path.toStdString(),
                          kind == reports::LabelKind::Member ? reports::memberLabelFields(s)
                                                             : reports::goodsLabelFields())
                .table();
        reports::writeLabelRows(*store->conn, table, kind, s, rows);
        return table;
    }
    static reports::LabelRow member(const char* no, const char* name, const char* barcode,
                                    const char* card, int copies)
    {
        reports::LabelRow r;
        r.ctmno = QString::fromUtf8(no);
        r.ctmname = QString::fromUtf8(name);
        r.gbarcode = QString::fromUtf8(barcode);
        r.vipno = QString::fromUtf8(card);
        r.nw = copies;
        return r;
    }
    static reports::LabelRow goods(const char* no, const char* name, const char* barcode,
                                   const char* price, int copies)
    {
        reports::LabelRow r;
        r.goodno = QString::fromUtf8(no);
        r.goodname = QString::fromUtf8(name);
        r.gbarcode = QString::fromUtf8(barcode);
        r.listprice = *text::Decimal::parse(price);
        r.nw = copies;
        return r;
    }
    static QByteArray readAll(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The golden file tests/fixtures/labels/<name>.
    QByteArray goldenText(const QString& name)
    {
        return readAll(QDir(qEnvironmentVariable("MEMBERPOS_SOURCE_DIR"))
                           .filePath(QStringLiteral("tests/fixtures/labels/") + name));
    }
    // The golden file, compared with what was written: a difference leaves the bytes written
    // beside the test's folder for a look.
    QByteArray golden(const QString& name, const QByteArray& actual)
    {
        QByteArray expected = goldenText(name);
        if (expected != actual)
            writeFile(QDir::temp().filePath(QStringLiteral("label-actual-") + name), actual);
        return expected;
    }

    // What zbarimg reads on the pages of a PDF, each symbol as "CODE-39:<text>".
    QStringList pdfSymbols(const QString& pdf)
    {
        const QString base = store->work.file(QStringLiteral("symbols"));
        QProcess render;
        render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"),
                                                  QStringLiteral("-png"), pdf, base});
        render.waitForFinished(60000);
        QStringList symbols;
        for (const QFileInfo& page :
             QDir(store->work.path()).entryInfoList({QStringLiteral("symbols*.png")})) {
            QProcess read;
            read.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), page.filePath()});
            read.waitForFinished(60000);
            symbols << QString::fromUtf8(read.readAllStandardOutput())
                           .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            QFile::remove(page.filePath());
        }
        return symbols;
    }

    std::unique_ptr<TestStore> store;
    std::unique_ptr<db::Session> session;
    core::ScopedScriptedMessages messages;
};

} // namespace memberpos::test
