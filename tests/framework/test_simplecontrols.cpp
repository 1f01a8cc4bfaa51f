/*
 * Builds one member maintenance form out of the simple controls and checks each control's
 * behaviour on it, or on a loose control where defaults matter. The fixture prepares a temporary
 * work folder and the settings first, then the form, and shows it before each test. Most tests set
 * the form's condition flag and then send clicks or keys, since that flag decides whether a
 * control accepts input. Dialogs block the code that opens them, so their handling is queued
 * beforehand or done from a signal. The interface language is shared state and is set back after
 * each test.
 */
#include "core/globals.h"
#include "core/settings_catalogue.h"
#include "framework/remarkbox.h"
#include "framework/screenshots.h"
#include "framework/sidepanels.h"
#include "framework/simplecontrols.h"
#include "framework/stdforms.h"
#include "framework/stextbox.h"
#include "input_fixture.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImage>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace memberpos;
using namespace memberpos::framework;
namespace marks = core::marks;

namespace {

// The member maintenance screen of the sample: a record toolbar, a page frame with the
// member's fields and remark, the photo field, the help panel and a detail grid.
class MemberForm : public Stdforms {
public:
    // Takes the form itself as parent and is built before the constructor body runs, so the
    // toolbar already exists when the layout places it. Its save and undo counters are what the
    // function key test reads.
    test::SaveUndoBar bar{this};
    Stdpage* pages;
    Getkey* ctmno;
    Getkey* ctmname;
    Stextbox* tel;
    Opkey* sex;
    Chkbox* stopped;
    Combo* level;
    Spin* visits;
    Textget* remark;
    Getimage* photo;
    Fhelp* help;
    QTableWidget* grid;

    MemberForm() : Stdforms(QStringLiteral("membersample"))
    {
        setWindowTitle(QStringLiteral("會員資料維護"));
        resize(900, 600);
        auto* top = new QGridLayout(this);
        top->addWidget(bar.bar, 0, 0, 1, 2, Qt::AlignLeft);

        pages = new Stdpage(this);
        pages->setTabText(0, QStringLiteral("基本資料"));
        pages->setTabText(1, QStringLiteral("備註"));
        auto* p1 = new QGridLayout(pages->widget(0));
        ctmno = new Getkey(pages->widget(0));
        ctmno->setObjectName("getkey1");
        ctmno->setCaption(QStringLiteral("會員代號"));
        ctmname = new Getkey(pages->widget(0));
        ctmname->setObjectName("getkey2");
        ctmname->setCaption(QStringLiteral("會員姓名"));
        ctmname->setPenablephrase(true);
        auto* telLabel = new Slabel(QStringLiteral("電話"), pages->widget(0));
        tel = new Stextbox(pages->widget(0));
        tel->setObjectName("stextbox1");
        sex = new Opkey(pages->widget(0));
        sex->setObjectName("opkey1");
        sex->button(1)->setText(QStringLiteral("男"));
        sex->button(2)->setText(QStringLiteral("女"));
        sex->setHorizontal(true);
        stopped = new Chkbox(QStringLiteral("停用"), pages->widget(0));
        stopped->setObjectName("chkbox1");
        auto* levelLabel = new Slabel(QStringLiteral("等級"), pages->widget(0));
        level = new Combo(pages->widget(0));
        level->setObjectName("combo1");
        level->addItems({QStringLiteral("一般"), QStringLiteral("銀卡"), QStringLiteral("金卡")});
        auto* visitsLabel = new Slabel(QStringLiteral("來店次數"), pages->widget(0));
        visits = new Spin(pages->widget(0));
        visits->setObjectName("spin1");
        p1->addWidget(ctmno, 0, 0, 1, 2);
        p1->addWidget(ctmname, 1, 0, 1, 2);
        p1->addWidget(telLabel, 2, 0);
        p1->addWidget(tel, 2, 1);
        p1->addWidget(sex, 3, 0, 1, 2, Qt::AlignLeft);
        p1->addWidget(stopped, 4, 0, 1, 2);
        p1->addWidget(levelLabel, 5, 0);
        p1->addWidget(level, 5, 1);
        p1->addWidget(visitsLabel, 6, 0);
        p1->addWidget(visits, 6, 1);
        p1->setRowStretch(7, 1);
        auto* p2 = new QGridLayout(pages->widget(1));
        remark = new Textget(pages->widget(1));
        remark->setObjectName("textget1");
        p2->addWidget(remark, 0, 0);
        top->addWidget(pages, 1, 0);

        photo = new Getimage(this);
        photo->setObjectName("getimage1");
        top->addWidget(photo, 1, 1);

        // The grid sits in a named container because the F6 target is the path
        // Form1.xbrowse1.grid1. Renaming either widget breaks that path, and F6 would then no
        // longer reach the grid.
        auto* xbrowse = new QWidget(this);
        xbrowse->setObjectName("xbrowse1");
        auto* xl = new QGridLayout(xbrowse);
        xl->setContentsMargins(0, 0, 0, 0);
        grid = new QTableWidget(3, 3, xbrowse);
        grid->setObjectName("grid1");
        grid->setHorizontalHeaderLabels(
            {QStringLiteral("日期"), QStringLiteral("點數"), QStringLiteral("摘要")});
        xl->addWidget(grid);
        top->addWidget(xbrowse, 2, 0);
        help = new Fhelp(this);
        help->setObjectName("fhelp1");
        top->addWidget(help, 2, 1, Qt::AlignBottom);
        top->setColumnStretch(0, 3);
        top->setColumnStretch(1, 2);
        top->setRowStretch(1, 3);
        top->setRowStretch(2, 1);
        // Targets of the function keys in order: the second entry, index 1, is where F6 goes.
        // Entries left empty make their key do nothing.
        pfocus = {QStringLiteral("Form1.getkey1"),
                  QStringLiteral("Form1.xbrowse1.grid1"),
                  {},
                  {},
                  {},
                  {},
                  {},
                  {}};
        // Called last, when the controls, their object names and the focus targets are all in
        // place.
        start();
    }
};

// Guards against a dialog that a test failed to close: after three seconds it records a failure
// and closes the dialog, so the run goes on. The dialog is the timer's context, so one that is
// closed and destroyed in time never triggers it.
void closeLater(QWidget* dialog)
{
    QTimer::singleShot(3000, dialog, [dialog] {
        ADD_FAILURE() << "dialog left open";
        dialog->close();
    });
}

class SimpleControlsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(test::showActive(form)); }
    void TearDown() override { test::setEnglish(false); }

    test::TempWorkdir work;
    // Members are initialised in the order of their declaration, and this one exists only to run
    // code between the work folder and the form. The settings need the folder's path, and the form
    // must find the settings ready when it is built, so these three lines must keep their order.
    bool fresh = [this] {
        test::freshInputSettings(work.path());
        // The colour is packed with red in the lowest byte, then green, then blue, which gives the
        // QColor(200, 220, 240) that the page test expects.
        core::globals()._xformrgb = 200 + 256 * 220 + 65536 * 240;
        return true;
    }();
    MemberForm form;
};

} // namespace

