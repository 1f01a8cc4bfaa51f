// The picture toolbar and the function bar driving a form's record toolbar and navigator:
// pictures follow their buttons' states, rights hide them, the keyboard writes into the
// last focused input, the teaching page goes to the desktop.
#include "core/msgbox.h"
#include "database/definitions.h"
#include "framework/cmdmenu.h"
#include "framework/desktophelpers.h"
#include "framework/fieldbinder.h"
#include "framework/fpointer.h"
#include "framework/lookupfields.h"
#include "framework/stextbox.h"
#include "input/keyboard.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "support/forms.h"
#include "support/store.h"

#include <QDir>
#include <QImage>
#include <QTimer>
#include <QUrl>

using namespace memberpos;
using namespace memberpos::input;
using namespace memberpos::test;

namespace {

// The shifts as a buffered table, with the two bars over its toolbar and navigator.
class ShiftPictures : public framework::Stdforms {
public:
    framework::Cmdmenu* cmd;
    framework::Fpointer* nav;
    Toolbar1* bar;
    Funbar* fun;
    framework::Fgetkey* key;
    framework::Stextbox* name;
    db::View* shifts;

    explicit ShiftPictures(db::Connection& c) : Stdforms(QStringLiteral("possch"))
    {
        setWindowTitle(QStringLiteral("班別資料維護"));
        useConnection(c);
        declareViews(QStringLiteral("possch"), QStringLiteral("schno"));
        shifts = &framework::openTableBuffer(session(), "possch");
        cmd = new framework::Cmdmenu(this);
        nav = new framework::Fpointer(this);
        bar = new Toolbar1(cmd, nav, this);
        fun = new Funbar(cmd, this);
        key = new framework::Fgetkey(this);
        key->setObjectName(QStringLiteral("fgetkey1"));
        key->setPshowform(QString());
        key->setPmainkey(true);
        name = new framework::Stextbox(this);
        name->setObjectName(QStringLiteral("schname"));
        binder().bind(key, QStringLiteral("schno"));
        binder().bind(name, QStringLiteral("schname"));
        // The pictures stand in for the toolbars, which sit outside the window.
        cmd->setGeometry(0, -200, cmd->sizeHint().width(), cmd->sizeHint().height());
        nav->setGeometry(0, -100, nav->sizeHint().width(), nav->sizeHint().height());
        bar->setGeometry(8, 8, bar->sizeHint().width(), bar->sizeHint().height());
        key->setGeometry(8, 70, 300, 34);
        name->setGeometry(8, 110, 300, 34);
        fun->setGeometry(8, 160, fun->sizeHint().width(), fun->sizeHint().height());
        resize(1024, 240);
        binder().show();
    }
};

class TouchBars : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = std::make_unique<TestStore>();
        store->start({database::stDatabase()});
        core::globals()._xtouchmode = QStringLiteral("!");
        for (const char* no : {"000001", "000002", "000003"})
            store->conn->exec(
                "INSERT INTO possch (schno, schname, scbdate, scedate) VALUES (?, ?, '', '')",
                {std::string(no), std::string("班") + no});
    }
    // Every picture and its greyed twin in the pictures folder.
    void writePictures()
    {
        const QDir jpg(store->work.path() + QStringLiteral("/jpg"));
        QDir().mkpath(jpg.path());
        QImage img(20, 20, QImage::Format_RGB32);
        img.fill(Qt::blue);
        for (const char* n : {"topbtn", "prevbtn", "nextbtn", "endbtn", "newbtn", "seabtn",
                              "editbtn", "delbtn", "savebtn", "undobtn"}) {
            ASSERT_TRUE(img.save(jpg.filePath(QString::fromLatin1(n) + ".jpg"), "JPG"));
            ASSERT_TRUE(img.save(jpg.filePath(QString::fromLatin1(n) + "f.jpg"), "JPG"));
        }
    }
    std::unique_ptr<TestStore> store;
    core::ScopedScriptedMessages msgs;
};

bool actsAs(const PictureBar& bar, PictureButton* b, bool on)
{
    return bar.acts(b) == on && b->isEnabled() == on &&
           b->shownPicture() == (on ? b->objectName() + ".jpg"
                                    : PictureBar::greyedPicture(b->objectName() + ".jpg"));
}

} // namespace

TEST(PictureBarNames, GreyedPictureHasAnFBeforeTheExtension)
{
    EXPECT_EQ(PictureBar::greyedPicture("topbtn.jpg"), QStringLiteral("topbtnf.jpg"));
    EXPECT_EQ(PictureBar::greyedPicture("a.b.jpg"), QStringLiteral("a.bf.jpg"));
}

