#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_file.h"
#include "core/settings_strings.h"
#include "core/tempfile.h"
#include "support/testsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace memberpos::core;
using memberpos::test::TempWorkdir;

namespace {

class Messages : public ::testing::Test {
protected:
    // The globals are replaced before the mark strings are filled, since replacing them afterwards
    // would throw the filled strings away. Normalising an empty string gives a set its start
    // content.
    void SetUp() override
    {
        globals() = Globals{};
        for (char set : kMarkSets)
            *markString(QLatin1Char(set)) = normaliseMarkString(QLatin1Char(set), {});
        // The closing slash matters: tests get a bare file name by cutting off as many characters
        // as this prefix has.
        globals()._xtemppath = wd.path() + "/";
    }
    // Position 97 of set 0 switches the texts to English. Nothing switches it back before the next
    // SetUp.
    void english() { setmark('0', 97, "!"); }

    TempWorkdir wd;
};

// One row of the table: a message with its kind letter in front, and what the box made from it
// must look like and return.
struct KindCase {
    const char* text;
    MessageKind kind;
    // Expected only while the English mark is off; in English all rows share the title "Message
    // window".
    const char* zhTitle;
    // What msgbox returns when no answer is queued. In each row it is also the first entry of
    // answers.
    int defaultAnswer;
    // Compared as a whole with possibleAnswers, so the order counts as well as the values.
    std::vector<int> answers;
};

// Y and y appear separately because both cases of the letter must give the same kind.
const KindCase kKinds[] = {
    {"S存檔完成", MessageKind::Info, "訊息視窗", 1, {1}},
    {"W無此帳號,請重新輸入", MessageKind::Stop, "警示視窗", 1, {1}},
    {"X確定刪除?", MessageKind::StopOkCancel, "警示視窗", 1, {1, 2}},
    {"Y是否繼續", MessageKind::YesNo, "選擇視窗", 6, {6, 7}},
    {"y是否繼續", MessageKind::YesNo, "選擇視窗", 6, {6, 7}},
    {"Z是否存檔", MessageKind::YesNoCancel, "選擇視窗", 6, {6, 7, 2}},
    {"R連線失敗", MessageKind::RetryCancel, "訊息視窗", 4, {4, 2}},
    {"I讀卡錯誤", MessageKind::AbortRetryIgnore, "訊息視窗", 3, {3, 4, 5}},
};

} // namespace

TEST_F(Messages, EveryBoxKindHasItsTitleButtonsAndAnswers)
{
    // The Chinese pass has to come first, because english() changes a mark that this test does not
    // reset.
    for (bool inEnglish : {false, true}) {
        if (inEnglish)
            english();
        for (const auto& c : kKinds) {
            // Each possible answer comes back as given; then the default button.
            for (int answer : c.answers) {
                // A new recorder for each answer starts with an empty list, so exactly one box
                // must be in it after the call.
                ScopedScriptedMessages m;
                m->answer(answer);
                EXPECT_EQ(msgbox(QString::fromUtf8(c.text)), answer) << c.text;
                ASSERT_EQ(m->shown().size(), 1u);
                EXPECT_EQ(m->last().kind, c.kind) << c.text;
                EXPECT_EQ(m->last().title, inEnglish ? QStringLiteral("Message window")
                                                     : QString::fromUtf8(c.zhTitle))
                    << c.text;
                // mid(1) drops the kind letter: "S存檔完成" must be shown as "存檔完成".
                EXPECT_EQ(m->last().text, QString::fromUtf8(c.text).mid(1));
            }
            // No answer is queued on this recorder, so msgbox has to fall back to the default
            // button.
            ScopedScriptedMessages m;
            EXPECT_EQ(msgbox(QString::fromUtf8(c.text)), c.defaultAnswer) << c.text;
            EXPECT_EQ(possibleAnswers(c.kind), c.answers) << c.text;
        }
    }
}