TEST_F(SimpleControlsTest, ValuesChangeOnlyWhileAddingOrEditing)
{
    struct Target {
        const char* name;
        QWidget* widget;
    };
    const Target targets[] = {{"check box", form.stopped},
                              {"option", form.sex->button(2)},
                              {"combo", form.level},
                              {"spinner", form.visits}};
    // Goes through the four states so that open and closed ones alternate. A control that kept the
    // openness of the previous state would fail at the next one.
    for (int state : {kAdding, kBrowsing, kEditing, kDeleting}) {
        const bool open = state == kAdding || state == kEditing;
        form.setPcondflag(state);
        // Every round starts from the same values, set from code, which works in closed states
        // too. Only the clicks and keys that follow are subject to the state.
        form.stopped->setChecked(false);
        form.sex->setValue(1);
        form.level->setCurrentIndex(0);
        form.visits->setValue(3);

        for (const Target& t : targets) {
            // Parks the focus on a neutral field before each click, so that finding it on the
            // target afterwards proves that this click moved it.
            form.tel->setFocus();
            // Where a user clicks: on the box or the caption, not the empty cell beside it.
            QTest::mouseClick(t.widget, Qt::LeftButton, {}, QPoint(8, t.widget->height() / 2));
            if (t.widget == form.level) {
                EXPECT_EQ(form.level->view()->isVisible(), open) << state;
                // The list must be closed again before the next control is clicked, since an open
                // popup would take that click itself. Closing it without a choice also leaves the
                // index at 0 for the key check below.
                form.level->hidePopup();
            }
            QWidget* focus = QApplication::focusWidget();
            // Compound controls may pass the focus to an inner widget, so a focused descendant
            // counts as well as the control itself.
            EXPECT_EQ(focus == t.widget || t.widget->isAncestorOf(focus), open)
                << t.name << ", state " << state;
        }
        EXPECT_EQ(form.stopped->isChecked(), open) << state;
        EXPECT_EQ(form.sex->value(), open ? 2 : 1) << state;

        // Keys reach a closed control only by other means than the focus: they change
        // nothing either.
        form.stopped->setChecked(false);
        QTest::keyClick(form.stopped, Qt::Key_Space);
        EXPECT_EQ(form.stopped->isChecked(), open) << state;
        form.sex->setValue(1);
        QTest::keyClick(form.sex->button(2), Qt::Key_Space);
        EXPECT_EQ(form.sex->value(), open ? 2 : 1) << state;
        QTest::keyClick(form.level, Qt::Key_Down);
        EXPECT_EQ(form.level->currentIndex(), open ? 1 : 0) << state;
        QTest::keyClick(form.visits, Qt::Key_Up);
        // The clicks on the spinner landed near its left edge and did not step it, so the value is
        // still 3 here and one Up gives 4 when open.
        EXPECT_EQ(form.visits->value(), open ? 4 : 3) << state;
    }
}

