/*
 * Puts the framework's less common controls together on one form and drives them with real key,
 * mouse and context-menu events. The fixture holds a temporary store, whose work folder also
 * receives the settings and the files the tests write, and a form built by open() in the edit
 * state under test. Each test then acts on one control and reads the result from the control, the
 * form, a view or a file. Report output, form registry, open observer, file chooser and mail
 * program are hooks shared beyond a single test, so whatever a test installs has to be taken out
 * again before the next one runs.
 */
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/classlib_more.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/reportoutput.h"
#include "framework/screenshots.h"
#include "framework/stdforms.h"
#include "framework/stextbox.h"
#include "platform/db/creation.h"
#include "platform/db/session.h"
#include "platform/db/view.h"
#include "support/forms.h"
#include "support/not_yet_available.h"
#include "support/store.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFile>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace memberpos;
using namespace memberpos::framework;
namespace marks = core::marks;
using db::FieldType;

namespace {

// The pointers are plain because every control has the form as its Qt parent: the form deletes
// them, and none may be used once the fixture has reset the form.
class PanelForm : public Stdforms {
public:
    PanelForm() : Stdforms(QStringLiteral("panels"))
    {
        setWindowTitle(QStringLiteral("類別元件"));
        resize(900, 560);
        auto* grid = new QGridLayout(this);
        dbget = new Dbgetkey(this);
        db3 = new Db3getkey(this);
        dbf = new Dbfgetkey(this);
        dbw = new Dbwgetkey(this);
        slider = new Getslider(this);
        choice = new Pchoice_p(this);
        photo = new Getphoto(this);
        tile = new Gobj(this);
        list = new Lbox(this);
        mail = new Msmail(this);
        grid->addWidget(dbget, 0, 0);
        grid->addWidget(db3, 1, 0);
        grid->addWidget(dbf, 2, 0);
        grid->addWidget(dbw, 3, 0);
        grid->addWidget(slider, 4, 0);
        grid->addWidget(choice, 0, 1);
        grid->addWidget(photo, 1, 1, 3, 1);
        grid->addWidget(tile, 0, 2, 2, 1);
        grid->addWidget(list, 2, 2, 2, 1);
        grid->addWidget(mail, 4, 2);
    }
    Dbgetkey* dbget;
    Db3getkey* db3;
    Dbfgetkey* dbf;
    Dbwgetkey* dbw;
    Getslider* slider;
    Pchoice_p* choice;
    Getphoto* photo;
    Gobj* tile;
    Lbox* list;
    Msmail* mail;
};

class ClasslibTest : public ::testing::Test {
protected:
    void SetUp() override { test::resetSettings(work.path()); }
    // Runs even when a failed ASSERT leaves the test body early, so it is the place to drop the
    // open observer: the lending test's observer refers to a local variable of that body. The form
    // goes first, while the store is still there.
    void TearDown() override
    {
        form.reset();
        setOpenObserver({});
    }

    // Sets the state before the form is shown, so the controls first appear in it. Showing waits
    // for activation, since focus and visibility checks mean nothing on an inactive or hidden
    // window. The check is an EXPECT because an ASSERT can't be used in a function that returns a
    // value.
    PanelForm& open(int state)
    {
        form = std::make_unique<PanelForm>();
        form->setPcondflag(state);
        EXPECT_TRUE(test::showAndActivate(*form));
        return *form;
    }

    // A goods table with the borrower fields the lending tiles read, and members.
    db::Connection& lendingStore()
    {
        db::DatabaseDef st;
        st.name = "st";
        st.tables = {{"goods",
                      {{"goodno", FieldType::Char, 20, 0},
                       {"goodname", FieldType::Char, 40, 0},
                       {"ctmno", FieldType::Char, 10, 0},
                       {"btradeno", FieldType::Char, 10, 0},
                       {"bedate", FieldType::Date, 0, 0}},
                      {{"goodn", {{"goodno"}}, true, true}}},
                     {"ctm",
                      {{"ctmno", FieldType::Char, 10, 0}, {"ctmname", FieldType::Char, 50, 0}},
                      {{"ctmn", {{"ctmno"}}, true, true}}}};
        return *store.attach({st}).conn;
    }