TEST_F(Messages, TextIsTrimmedAndNonKindsShowNothing)
{
    ScopedScriptedMessages m;
    // The blank after the kind letter and the two at the end must both disappear from the shown
    // text.
    EXPECT_EQ(msgbox("Y 本地無此資料,是否找雲端資料庫(將採完整比對)？  "), kAnswerYes);
    EXPECT_EQ(m->last().text, QStringLiteral("本地無此資料,是否找雲端資料庫(將採完整比對)？"));

    // A kind letter with nothing after it still opens a box, with an empty text.
    EXPECT_EQ(msgbox("S"), kAnswerOk);
    EXPECT_EQ(m->last().kind, MessageKind::Info);
    EXPECT_EQ(m->last().text, "");

    // Comparing the count before and after proves that no box was opened, which the returned
    // kAnswerNone alone would not show. The entry with a leading blank proves that the kind letter
    // is taken from the very first character, before trimming.
    const size_t before = m->shown().size();
    for (const char* none : {"本地無此資料", "", "Q something", " S leading blank", "1"})
        EXPECT_EQ(msgbox(QString::fromUtf8(none)), kAnswerNone) << none;
    EXPECT_EQ(m->shown().size(), before);

    // A handler answering with a button the box does not have gets the default.
    m->answer(kAnswerYes);
    EXPECT_EQ(msgbox("W注意"), kAnswerOk);

    // The caller may give a title of its own.
    msgbox("S完成", "會員資料");
    EXPECT_EQ(m->last().title, QStringLiteral("會員資料"));
}

TEST_F(Messages, WaitWindowsAnswerZero)
{
    ScopedScriptedMessages m;
    m->answer(kAnswerYes); // wait windows take no answer from the queue
    // C and d both return kAnswerNone, the same value as a text without a kind letter, but these
    // calls are recorded as shown windows.
    EXPECT_EQ(msgbox("C封存異動記錄檔中,請稍後........."), kAnswerNone);
    EXPECT_EQ(msgbox("d 第一步完成"), kAnswerNone);
    ASSERT_EQ(m->shown().size(), 2u);
    EXPECT_EQ(m->shown()[0].kind, MessageKind::WaitNoWait);
    EXPECT_EQ(m->shown()[0].text, QStringLiteral("封存異動記錄檔中,請稍後........."));
    EXPECT_EQ(m->shown()[1].kind, MessageKind::WaitStay);
    EXPECT_EQ(m->shown()[1].text, QStringLiteral("第一步完成"));
    EXPECT_EQ(m->pendingAnswers(), 1u);
}

TEST_F(Messages, QtBoxShowsChineseButtonsAndReturnsThePressedOne)
{
    const struct {
        const char* text;
        const char* press;
        int expected;
        QMessageBox::Icon icon;
    } cases[] = {
        {"Y是否繼續", "否", kAnswerNo, QMessageBox::Question},
        {"Z是否存檔", "取消", kAnswerCancel, QMessageBox::Question},
        {"I讀卡錯誤", "略過", kAnswerIgnore, QMessageBox::Question},
        {"W停止", "確定", kAnswerOk, QMessageBox::Critical},
        {"S完成", "確定", kAnswerOk, QMessageBox::Information},
    };
    // The handler in place before is kept so that it can be put back at the end; otherwise later
    // tests would open real windows.
    auto previous = setMessageHandler(makeQtMessageHandler());
    for (const auto& c : cases) {
        QString title, shownText;
        QStringList buttons;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // msgbox blocks until the box is closed, so the click must be scheduled before the call.
        // The timer fires once the box runs its event loop. Capturing the locals by reference
        // works because msgbox returns within the same pass of the loop.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            shownText = box->text();
            icon = box->icon();
            // The button is found by its visible text, which also checks the Chinese captions.
            // Title, text and icon are read before the click, since the click closes the box.
            QAbstractButton* target = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                buttons << b->text();
                if (b->text() == QString::fromUtf8(c.press))
                    target = b;
            }
            ASSERT_NE(target, nullptr) << c.press;
            QTest::mouseClick(target, Qt::LeftButton);
        });
        EXPECT_EQ(msgbox(QString::fromUtf8(c.text)), c.expected) << c.text;
        EXPECT_EQ(shownText, QString::fromUtf8(c.text).mid(1));
        EXPECT_EQ(icon, c.icon) << c.text;
        EXPECT_TRUE(buttons.contains(QString::fromUtf8(c.press))) << c.text;
        // This holds for the Y row alone, so the title is compared once; the scripted test covers
        // the titles of all kinds.
        if (c.expected == kAnswerNo) {
            EXPECT_EQ(title, QStringLiteral("選擇視窗"));
        }
    }
    setMessageHandler(std::move(previous));
}