// The flag stays set after the list has closed again, while a click refused in the browsing state
// does not set it. It must be readable both as a member and by its property name.
TEST_F(SimpleControlsTest, ComboRemembersThatItDroppedDown)
{
    EXPECT_FALSE(form.level->pdropdown);
    form.setPcondflag(kBrowsing);
    QTest::mouseClick(form.level, Qt::LeftButton);
    EXPECT_FALSE(form.level->pdropdown);
    form.setPcondflag(kEditing);
    QTest::mouseClick(form.level, Qt::LeftButton);
    form.level->hidePopup();
    EXPECT_TRUE(form.level->pdropdown);
    EXPECT_TRUE(form.level->property("pdropdown").toBool());
}

TEST_F(SimpleControlsTest, FunctionKeysOfTheControls)
{
    form.setPcondflag(kEditing);
    // An option added at run time reports no function key handling of its own, as the defaults
    // test shows, yet F3, F4 and F6 have to work from it like from the two built-in buttons.
    QWidget* added = form.sex->addOption(QStringLiteral("其他"));
    const QList<QWidget*> controls{form.stopped,        form.level,          form.visits,
                                   form.sex->button(1), form.sex->button(2), added};
    for (QWidget* c : controls) {
        const std::string name = c->objectName().toStdString();
        // Counters restart for each control, so a 1 below means exactly one save and one undo from
        // that control.
        form.bar.saves = form.bar.undos = 0;
        c->setFocus();
        QTest::keyClick(c, Qt::Key_F3);
        QTest::keyClick(c, Qt::Key_F4);
        EXPECT_EQ(form.bar.saves, 1) << name;
        EXPECT_EQ(form.bar.undos, 1) << name;
        QTest::keyClick(c, Qt::Key_F6);
        EXPECT_TRUE(form.grid->hasFocus()) << name;

        // An empty F6 target and a toolbar path that names nothing: nothing happens.
        form.pfocus[1].clear();
        form.pcmdmenu = QStringLiteral("Form1.nosuchbar");
        c->setFocus();
        QTest::keyClick(c, Qt::Key_F6);
        QTest::keyClick(c, Qt::Key_F3);
        EXPECT_TRUE(c->hasFocus()) << name;
        EXPECT_EQ(form.bar.saves, 1) << name;
        // Both paths are put back because the next control in the loop starts by expecting them to
        // work.
        form.pfocus[1] = QStringLiteral("Form1.xbrowse1.grid1");
        form.pcmdmenu = QStringLiteral("Form1.cmdmenu1");
    }
}

TEST_F(SimpleControlsTest, OptionGroupDefaultsAndAddedButtons)
{
    Opkey group;
    EXPECT_EQ(group.buttonCount(), 2);
    EXPECT_EQ(group.button(1)->text(), "Option1");
    EXPECT_EQ(group.button(2)->text(), "Option2");
    EXPECT_EQ(group.value(), 1);
    OptionButton* third = group.addOption("Option3");
    EXPECT_EQ(third->objectName(), "Option3");
    EXPECT_TRUE(group.button(1)->handlesFunctionKeys());
    EXPECT_FALSE(third->handlesFunctionKeys());
    group.setValue(3);
    EXPECT_EQ(group.value(), 3);
    // Buttons are numbered from 1. With three buttons there is no ninth, so none stays selected
    // and the group reports 0.
    group.setValue(9);
    EXPECT_EQ(group.value(), 0);
    EXPECT_EQ(Chkbox().text(), QStringLiteral("說明"));
    EXPECT_EQ(Slabel().text(), QStringLiteral("欄位說明"));
    EXPECT_EQ(Scmdbtn().text(), "Command1");
}

