// The photo panel's picture editor, opened by the panel's 修改 on a record form over a real
// store on both engines: a picture replaced from a file, turned, removed, or left as it was,
// and what the form's save then stores.
#include "framework/classlib_more.h"
#include "framework/formregistry.h"
#include "framework/photoedit.h"
#include "framework/screenshots.h"
#include "platform/db/creation.h"

#include "toolbar_fixture.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTimer>

#include <functional>

using namespace memberpos;
using namespace memberpos::framework;
using namespace memberpos::test;
using db::FieldType;

namespace {

db::DatabaseDef facesDatabase()
{
    db::DatabaseDef st;
    st.name = "st";
    st.tables = {{"faces",
                  {{"faceno", FieldType::Char, 10, 0},
                   {"gphoto", FieldType::Memo, 0, 0},
                   {"photopath", FieldType::Char, 200, 0}},
                  {{"facen", {{"faceno"}}, true, true}}}};
    return st;
}

// A record form with the toolbar, its key and the photo panel over the current row.
class FaceForm : public Stdforms {
public:
    explicit FaceForm(db::Connection& c) : Stdforms(QStringLiteral("faces"))
    {
        setWindowTitle(QStringLiteral("照片資料維護"));
        resize(800, 480);
        useConnection(c);
        declareViews(QStringLiteral("faces"), QStringLiteral("faceno"));
        faces = &openTableBuffer(session(), "faces");
        auto* v = new QVBoxLayout(this);
        cmd = new Cmdmenu(this);
        v->addWidget(cmd);
        auto* fields = new QFormLayout;
        key = mainKeyField(this, fields, QStringLiteral("編號"));
        v->addLayout(fields);
        photo = new Getphoto(this);
        photo->setView(faces);
        v->addWidget(photo, 1);
        binder().bind(key, QStringLiteral("faceno"));
        binder().show();
    }
    Cmdmenu* cmd;
    QLineEdit* key;
    Getphoto* photo;
    db::View* faces;
};

// A picture 4 wide and 2 high: red at the top left, blue elsewhere.
QImage marked()
{
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    image.setPixelColor(0, 0, Qt::red);
    return image;
}

QByteArray bmp(const QImage& image)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "BMP");
    return bytes;
}

class PhotoeditTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::Postgres)
            MEMBERPOS_REQUIRE_PG();
        store = std::make_unique<TestStore>(GetParam(), "pe");
        store->start({facesDatabase()});
        registerPhotoedit();
        picture = store->work.file(QStringLiteral("face.bmp"));
        QFile f(picture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bmp(marked()));
        f.close();
        Getphoto::setFileChooser([this](QWidget*) { return chosen; });
    }
    void TearDown() override
    {
        Getphoto::setFileChooser({});
        setOpenObserver({});
        unregisterForm(QStringLiteral("photoedit"));
        store.reset();
    }

    // Opens the form on record F1 (holding `stored` in `field`), 修改, the panel's 修改,
    // then `keys` in the editor; 存檔 afterwards. Returns what the store then holds.
    std::string edit(const char* field, const std::string& stored, const std::vector<QString>& keys)
    {
        store->conn->exec(std::string("INSERT INTO faces (faceno, ") + field + ") VALUES ('F1', ?)",
                          {stored});
        FaceForm f(*store->conn);
        f.photo->pphofield = QString::fromLatin1(field);
        EXPECT_TRUE(showAndActivate(f));
        click(f.cmd->editbtn);
        int editors = 0;
        setOpenObserver([&](Stdforms& w) {
            if (!qobject_cast<Photoedit*>(&w))
                return;
            ++editors;
            QTimer::singleShot(0, &w, [&w, keys] {
                for (const QString& k : keys)
                    click(w.findChild<QPushButton*>(k));
                if (w.isVisible())
                    w.reject();
            });
        });
        f.photo->setFocus();
        click(f.photo->editbtn);
        setOpenObserver({});
        EXPECT_EQ(editors, 1);
        click(f.cmd->savebtn);
        EXPECT_EQ(f.pcondflag(), kBrowsing) << "saved";
        const auto held =
            store->column(std::string("SELECT ") + field + " FROM faces WHERE faceno = 'F1'");
        return held.empty() ? std::string("(no row)") : held.front();
    }
    static QImage decoded(const std::string& stored)
    {
        return QImage::fromData(QByteArray::fromBase64(QByteArray::fromStdString(stored)));
    }

    std::unique_ptr<TestStore> store;
    QString picture;
    QString chosen;
    core::ScopedScriptedMessages msgs;
};