// The default-No question: Enter (or no queued answer) gives No, Yes only when pressed;
// its text keeps its kind letter, and any other kind is shown as msgbox() shows it.
TEST_F(Messages, DefaultNoQuestionAnswersNoToEnter)
{
    {
        ScopedScriptedMessages m;
        EXPECT_EQ(msgboxDefaultNo("Y是否確定刪除?"), kAnswerNo);
        EXPECT_EQ(m->last().kind, MessageKind::YesNo);
        EXPECT_EQ(m->last().text, QStringLiteral("是否確定刪除?"));
        EXPECT_EQ(m->last().title, QStringLiteral("選擇視窗"));
        EXPECT_EQ(m->last().defaultAnswer, kAnswerNo);
        m->answer(kAnswerYes);
        EXPECT_EQ(msgboxDefaultNo("Y是否確定刪除?", "訊息視窗"), kAnswerYes);
        EXPECT_EQ(m->last().title, QStringLiteral("訊息視窗"));
        EXPECT_EQ(msgbox("Y是否繼續"), kAnswerYes);
        EXPECT_EQ(m->last().defaultAnswer, kAnswerYes);
        EXPECT_EQ(msgboxDefaultNo("S完成"), kAnswerOk);
        EXPECT_EQ(m->last().kind, MessageKind::Info);
    }
    auto previous = setMessageHandler(makeQtMessageHandler());
    for (const auto& [key, expected] :
         {std::pair{Qt::Key_Return, kAnswerNo}, std::pair{Qt::Key_Y, kAnswerYes}}) {
        QString defaultButton;
        QTimer::singleShot(0, [&, key = key] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            if (key == Qt::Key_Return) {
                QTest::keyClick(box, Qt::Key_Return);
                return;
            }
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QStringLiteral("是"))
                    QTest::mouseClick(b, Qt::LeftButton);
        });
        EXPECT_EQ(msgboxDefaultNo("Y是否確定刪除?"), expected);
        EXPECT_EQ(defaultButton, QStringLiteral("否"));
    }
    setMessageHandler(std::move(previous));
}

// A window manager shortens a title that does not fit beside its title bar's icon and
// buttons ("訊… 窗"): a box with a short text is made wide enough for its whole title.
TEST_F(Messages, QtBoxIsWideEnoughForItsTitle)
{
    auto previous = setMessageHandler(makeQtMessageHandler());
    for (bool inEnglish : {false, true}) {
        if (inEnglish)
            english();
        for (const char* text : {"S完成", "WOK", "Y是?"}) {
            SCOPED_TRACE(text);
            int width = 0, needed = 0;
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr);
                QFont bold = box->font();
                bold.setBold(true);
                // The title, the icon and three buttons of the title bar (20 each) and its
                // margins.
                needed = QFontMetrics(bold).horizontalAdvance(box->windowTitle()) + 4 * 20 + 16;
                width = box->width();
                box->buttons().first()->click();
            });
            msgbox(QString::fromUtf8(text));
            EXPECT_GE(width, needed);
        }
    }
    setMessageHandler(std::move(previous));
}