    // Order matters: work is a reference into store and so needs it built first, and form comes
    // last so that it is destroyed before the store.
    test::TestStore store;
    test::TempWorkdir& work = store.work;
    std::unique_ptr<PanelForm> form;
};

// The same slider is moved twice. While browsing, its value rises but the text field stays empty;
// after the switch to editing, the next key press writes the new value as text. The field is read
// only after that second key, so nothing is claimed about what the switch alone does.
TEST_F(ClasslibTest, SliderWritesItsValueOnlyWhileTheFormTakesInput)
{
    open(kBrowsing);
    QSlider* s = form->slider->olecontrol1;
    s->setFocus();
    QTest::keyClick(s, Qt::Key_PageUp);
    EXPECT_GT(s->value(), 0);
    EXPECT_EQ(form->slider->getkey1->text(), QString());
    form->setPcondflag(kEditing);
    QTest::keyClick(s, Qt::Key_Right);
    EXPECT_EQ(form->slider->getkey1->text(), QString::number(s->value()));
}

TEST_F(ClasslibTest, OutputChoiceStartsOnScreenAndItsButtonsReachOutputAndForm)
{
    struct Output : ReportOutput {
        int output(const ReportRequest&) override { return 0; }
        // The comma expression counts the call and then returns true, so the setup is reported as
        // successful.
        bool setupPrinter(QWidget*) override { return ++setups, true; }
        int setups = 0;
    } out;
    // Declared after out, so it is destroyed first and the output is uninstalled while the object
    // still exists.
    ScopedReportOutput installed(&out);
    open(kBrowsing);
    EXPECT_EQ(form->choice->device(), 2);
    // button(1) looks up the group's id 1, not a position, and the same number is expected back
    // from device().
    QTest::mouseClick(form->choice->devset->button(1), Qt::LeftButton);
    EXPECT_EQ(form->choice->device(), 1);
    QTest::mouseClick(form->choice->prnsetbtn, Qt::LeftButton);
    EXPECT_EQ(out.setups, 1);
    QTest::mouseClick(form->choice->exitbtn, Qt::LeftButton);
    // The form is only hidden here, not deleted: the fixture still owns it and reads it after the
    // click.
    EXPECT_FALSE(form->isVisible());
}

// The goods label depends only on a goods number being present. The member labels need an item
// that is out and pshow off: free=false, show=false gives both, while free=false, show=true leaves
// just the goods. The form must be open first, because isVisible() is false for any child of a
// hidden form.
TEST_F(ClasslibTest, LendingTileShowsWhatItsStateAllows)
{
    struct Case {
        bool free;
        bool show;
        const char* goodno;
        bool goodsShown, memberShown;
    };
    const Case cases[] = {
        {true, false, "G1", true, false},
        {false, false, "G1", true, true},
        {false, true, "G1", true, false},
        {true, true, "", false, false},
    };
    open(kBrowsing);
    Gobj& t = *form->tile;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.free) + std::to_string(c.show) + c.goodno);
        t.pgstatus = c.free;
        t.pshow = c.show;
        t.pgoodno = QString::fromLatin1(c.goodno);
        t.pctmno = QStringLiteral("C1");
        t.pctmname = QStringLiteral("王小明");
        t.refresh();
        EXPECT_EQ(t.text[0]->isVisible(), c.goodsShown);
        EXPECT_EQ(t.text[2]->isVisible(), c.memberShown);
        EXPECT_EQ(t.text[3]->isVisible(), c.memberShown);
    }
    // Read after the fourth case, in which this label is hidden: the text must be right whether or
    // not it can be seen.
    EXPECT_EQ(t.text[2]->text(), QStringLiteral("C1/王小明"));
}