TEST_F(SimpleControlsTest, EveryPageInTheFormColourAndFirstTwoRefreshed)
{
    Stdpage frame;
    // The frame comes with two pages, so the four added here make six. The added ones must take
    // the form colour just like the first two.
    for (int i = 3; i <= 6; ++i)
        frame.addPage(QStringLiteral("Page%1").arg(i));
    ASSERT_EQ(frame.count(), 6);
    for (int i = 0; i < frame.count(); ++i) {
        EXPECT_EQ(frame.widget(i)->palette().color(QPalette::Window), QColor(200, 220, 240)) << i;
        EXPECT_TRUE(frame.widget(i)->autoFillBackground()) << i;
    }
    QSignalSpy refreshed(&frame, &Stdpage::pageRefreshed);
    // Starts away from page 0, which is current at first, so each step is a real change. Five
    // changes give only two signals, for indexes 1 and 0; the pages at 2, 5 and 3 are shown
    // without a refresh.
    for (int i : {1, 2, 5, 0, 3})
        frame.setCurrentIndex(i);
    ASSERT_EQ(refreshed.size(), 2);
    EXPECT_EQ(refreshed.at(0).at(0).toInt(), 1);
    EXPECT_EQ(refreshed.at(1).at(0).toInt(), 0);
}

TEST_F(SimpleControlsTest, CalculatorStartsWithoutWaiting)
{
    // A stand-in calculator on the search path that marks its start and ends later.
    const QString bin = work.file("bin");
    QDir().mkpath(bin);
    const QString started = work.file("started");
    const QString ended = work.file("ended");
    QFile script(bin + "/xcalc");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\nexec >/dev/null 2>&1\nPATH=/usr/bin:/bin\ntouch "
                                "'%1'\nsleep 2\ntouch '%2' 2>/dev/null\n")
                     .arg(started, ended)
                     .toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // Replaces the search path completely, so that a calculator installed on the machine cannot be
    // started instead. The old value is put back at the end for the tests that follow.
    qputenv("PATH", bin.toUtf8());

    for (QWidget* trigger :
         {static_cast<QWidget*>(form.help->cacul()), static_cast<QWidget*>(form.help->image(1))}) {
        // The start marker is removed so that the second trigger has to produce it anew. The end
        // marker is not, so the second round relies on the first script still sleeping.
        QFile::remove(started);
        QTest::mouseClick(trigger, Qt::LeftButton);
        EXPECT_FALSE(QFileInfo::exists(ended));
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(started); }, 5000));
    }
    QFile::remove(bin + "/xcalc");
    EXPECT_FALSE(form.help->startCalculator());
    qputenv("PATH", path);
}