TEST_F(Messages, QtWaitWindowStaysUntilAKeyAndTheVanishingOneReturnsAtOnce)
{
    auto previous = setMessageHandler(makeQtMessageHandler());
    // Finds a visible top-level label with exactly this text, or gives nullptr. A hidden window
    // therefore counts as gone, even if its widget still exists.
    auto findLabel = [](const QString& text) -> QLabel* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* l = qobject_cast<QLabel*>(w); l && l->isVisible() && l->text() == text)
                return l;
        return nullptr;
    };
    bool sawIt = false;
    // The D window holds msgbox until a key arrives, so the key press is queued first and
    // delivered during the wait.
    QTimer::singleShot(0, [&] {
        QLabel* l = findLabel(QStringLiteral("第一步完成"));
        sawIt = l != nullptr;
        if (l)
            QTest::keyClick(l, Qt::Key_Space);
    });
    EXPECT_EQ(msgbox("D第一步完成"), kAnswerNone); // returns once the key is pressed
    EXPECT_TRUE(sawIt);
    EXPECT_NE(findLabel(QStringLiteral("第一步完成")), nullptr); // and stays

    // Here msgbox returns without a key, leaving the window visible; a key pressed later makes it
    // vanish.
    EXPECT_EQ(msgbox("C處理中"), kAnswerNone);
    QLabel* vanishing = findLabel(QStringLiteral("處理中"));
    ASSERT_NE(vanishing, nullptr);
    QTest::keyClick(vanishing, Qt::Key_A);
    EXPECT_EQ(findLabel(QStringLiteral("處理中")), nullptr);
    // The D window is still on the screen at this point, so the wait windows are cleared before
    // the handler is given back.
    clearWaitWindows();
    setMessageHandler(std::move(previous));
}

TEST_F(Messages, TempNamesAreUniqueUnderscoreNamesAndSetTheAlias)
{
    // An underscore and nine digits or capitals, ten characters in all. The anchors rule out an
    // extension or a folder.
    const QRegularExpression shape("^_[0-9A-Z]{9}$");
    QSet<QString> seen;
    for (int i = 0; i < 5000; ++i) {
        const QString n = tempfile("C");
        ASSERT_TRUE(shape.match(n).hasMatch()) << n.toStdString();
        ASSERT_FALSE(seen.contains(n)) << "repeated " << n.toStdString();
        seen.insert(n);
    }
    // Mode F returns a full path below the temp folder, mode C the bare name.
    const QString path = tempfile("F");
    const QString cursor = tempfile("C");
    EXPECT_TRUE(path.startsWith(globals()._xtemppath));
    const QString fileName = path.mid(globals()._xtemppath.size());
    EXPECT_TRUE(shape.match(fileName).hasMatch());
    EXPECT_NE(fileName, cursor);
    // The alias follows the latest call: the name made for the path has been replaced by the
    // cursor's.
    EXPECT_EQ(globals()._xalias, cursor);
    tempfile("f");
    EXPECT_TRUE(globals()._xtemppath.size() > 0);
}

TEST_F(Messages, TimeSuffixAppendsTheTimeOfTheCall)
{
    // Position 195 of set 0 turns on the time suffix.
    setmark('0', 195, "!");
    const QTime before = QTime::currentTime();
    const QString n = tempfile("C");
    const QTime after = QTime::currentTime();
    // Ten characters of the usual name plus six for HHmmss make 16.
    ASSERT_EQ(n.size(), 16);
    EXPECT_TRUE(n.startsWith('_'));
    const QString suffix = n.right(6);
    const QTime at = QTime::fromString(suffix, "HHmmss");
    ASSERT_TRUE(at.isValid()) << suffix.toStdString();
    // The suffix has whole seconds, so the milliseconds must go from the bounds too. A call at
    // 10:00:05.400 gives 100005, which would lie before an untrimmed lower bound.
    const QTime lo(before.hour(), before.minute(), before.second());
    const QTime hi(after.hour(), after.minute(), after.second());
    // The two equality checks also cover midnight: with 23:59:59 before and 00:00:00 after, no
    // time lies between the bounds, yet either one is right.
    EXPECT_TRUE(at == lo || at == hi || (at > lo && at < hi)) << suffix.toStdString();
    EXPECT_EQ(globals()._xalias, n);
}