// A picture kept in the record itself: each edit reaches the store with the record's save.
TEST_P(PhotoeditTest, PictureInTheRecordReplacedTurnedRemovedOrKept)
{
    const std::string before = bmp(QImage(3, 3, QImage::Format_RGB32)).toBase64().toStdString();
    const std::string marked64 = bmp(marked()).toBase64().toStdString();
    struct Case {
        const char* what;
        std::string stored;
        std::vector<QString> keys;
        // "file": the chosen file's bytes as they are; "turned": the marked picture a
        // quarter turn clockwise; else the field's text.
        std::string expected;
    } cases[] = {
        {"replaced", before, {"replacebtn", "okbtn"}, "file"},
        {"replaced and turned", before, {"replacebtn", "turnbtn", "okbtn"}, "turned"},
        {"stored picture turned", marked64, {"turnbtn", "okbtn"}, "turned"},
        {"four turns change nothing",
         marked64,
         {"turnbtn", "turnbtn", "turnbtn", "turnbtn", "okbtn"},
         marked64},
        {"removed", marked64, {"removebtn", "okbtn"}, ""},
        {"cancelled", before, {"replacebtn", "turnbtn", "cancelbtn"}, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store->conn->exec("DELETE FROM faces");
        chosen = picture;
        const std::string held = edit("gphoto", c.stored, c.keys);
        if (c.expected == "file") {
            EXPECT_EQ(held, marked64);
        } else if (c.expected == "turned") {
            const QImage turned = decoded(held);
            ASSERT_EQ(turned.size(), QSize(2, 4));
            EXPECT_EQ(turned.pixelColor(1, 0), QColor(Qt::red));
            EXPECT_EQ(turned.pixelColor(0, 0), QColor(Qt::blue));
            EXPECT_EQ(turned.pixelColor(1, 3), QColor(Qt::blue));
        } else {
            EXPECT_EQ(held, c.expected);
        }
    }
    EXPECT_TRUE(msgs->empty());
}

// A field that names the picture's file: a replacement is named, a removal empties it, a
// turn is refused (the file is not the record's to rewrite), and a file that is no
// picture changes nothing.
TEST_P(PhotoeditTest, PictureNamedByPathAndFilesThatAreNoPicture)
{
    // The file a record named before: gone since, so it shows no picture.
    const std::string old = store->work.file(QStringLiteral("old.bmp")).toStdString();
    const QString junk = store->work.file(QStringLiteral("junk.bmp"));
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    const std::string marked = picture.toStdString();
    struct Case {
        const char* what;
        std::string stored;
        QString file;
        std::vector<QString> keys;
        std::string expected;
        const char* message; // the start of the one message shown, "" for none
    } cases[] = {
        {"replaced", old, picture, {"replacebtn", "okbtn"}, marked, ""},
        {"turn refused",
         old,
         picture,
         {"replacebtn", "turnbtn", "okbtn"},
         marked,
         "此照片欄位只記錄圖形檔的路徑"},
        {"removed", marked, picture, {"removebtn", "okbtn"}, "", ""},
        {"no picture", old, junk, {"replacebtn", "okbtn"}, old, "圖形檔("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core::ScopedScriptedMessages m;
        store->conn->exec("DELETE FROM faces");
        chosen = c.file;
        EXPECT_EQ(edit("photopath", c.stored, c.keys), c.expected);
        if (*c.message) {
            ASSERT_EQ(m->shown().size(), 1u);
            EXPECT_TRUE(m->last().text.startsWith(QString::fromUtf8(c.message)))
                << m->last().text.toStdString();
        } else {
            EXPECT_TRUE(m->empty());
        }
    }
}

TEST_P(PhotoeditTest, Screenshots)
{
    if (shotsFolder().isEmpty() || GetParam() != db::Engine::Sqlite)
        GTEST_SKIP() << "MEMBERPOS_SHOTS not set";
    QImage face(320, 400, QImage::Format_RGB32);
    face.fill(QColor(200, 220, 240));
    for (int y = 80; y < 240; ++y)
        for (int x = 100; x < 220; ++x)
            face.setPixelColor(x, y, QColor(230, 190, 160));
    store->conn->exec("INSERT INTO faces (faceno, gphoto) VALUES ('F1', ?)",
                      {bmp(face).toBase64().toStdString()});
    FaceForm f(*store->conn);
    ASSERT_TRUE(showAndActivate(f));
    Photoedit editor(&f, {QStringLiteral("gphoto"), QStringLiteral("getphoto1.photokey")});
    takeShots(&editor, QStringLiteral("photoedit"));
}

MEMBERPOS_BOTH_ENGINES(PhotoeditTest);

} // namespace