// The pictures follow the toolbar and navigator through browsing, adding and back: each
// acts only where its button acts and shows its greyed picture meanwhile.
TEST_F(TouchBars, PicturesFollowTheButtonsTheyDrive)
{
    writePictures();
    ShiftPictures f(*store->conn);
    f.start();
    ASSERT_TRUE(showAndActivate(f));
    Toolbar1& b = *f.bar;
    EXPECT_FALSE(b.topbtn->icon().isNull()) << "drawn from jpg/";

    // browsing at the first row
    click(b.topbtn);
    EXPECT_TRUE(actsAs(b, b.topbtn, false));
    EXPECT_TRUE(actsAs(b, b.prevbtn, false));
    EXPECT_TRUE(actsAs(b, b.nextbtn, true));
    EXPECT_TRUE(actsAs(b, b.newbtn, true));
    EXPECT_TRUE(actsAs(b, b.savebtn, false));
    EXPECT_FALSE(f.fun->acts(f.fun->keybtn));
    EXPECT_TRUE(f.fun->acts(f.fun->closebtn));

    click(b.endbtn);
    EXPECT_EQ(f.shifts->position(), 2);
    EXPECT_EQ(f.key->text(), QStringLiteral("000003"));
    EXPECT_TRUE(actsAs(b, b.nextbtn, false));
    EXPECT_TRUE(actsAs(b, b.topbtn, true));
    click(b.prevbtn);
    EXPECT_EQ(f.shifts->position(), 1);

    click(b.newbtn);
    ASSERT_EQ(f.pcondflag(), framework::kAdding);
    for (PictureButton* p :
         {b.topbtn, b.prevbtn, b.nextbtn, b.endbtn, b.newbtn, b.seabtn, b.editbtn, b.delbtn})
        EXPECT_TRUE(actsAs(b, p, false)) << p->objectName().toStdString();
    EXPECT_TRUE(actsAs(b, b.savebtn, true));
    EXPECT_TRUE(actsAs(b, b.undobtn, true));
    EXPECT_TRUE(f.fun->acts(f.fun->keybtn));
    EXPECT_FALSE(f.fun->acts(f.fun->closebtn));
    EXPECT_TRUE(f.fun->acts(f.fun->adjbtn)) << "adjust in any state";

    // a greyed picture does nothing
    click(b.topbtn);
    EXPECT_EQ(f.pcondflag(), framework::kAdding);

    click(b.undobtn);
    EXPECT_EQ(f.pcondflag(), framework::kBrowsing);
    EXPECT_TRUE(actsAs(b, b.newbtn, true));
    EXPECT_TRUE(actsAs(b, b.savebtn, false));
    EXPECT_EQ(store->column("SELECT count(*) FROM possch"), std::vector<std::string>{"3"});
}

// Without the pictures folder each picture shows its caption.
TEST_F(TouchBars, CaptionWhenThePictureIsMissing)
{
    ShiftPictures f(*store->conn);
    f.start();
    EXPECT_TRUE(f.bar->newbtn->icon().isNull());
    EXPECT_EQ(f.bar->newbtn->text(), QStringLiteral("新增"));
    EXPECT_EQ(f.fun->keybtn->text(), QStringLiteral("鍵盤"));
}

// A '0' at positions 2 to 7 of the rights hides new, query, edit, delete, print, adjust.
TEST_F(TouchBars, RightsPositionsHideTheirPictures)
{
    struct Case {
        int pos;
        const char* picture;
    };
    for (const Case c : {Case{2, "newbtn"}, Case{3, "seabtn"}, Case{4, "editbtn"},
                         Case{5, "delbtn"}, Case{6, "prnbtn"}, Case{7, "adjbtn"}}) {
        ShiftPictures f(*store->conn);
        f.start();
        QString rights(10, QLatin1Char('1'));
        rights[c.pos - 1] = QLatin1Char('0');
        f.pUserright = rights;
        ASSERT_TRUE(showAndActivate(f));
        for (PictureButton* p : f.findChildren<PictureButton*>()) {
            const bool hidden = p->objectName() == QLatin1String(c.picture);
            EXPECT_EQ(p->isHidden(), hidden) << c.pos << " " << p->objectName().toStdString();
            if (hidden) {
                EXPECT_FALSE(f.bar->acts(p) || f.fun->acts(p));
            }
        }
    }
}

// The keyboard writes a confirmed entry into the input that last had the focus, and a
// keyboard closed without confirming leaves it as it was.
TEST_F(TouchBars, KeyboardWritesIntoTheLastFocusedInput)
{
    ShiftPictures f(*store->conn);
    f.start();
    ASSERT_TRUE(showAndActivate(f));
    click(f.bar->newbtn);
    typeInto(f.name, QStringLiteral("早班"));
    ASSERT_EQ(f.fun->pobjname(), f.name);

    const auto answer = [](bool confirm, const QString& typed) {
        QTimer::singleShot(0, [confirm, typed] {
            auto* kb = qobject_cast<Kvkeyboard*>(QApplication::activeModalWidget());
            if (!kb)
                return;
            typeInto(kb->editBox(), typed);
            kb->key(confirm ? 42 : 2)->click();
        });
    };
    answer(false, QStringLiteral("XYZ"));
    click(f.fun->keybtn);
    EXPECT_EQ(f.name->text(), QStringLiteral("早班"));
    answer(true, QStringLiteral("NIGHT"));
    click(f.fun->keybtn);
    EXPECT_EQ(f.name->text(), QStringLiteral("NIGHT"));
}

// The teaching page swf/<form>.htm of the working folder goes to the desktop.
TEST_F(TouchBars, TeachingPageOfTheForm)
{
    QList<QUrl> opened;
    const auto before = framework::setDesktopOpener([&opened](const QUrl& u) {
        opened.append(u);
        return true;
    });
    ShiftPictures f(*store->conn);
    f.start();
    ASSERT_TRUE(showAndActivate(f));
    click(f.fun->teachbtn);
    framework::setDesktopOpener(before);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().toLocalFile(),
              QDir(store->work.path()).filePath(QStringLiteral("swf/possch.htm")));
}