TEST_F(Messages, EraseTempRemovesOnlyThatNameWithAnyExtension)
{
    QStringList closed;
    // Records the aliases erasetemp asks to have closed, in place of closing real tables.
    setTempTableCloser([&](const QString& alias) { closed << alias; });
    const QString path = tempfile("F");
    // Must be read before the next tempfile call, which overwrites the alias.
    const QString alias = globals()._xalias;
    const QString other = tempfile("F");
    auto make = [](const QString& p) {
        QFile f(p);
        return f.open(QIODevice::WriteOnly);
    };
    // Four of the six files carry exactly the name to erase, one without an extension. The X file
    // merely begins with that name, and the last belongs to another one, so two must remain.
    for (const QString& p :
         {path, path + ".dbf", path + ".fpt", path + ".cdx", path + "X.dbf", other + ".dbf"})
        ASSERT_TRUE(make(p)) << p.toStdString();

    erasetemp(path);
    // The closer gets the bare alias although erasetemp was given a full path, and gets it once,
    // not once per file.
    EXPECT_EQ(closed, QStringList{alias});
    const QStringList left = QDir(wd.path()).entryList(QDir::Files);
    EXPECT_EQ(left.size(), 2) << left.join(',').toStdString();
    EXPECT_TRUE(left.contains(alias + "X.dbf"));
    EXPECT_TRUE(left.contains(other.mid(globals()._xtemppath.size()) + ".dbf"));

    // A bare name is looked for in the temp folder; patterns never match anything.
    const QString otherAlias = other.mid(globals()._xtemppath.size());
    erasetemp("*");
    erasetemp(otherAlias + "*");
    EXPECT_EQ(QDir(wd.path()).entryList(QDir::Files).size(), 2);
    erasetemp(otherAlias);
    EXPECT_EQ(QDir(wd.path()).entryList(QDir::Files), QStringList{alias + "X.dbf"});
    // The installed closer refers to the local list, so it must be removed before that list goes
    // out of scope.
    setTempTableCloser({});
}

// Without a temp folder a scratch file lies in the working folder, not in the current
// folder, and erasetemp finds it there by its path and by its bare name.
TEST_F(Messages, WithoutATempFolderScratchFilesGoInTheWorkingFolder)
{
    globals()._xtemppath.clear();
    const QString before = workDir();
    setWorkDir(wd.path());
    ASSERT_NE(QDir::currentPath(), QDir(wd.path()).absolutePath());
    const QString byPath = tempfile("F");
    const QString byName = tempfile("F");
    for (const QString& p : {byPath + ".pdf", byName + ".pdf"}) {
        EXPECT_EQ(QFileInfo(p).absolutePath(), QDir(wd.path()).absolutePath()) << p.toStdString();
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << p.toStdString();
    }
    erasetemp(byPath);
    erasetemp(QFileInfo(byName).fileName());
    EXPECT_EQ(QDir(wd.path()).entryList(QDir::Files), QStringList{});
    setWorkDir(before);
}

// A hold keeps the boxes that ask nothing until it ends, the outermost hold showing them
// all in their order; a question and a wait window are shown at once, and the held boxes
// answer OK meanwhile.
TEST_F(Messages, HeldBoxesOpenWhenTheHoldEnds)
{
    ScopedScriptedMessages m;
    m->answer(kAnswerNo);
    {
        HeldMessages outer;
        EXPECT_TRUE(HeldMessages::active());
        EXPECT_EQ(msgbox("S第一"), kAnswerOk);
        {
            HeldMessages inner;
            EXPECT_EQ(msgbox("W第二", "自訂標題"), kAnswerOk);
        }
        EXPECT_TRUE(m->empty()) << "an inner hold ending shows nothing yet";
        EXPECT_EQ(msgbox("Y要繼續嗎"), kAnswerNo);
        EXPECT_EQ(msgbox("C處理中"), kAnswerNone);
        ASSERT_EQ(m->shown().size(), 2u);
        EXPECT_EQ(m->shown()[0].text, QStringLiteral("要繼續嗎"));
        EXPECT_EQ(m->shown()[1].kind, MessageKind::WaitNoWait);
    }
    EXPECT_FALSE(HeldMessages::active());
    ASSERT_EQ(m->shown().size(), 4u);
    EXPECT_EQ(m->shown()[2].text, QStringLiteral("第一"));
    EXPECT_EQ(m->shown()[2].kind, MessageKind::Info);
    EXPECT_EQ(m->shown()[3].text, QStringLiteral("第二"));
    EXPECT_EQ(m->shown()[3].title, QStringLiteral("自訂標題"));
    EXPECT_EQ(msgbox("S之後"), kAnswerOk);
    EXPECT_EQ(m->shown().size(), 5u) << "after the hold a box opens at once";
}
