// The member barcode export driven through its dialog on both engines, into a real folder
// of the test: the file names by what 3/99 exports, each picture a JPEG that a scanner
// reads back as its code, two members with one card, codes left out, and the folders
// that stop the run.
#include "framework/rangefields.h"
#include "framework/screenshots.h"
#include "input/touchwidgets.h"
#include "members/ctmexcode.h"
#include "members/messages.h"
#include "members/settings_positions.h"
#include "support/card_fixture.h"

#include <QDir>
#include <QImageReader>
#include <QLineEdit>
#include <QProcess>

using namespace memberpos;
using namespace memberpos::test;
using members::Ctmexcode;

namespace {

class CtmExcode : public CardFixture {
public:
    void SetUp() override
    {
        CardFixture::SetUp();
        if (IsSkipped())
            return;
        folder = store->work.file(QStringLiteral("codes"));
        // The setting holds 50 characters: the folders set are relative to the working
        // folder, so they fit wherever it is.
        setting = QStringLiteral("codes");
        QDir().mkpath(folder);
    }
    void TearDown() override
    {
        framework::unregisterForm(QStringLiteral("ctmexcode"));
        CardFixture::TearDown();
    }
    // The folder setting as the settings form saves it: blank-filled to 50.
    void setFolder(const QString& f)
    {
        ASSERT_LE(f.size(), 50);
        core::setMark(core::marks::ctm_barcode_export_path, f.leftJustified(50, u' '));
    }
    void member(const std::string& ctmno, const std::string& vipno)
    {
        addMember(ctmno, "會員" + ctmno);
        store->conn->exec("UPDATE ctm SET vipno = ? WHERE ctmno = ?", {vipno, ctmno});
    }
    // Opens the dialog, types the range (an empty bound keeps its start value) and OKs.
    std::unique_ptr<Ctmexcode> run(const QString& from = {}, const QString& to = {})
    {
        auto f = std::make_unique<Ctmexcode>(nullptr, QVariantList{});
        EXPECT_TRUE(showAndActivate(*f));
        if (!from.isEmpty())
            typeInto(f->range->beginField(), from);
        if (!to.isEmpty())
            typeInto(f->range->endField(), to);
        click(f->okImage);
        return f;
    }
    QStringList files() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }
    // What a scanner reads in the picture.
    static QString decoded(const QString& file)
    {
        QProcess p;
        p.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), file});
        if (!p.waitForFinished(30000))
            return QStringLiteral("(no answer)");
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    QString folder;
    QString setting;
};

// The pictures are named after the code 3/99 picks; each is a real JPEG whose bars read
// back as the code. A member without a card number is left out when cards are exported.
TEST_P(CtmExcode, FilesNamedAfterTheirCodes)
{
    struct Case {
        const char* by;
        QStringList files;
    };
    const Case cases[] = {{"0", {"A001.jpg", "A002.jpg", "B-7_x.jpg"}},
                          {"1", {"C77.jpg", "C78.jpg"}}};
    member("A001", "C77");
    member("A002", "");
    member("B-7_x", "C78");
    for (const Case& c : cases) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        setFolder(setting);
        core::setMark(core::marks::ctm_barcode_export_by, QString::fromLatin1(c.by));
        auto f = run();
        EXPECT_EQ(msgs->last().text, boxText(members::msg::excodeDone));
        EXPECT_FALSE(f->isVisible());
        ASSERT_EQ(files(), c.files) << c.by;
        for (const QString& name : c.files) {
            const QString file = QDir(folder).filePath(name);
            QImageReader reader(file);
            EXPECT_EQ(reader.format(), QByteArray("jpeg")) << name.toStdString();
            EXPECT_GT(reader.size().width(), reader.size().height());
            EXPECT_EQ(decoded(file), name.chopped(4));
        }
    }
}

// The range bounds, and a folder set with or without its final separator; two members
// with one card give one picture; exporting again replaces the pictures.
TEST_P(CtmExcode, RangeFolderAndSharedCards)
{
    core::setMark(core::marks::ctm_barcode_export_by, QStringLiteral("1"));
    member("M1", "SAME");
    member("M2", "SAME");
    member("M3", "OTHER");
    member("M4", "LAST");
    struct Case {
        QString folder;
        QString from, to;
        QStringList files;
    };
    const Case cases[] = {
        {setting, "M1", "M3", {"OTHER.jpg", "SAME.jpg"}},
        {setting + "/", "M2", "M2", {"SAME.jpg"}},
        {setting, "M4", "M1", {}},
        {"./" + setting, "M4", "M4", {"LAST.jpg"}},
    };
    for (const Case& c : cases) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        setFolder(c.folder);
        run(c.from, c.to);
        EXPECT_EQ(msgs->last().text, boxText(members::msg::excodeDone));
        EXPECT_EQ(files(), c.files) << c.folder.toStdString() << " " << c.from.toStdString();
    }
    const QString same = QDir(folder).filePath("SAME.jpg");
    QFile(same).open(QIODevice::WriteOnly | QIODevice::Truncate);
    run("M2", "M2");
    EXPECT_EQ(decoded(same), QStringLiteral("SAME"));
}

// A code with characters a file name should not carry is left out and named; a folder
// never set, a missing folder and a file that cannot be written stop with their message.
TEST_P(CtmExcode, CodesLeftOutAndFoldersRefused)
{
    core::setMark(core::marks::ctm_barcode_export_by, QStringLiteral("1"));
    member("M1", "../x");
    member("M2", "卡一");
    member("M3", "OK1");
    setFolder(setting);
    run();
    EXPECT_EQ(msgs->last().text,
              boxText(members::msg::excodeSkipped).arg(QStringLiteral("../x、卡一")));
    EXPECT_EQ(files(), QStringList{"OK1.jpg"});
    EXPECT_EQ(QDir(store->work.path()).entryList({"*.jpg"}), QStringList{});

    struct Case {
        QString folder;
        QString message;
    };
    const QString missing = QStringLiteral("none");
    QDir().mkpath(store->work.file("locked/OK1.jpg")); // a folder where the picture goes
    const Case cases[] = {
        {QString(50, u'0'), boxText(members::msg::excodeNoFolder).arg(QString(50, u'0'))},
        {missing, boxText(members::msg::excodeNoFolder).arg(missing)},
        {QStringLiteral("locked"),
         boxText(members::msg::excodeWriteFailed).arg(store->work.file("locked/OK1.jpg"))},
    };
    for (const Case& c : cases) {
        core::setMark(core::marks::ctm_barcode_export_path, c.folder.leftJustified(50, u' '));
        auto f = run(QStringLiteral("M3"), QStringLiteral("M3"));
        EXPECT_EQ(msgs->last().text, c.message);
        EXPECT_TRUE(f->isVisible());
        framework::takeShots(f.get(), QStringLiteral("ctmexcode"));
    }
}

MEMBERPOS_BOTH_ENGINES(CtmExcode);

} // namespace