TEST_F(ClasslibTest, LendingTileLendsAndReturnsThroughTheFormsWhenThereAreAny)
{
    db::Connection& c = lendingStore();
    c.exec("INSERT INTO goods (goodno, goodname, ctmno, btradeno, bedate) "
           "VALUES ('G1', '投影機', 'C1', 'B0001', '2024-06-30')");
    c.exec("INSERT INTO ctm (ctmno, ctmname) VALUES ('C1', '王小明')");
    open(kBrowsing);
    Gobj& t = *form->tile;
    t.pgoodno = QStringLiteral("G1");
    t.pgoodname = QStringLiteral("投影機");
    t.pgstatus = true;
    t.refresh();

    // Without the lending forms a click says so and changes nothing.
    {
        test::NotYetAvailableWatcher missing;
        QTest::mouseClick(t.shape3, Qt::LeftButton);
        EXPECT_EQ(missing.shown, QStringList{QStringLiteral("borrowadd")});
    }
    EXPECT_TRUE(t.pgstatus);

    std::vector<QVariantList> opened;
    QString answer;
    // Both names share one factory that records the arguments, so opened[0] belongs to the first
    // successful click and opened[1] to the second.
    for (const char* name : {"borrowadd", "retboradd"})
        registerForm(QLatin1String(name), [&](QWidget* parent, const QVariantList& args) {
            opened.push_back(args);
            return new Stdforms(QStringLiteral("lend"), parent);
        });
    // The answer is queued with a zero timer, so it is given from the event loop after the
    // observer has returned. It is held by reference, so each click gets the value assigned just
    // before it. Using the form as the timer's context drops the call if the form is gone by then.
    setOpenObserver([&](Stdforms& f) {
        QTimer::singleShot(0, &f, [&f, &answer] {
            f.pkeyvalue = answer;
            f.accept();
        });
    });
    answer = QStringLiteral("F");
    QTest::mouseClick(t.shape3, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].value(0).toString(), QStringLiteral("G1"));
    // Answer "F" turns the tile to lent, and C1, B0001 and the date then come from the goods row,
    // as the tile was never given them.
    EXPECT_FALSE(t.pgstatus);
    EXPECT_EQ(t.pctmno, QStringLiteral("C1"));
    EXPECT_EQ(t.ptradeno, QStringLiteral("B0001"));
    EXPECT_EQ(t.text[2]->text(), QStringLiteral("C1/王小明"));
    EXPECT_EQ(t.pbedate, QStringLiteral("2024-06-30"));

    answer = QStringLiteral("T");
    QTest::mouseClick(t.shape3, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 2u);
    // The bill number read from the row after the first click travels on as the third argument of
    // the second.
    EXPECT_EQ(opened[1].value(2).toString(), QStringLiteral("B0001"));
    EXPECT_TRUE(t.pgstatus);
    EXPECT_TRUE(t.pctmno.isEmpty());
    EXPECT_TRUE(t.ptradeno.isEmpty());
    // The factories refer to locals of this test, so they must be unregistered before it ends.
    unregisterForm(QStringLiteral("borrowadd"));
    unregisterForm(QStringLiteral("retboradd"));
}

// The target field decides what is stored: gphoto receives the file's bytes as base64 text,
// photopath receives the file's path. The bytes need not form a real picture, as they are only
// compared.
TEST_F(ClasslibTest, PhotoPanelTakesAPictureOnlyWhileEditing)
{
    db::DatabaseDef st;
    st.name = "st";
    st.tables = {{"sales",
                  {{"salesno", FieldType::Char, 10, 0},
                   {"gphoto", FieldType::Memo, 0, 0},
                   {"photopath", FieldType::Char, 200, 0}},
                  {{"salesn", {{"salesno"}}, true, true}}}};
    db::ViewDef v;
    v.name = "sales_uv";
    v.baseTable = "sales";
    v.order = {"salesno"};
    v.sendUpdates = true;
    v.keyFields = {"salesno"};
    st.views = {v};
    auto c = store.open();
    db::createDatabase(*c, st);
    c->exec("INSERT INTO sales (salesno) VALUES ('S1')");
    db::View view(*c, "sales_uv");
    view.requery();

    QFile pic(work.file("face.bmp"));
    ASSERT_TRUE(pic.open(QIODevice::WriteOnly));
    pic.write("BM-picture-bytes");
    pic.close();
    // Answers with the prepared file instead of opening a dialog, which would wait for a user. The
    // empty function at the end removes it.
    Getphoto::setFileChooser([&](QWidget*) { return work.file("face.bmp"); });

    open(kBrowsing);
    form->photo->setView(&view);
    form->photo->setFocus();
    EXPECT_FALSE(form->photo->addbtn->isEnabled());
    form->setPcondflag(kEditing);
    form->photo->setFocus();
    ASSERT_TRUE(form->photo->addbtn->isEnabled());
    QTest::mouseClick(form->photo->addbtn, Qt::LeftButton);
    EXPECT_EQ(view.text("gphoto"), QByteArray("BM-picture-bytes").toBase64().toStdString());

    form->photo->pphofield = QStringLiteral("photopath");
    QTest::mouseClick(form->photo->addbtn, Qt::LeftButton);
    EXPECT_EQ(view.text("photopath"), work.file("face.bmp").toStdString());
    Getphoto::setFileChooser({});
}

