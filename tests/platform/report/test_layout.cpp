/*
 * Checks how JSON text becomes a Layout and how layouts get into a report folder. Accepted text is
 * inspected through the parsed structure, and refused text through the three parts of ReportError:
 * kind, subject and detail. The folder test is one long sequence in which each step builds on the
 * files left by the step before, so its order matters.
 */
#include "platform/report/layout.h"
#include "support/report.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace memberpos;
using namespace memberpos::report;

namespace {

// Gives every snippet the same name, which lets the table test below expect one fixed subject,
// "rpt/x.json", whatever the JSON holds.
std::optional<Layout> parse(const QByteArray& json, ReportError* err)
{
    return parseLayout(json, "rpt/x.json", err);
}

// Wraps a detail band in an otherwise valid A4 layout, so that the band is the one thing that can
// be refused. The two closing braces end "bands" and the whole object; the argument must bring its
// own balanced braces.
QByteArray withDetail(const char* detail)
{
    return QByteArray(
               R"({"format": "memberpos-layout/1", "page": {"size": "A4"}, "bands": {"detail": )") +
           detail + "}}";
}

} // namespace

TEST(ReportLayout, SampleLayoutsParse)
{
    ReportError err;
    const auto l = parse(test::kSalesLayout, &err);
    ASSERT_TRUE(l) << err.detail.toStdString();
    EXPECT_DOUBLE_EQ(l->pageSize.width(), 148);
    EXPECT_DOUBLE_EQ(l->pageSize.height(), 210);
    ASSERT_EQ(l->groups.size(), 1u);
    EXPECT_EQ(l->groups[0].footer.elements[1].aggregate, Aggregate::Sum);
    EXPECT_EQ(l->detail.elements[0].font.family, QString("Noto Sans CJK TC"));

    // Every layout the system ships parses.
    for (const QString& name : shippedLayouts()) {
        // The layouts are read from the program's Qt resources, so this part needs no folder on
        // disk. The names in shippedLayouts() carry no ".json".
        QFile f(":/layouts/" + name + ".json");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_TRUE(parseLayout(f.readAll(), name, &err))
            << name.toStdString() << ": " << err.detail.toStdString();
    }
    EXPECT_TRUE(shippedLayouts().contains("rpsysmark"));
}

TEST(ReportLayout, BrokenLayoutsNameWhereAndWhat)
{
    struct Case {
        QByteArray json;
        const char* expect; // part of the message
    } cases[] = {
        {"{\n \"format\": \"memberpos-layout/1\",\n \"bands\": {\n", "line 4"},
        {R"({"format": "other/2", "bands": {"detail": {"height": 5}}})", "format"},
        {withDetail(
             R"({"height": 5, "elements": [{"type": "circle", "x": 0, "y": 0, "w": 1, "h": 1}]})"),
         "bands.detail.elements[0]: unknown element type 'circle'"},
        {withDetail(
             R"({"height": 5, "elements": [{"type": "field", "x": 0, "y": 0, "w": 10, "h": 5}]})"),
         "needs an 'expr'"},
        {withDetail(R"({"height": 5, "elements": [{"type": "text", "x": 0, "w": 10, "h": 5}]})"),
         "'y' is missing"},
        {withDetail(
             R"({"height": 5, "elements": [{"type": "field", "x": 0, "y": 0, "w": 10, "h": 5, "expr": "a", "aggregate": "sum"}]})"),
         "aggregates belong in"},
        {withDetail(
             R"({"height": 5, "elements": [{"type": "field", "x": 0, "y": 0, "w": 10, "h": 5, "expr": "a", "decimals": "2 places"}]})"),
         "decimals must be 0 to 6 or the name of a report value"},
        {withDetail(R"({"height": 300})"), "bands.detail: the band (300 mm) does not fit"},
        {withDetail(
             R"({"height": 5, "elements": [{"type": "barcode", "x": 0, "y": 0, "w": 10, "h": 5, "expr": "a", "symbology": "ean13"}]})"),
         "symbology must be"},
        {R"({"format": "memberpos-layout/1", "bands": {"footer": {"height": 5}}})",
         "unknown band 'footer'"},
        {R"({"format": "memberpos-layout/1", "page": {"size": "A4", "margins": {"top": 150, "bottom": 150}}, "bands": {"detail": {"height": 5}}})",
         "margins leave no room"},
        {R"({"format": "memberpos-layout/1", "labels": {"columns": 3, "rows": 10, "width": 80, "height": 30}, "bands": {"detail": {"height": 30}}})",
         "labels do not fit"},
    };
    for (const Case& c : cases) {
        ReportError err;
        EXPECT_FALSE(parse(c.json, &err)) << c.expect;
        EXPECT_EQ(err.kind, ReportError::LayoutBroken) << c.expect;
        EXPECT_EQ(err.subject, QString("rpt/x.json"));
        // Just a part of the message is compared, so the wording around it may change without
        // touching the table.
        EXPECT_TRUE(err.detail.contains(QString::fromUtf8(c.expect)))
            << "wanted '" << c.expect << "' in: " << err.detail.toStdString();
    }
}

TEST(ReportLayout, MissingLayoutIsReportedAndShippedOnesAreCopiedOnce)
{
    test::TempWorkdir wd;
    const QString rpt = wd.file("rpt");
    ReportError err;
    // The folder has not been created at this point; a name that is neither there nor shipped ends
    // as LayoutMissing, with the path that was tried in the detail.
    EXPECT_FALSE(loadLayout(rpt, "nosuch", &err));
    EXPECT_EQ(err.kind, ReportError::LayoutMissing);
    EXPECT_EQ(err.subject, QString("nosuch"));
    EXPECT_TRUE(err.detail.endsWith("rpt/nosuch.json"));

    // A name that would leave the report folder is not looked for.
    EXPECT_FALSE(loadLayout(rpt, "../secret", &err));
    EXPECT_EQ(err.kind, ReportError::LayoutMissing);

    // A shipped layout that the folder lacks is copied there on first use ...
    ASSERT_TRUE(loadLayout(rpt, "rpsysmark", &err)) << err.detail.toStdString();
    EXPECT_TRUE(QFile::exists(rpt + "/rpsysmark.json"));
    // ... and the shop's own copy is never replaced.
    installShippedLayouts(rpt);
    // The folder is complete after the install above, so the next install has nothing to copy and
    // returns 0. Broken text shows that the file on disk is the one loaded: a fallback to the
    // shipped layout would parse.
    test::writeFile(rpt + "/rpsysmark.json", "{ broken");
    EXPECT_EQ(installShippedLayouts(rpt), 0);
    EXPECT_FALSE(loadLayout(rpt, "rpsysmark", &err));
    EXPECT_EQ(err.kind, ReportError::LayoutBroken);
    QFile::remove(rpt + "/rpsysmark.json");
    EXPECT_EQ(installShippedLayouts(rpt), 1) << "only the missing layout is copied";
    QFile copy(rpt + "/rpsysmark.json");
    // Files that QFile copies out of Qt resources start out read-only, so write permission has to
    // be given separately. Opening for reading and writing proves that it was.
    EXPECT_TRUE(copy.open(QIODevice::ReadWrite)) << "the copy is writable for the shop";
}