TEST_F(SimpleControlsTest, CalendarWindowAndHelpTopic)
{
    struct Seen {
        QString title;
        QSize size;
        Qt::WindowFlags flags;
        bool calendar = false;
    };
    std::vector<Seen> seen;
    // The signal arrives while the calendar is open, so its properties are copied here for
    // checking after it has gone. The queued reject closes it once its event loop runs, which lets
    // the click that opened it return.
    QObject::connect(form.help, &Fhelp::calendarShown, &form, [&seen](QDialog* w) {
        seen.push_back({w->windowTitle(), w->size(), w->windowFlags(),
                        w->findChild<QCalendarWidget*>() != nullptr});
        closeLater(w);
        QTimer::singleShot(0, w, &QDialog::reject);
    });
    QTest::mouseClick(form.help->cale(), Qt::LeftButton);
    // Switching between the two clicks shows that the title is chosen when the window opens. The
    // label and the picture must lead to the same calendar.
    test::setEnglish(true);
    QTest::mouseClick(form.help->image(2), Qt::LeftButton);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].title, QStringLiteral("萬年曆"));
    EXPECT_EQ(seen[1].title, "Calendar");
    EXPECT_EQ(seen[0].size, QSize(300, 192));
    EXPECT_TRUE(seen[0].flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(seen[0].flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(seen[0].calendar);

    QStringList topics;
    Fhelp::setTopicViewer([&topics](const QString& t) { topics << t; });
    QTest::mouseClick(form.help->kvhelp(), Qt::LeftButton); // no topic: nothing
    // The trailing blank has to be trimmed before the viewer gets the topic. The first click had
    // no topic and added nothing, so the two clicks after this line give exactly two entries.
    form.help->ptopic = QStringLiteral("會員資料 ");
    QTest::mouseClick(form.help->kvhelp(), Qt::LeftButton);
    QTest::mouseClick(form.help->image(3), Qt::LeftButton);
    // The viewer is shared by all help panels and refers to the local list, so it is removed
    // before that list goes out of scope.
    Fhelp::setTopicViewer({});
    EXPECT_EQ(topics, (QStringList{QStringLiteral("會員資料"), QStringLiteral("會員資料")}));
}

TEST_F(SimpleControlsTest, PictureFieldPreviewAndPicker)
{
    const QString jpg = work.file("photo.jpg");
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    ASSERT_TRUE(img.save(jpg, "JPG"));
    Getimage* photo = form.photo;
    EXPECT_EQ(photo->getkey1()->caption(), QStringLiteral("照片檔名"));
    EXPECT_EQ(photo->getkey1()->text(), QString(40, ' '));
    EXPECT_FALSE(photo->image1()->hasPicture());

    // A stored path is shown at the next refresh; a missing file shows nothing.
    photo->getkey1()->setText("photo.jpg  ");
    photo->refresh();
    EXPECT_TRUE(photo->image1()->hasPicture());
    photo->getkey1()->setText(work.file("gone.jpg"));
    photo->refresh();
    EXPECT_FALSE(photo->image1()->hasPicture());

    // While browsing the picker refuses.
    form.setPcondflag(kBrowsing);
    EXPECT_EQ(photo->scmdbtn1()->focusPolicy(), Qt::NoFocus);
    // Both the button and a direct call are tried, so the refusal has to hold in choosePicture
    // itself and not only in the button. A dialog opening here would block the test.
    QTest::mouseClick(photo->scmdbtn1(), Qt::LeftButton);
    photo->choosePicture();
    EXPECT_EQ(photo->getkey1()->text(), work.file("gone.jpg"));

    // Editing: the dialog's chosen file goes into the field with its full path.
    struct Answer {
        bool choose;
        QString expected;
    };
    form.setPcondflag(kEditing);
    // The rejected dialog comes first: it must leave the earlier name in the field and no picture.
    // The accepted one then replaces both, and the picture appears without an explicit refresh.
    for (const Answer& a : {Answer{false, work.file("gone.jpg")}, Answer{true, jpg}}) {
        QString title, button;
        // Queued before the click because the click does not return until the dialog is closed.
        QTimer::singleShot(0, &form, [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            closeLater(d);
            title = d->windowTitle();
            button = d->labelText(QFileDialog::Accept);
            if (a.choose) {
                d->selectFile(jpg);
                // QFileDialog declares accept as protected; through the base class it is public,
                // and the virtual call still runs the file dialog's version.
                static_cast<QDialog*>(d)->accept();
            } else {
                d->reject();
            }
        });
        QTest::mouseClick(photo->scmdbtn1(), Qt::LeftButton);
        EXPECT_EQ(title, QStringLiteral("請選一張圖形檔:"));
        EXPECT_EQ(button, QStringLiteral("選擇"));
        EXPECT_EQ(photo->getkey1()->text(), a.expected);
        EXPECT_EQ(photo->image1()->hasPicture(), a.choose);
    }

    test::setEnglish(true);
    // Uses a newly built field, which picks its caption by the language in force at that moment.
    EXPECT_EQ(Getimage().getkey1()->caption(), "ImagePath");
}

TEST_F(SimpleControlsTest, Screenshots)
{
    // Set first so that the picture shows the controls in their editable state.
    form.setPcondflag(kEditing);
    form.ctmno->setText("A0001");
    form.ctmname->setText(QStringLiteral("王小明"));
    form.tel->setText("02-2345-6789");
    form.level->setCurrentIndex(1);
    form.visits->setValue(12);
    form.remark->setText(QStringLiteral("週末來店,偏好靠窗座位。"));
    QImage img(120, 160, QImage::Format_RGB32);
    img.fill(QColor(90, 140, 170));
    ASSERT_TRUE(img.save(work.file("a0001.jpg"), "JPG"));
    form.photo->getkey1()->setText(work.file("a0001.jpg"));
    form.photo->refresh();
    takeShots(&form, QStringLiteral("membersample"));
}