// The first script prints each argument on a line of its own into args.txt beside itself. A
// subject with blanks and a semicolon found as one whole line therefore arrived as a single
// argument, not split or run by a shell. The address must arrive without its outer blanks. The
// second script exits with 3, and its error output must appear in the Stop box.
TEST_F(ClasslibTest, MailHandsEachPartAsOneArgumentAndReportsTheOutcome)
{
    struct Case {
        const char* script; // body of the stand-in mail program
        bool sent;
    };
    const Case cases[] = {
        {"printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.txt\"\nexit 0\n", true},
        {"echo 'no mail client' >&2\nexit 3\n", false},
    };
    open(kBrowsing);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const QString program = work.file("mailer.sh");
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("#!/bin/sh\n") + c.script);
        // Closing writes the script out and ends write access, without which Linux may refuse to
        // run it as busy.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Msmail::setMailProgram(program);
        form->mail->pmailaddr = QStringLiteral(" shop@example.com ");
        form->mail->pmaisub = QStringLiteral("月報; rm -rf /");
        form->mail->pmailtext = QStringLiteral("第一行\n第二行");
        form->mail->pmailattach = work.file("report.pdf");
        // Created anew in each round, so the count of one box covers this case alone.
        core::ScopedScriptedMessages boxes;
        QTest::mouseClick(form->mail->scmdbtn1, Qt::LeftButton);
        EXPECT_EQ(form->pkeyvalue, c.sent ? QStringLiteral("T") : QStringLiteral("F"));
        ASSERT_EQ(boxes->shown().size(), 1u);
        if (c.sent) {
            EXPECT_EQ(boxes->last().text, QStringLiteral("傳送完成!"));
            QFile args(work.file("args.txt"));
            ASSERT_TRUE(args.open(QIODevice::ReadOnly));
            const QStringList got = QString::fromUtf8(args.readAll()).split(QLatin1Char('\n'));
            EXPECT_TRUE(got.contains(QStringLiteral("月報; rm -rf /")));
            EXPECT_TRUE(got.contains(QStringLiteral("shop@example.com")));
            EXPECT_TRUE(got.contains(work.file("report.pdf")));
        } else {
            EXPECT_EQ(boxes->last().kind, core::MessageKind::Stop);
            EXPECT_EQ(boxes->last().title, QStringLiteral("訊息視窗"));
            EXPECT_TRUE(boxes->last().text.contains(QStringLiteral("no mail client")));
        }
    }
    // The program setting is static, so it must not be left pointing at a script in this test's
    // temporary folder.
    Msmail::setMailProgram(QStringLiteral("xdg-email"));
}

TEST_F(ClasslibTest, ListBoxEditMenuAndScreenshots)
{
    open(kEditing);
    form->list->addItems({QStringLiteral("甲"), QStringLiteral("乙")});
    QStringList captions;
    // Queued before the event is sent, because an open popup menu can hold up sendEvent until it
    // is closed. If no menu appears, captions stays empty and the comparison fails.
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* a : menu->actions())
                captions << a->text();
            menu->close();
        }
    });
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5),
                        form->list->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(form->list->viewport(), &e);
    // The match is exact, down to the inner spacing: two blanks in the first two captions, one in
    // the last two.
    EXPECT_EQ(captions, (QStringList{QStringLiteral("剪  下"), QStringLiteral("複  製"),
                                     QStringLiteral("貼 上"), QStringLiteral("全 選")}));
    takeShots(form.get(), QStringLiteral("classlib"));
}

} // namespace
