// The staff keypad driven through its keys in a staff dialog: keystrokes at the caret,
// append and stepping keys, the letter key's letter through clearing, field changes and
// a new dialog, the field label, masked fields, the on-screen keyboard and the phrase key.
#include "core/settings_catalogue.h"
#include "framework/registered_factory.h"
#include "framework/screenshots.h"
#include "framework/settings_positions.h"
#include "input/keyboard.h"
#include "masters/register.h"
#include "support/picker_driver.h"
#include "support/recorded_form.h"
#include "test_chklogin_fixture.h"
#include "users/chklogin.h"
#include "users/keybtn.h"

#include <QApplication>
#include <QLabel>

using namespace memberpos;
using namespace memberpos::test;
using users::Chklogin2;
using users::Chklogin3;

namespace {

class Keypad : public ::testing::Test {
protected:
    Keypad() : staff(db::Engine::Sqlite) {}

    std::unique_ptr<Chklogin2> open()
    {
        auto f = std::make_unique<Chklogin2>();
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }

    StaffStore staff;
};

struct KeypadCase {
    const char* name;
    QString start; // typed into the account field first
    int caret;     // -1: the caret stays at the end; else this many characters from the start
    QStringList keys;
    QString text;   // the field afterwards
    QString letter; // what the letter key shows afterwards
};

// Each sequence starts in a fresh dialog on its account field.
TEST_F(Keypad, KeysOnTheCurrentField)
{
    const KeypadCase cases[] = {
        {"letter and stepping keys",
         "",
         -1,
         {"albtn", "addbtn", "addbtn", "albtn", "btn7"},
         "CC7",
         "C"},
        {"the letter follows the trimmed content", " 12 ", -1, {"albtn"}, "12A", "A"},
        {"digits at the caret, append keys at the end",
         "1234",
         2,
         {"btn9", "btn8", "atbtn", "btn7", "colonbtn"},
         "129834@7:",
         "A"},
        {"full stop, ASCII minus",
         "",
         -1,
         {"btn1", "dotbtn", "btn5", "minusbtn", "btn2"},
         "1.5-2",
         "A"},
        {"backspace before the caret", "1234", 2, {"backbtn"}, "134", "A"},
        {"A+ stops at Z", "Z", -1, {"addbtn"}, "Z", "A"},
        {"A- stops at A", "A", -1, {"subbtn"}, "A", "A"},
        {"lower case is never stepped", "b", -1, {"addbtn", "subbtn"}, "b", "A"},
        {"digits are never stepped", "7", -1, {"addbtn", "subbtn"}, "7", "A"},
        {"symbols are never stepped", "AB@", -1, {"addbtn", "subbtn"}, "AB@", "A"},
        {"an empty field is never stepped", "", -1, {"addbtn"}, "", "A"},
        {"A- steps back and the letter key follows", "AC", -1, {"subbtn", "albtn"}, "ABB", "B"},
        {"stepping trims the content", " X ", -1, {"addbtn"}, "Y", "Y"},
        {"the letter survives clearing",
         "",
         -1,
         {"albtn", "addbtn", "clearbtn", "albtn"},
         "B",
         "B"},
    };
    for (const KeypadCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = open();
        framework::Stextbox* box = f->account;
        if (!c.start.isEmpty())
            typeIntoField(box, c.start);
        if (c.caret >= 0) {
            QTest::keyClick(box, Qt::Key_Home);
            for (int i = 0; i < c.caret; ++i)
                QTest::keyClick(box, Qt::Key_Right);
        }
        for (const QString& k : c.keys)
            touch(f->keys, k);
        EXPECT_EQ(box->text(), c.text);
        EXPECT_EQ(f->keys->letter(), c.letter);
        // Every key hands the focus back to the field it typed into.
        EXPECT_TRUE(box->hasFocus());
        EXPECT_EQ(f->pobjname(), QStringLiteral("account"));
    }
}

// A selection is replaced by a keystroke, as typing replaces it.
TEST_F(Keypad, KeystrokeReplacesTheSelection)
{
    auto f = open();
    typeIntoField(f->account, QStringLiteral("9999"));
    QTest::keyClick(f->account, Qt::Key_A, Qt::ControlModifier);
    touch(f->keys, QStringLiteral("btn3"));
    EXPECT_EQ(f->account->text(), QStringLiteral("3"));
}

// The field label and pobjname follow the field touched; the letter key keeps its letter
// across fields and starts again at A in the next dialog; masked fields show '*' while
// the keys work on the real text.
TEST_F(Keypad, LetterAndLabelAcrossFieldsAndDialogs)
{
    {
        auto f = open();
        EXPECT_EQ(f->fieldLabel->text(), QStringLiteral("人員帳號"));
        EXPECT_EQ(f->pobjname(), QStringLiteral("account"));
        touch(f->keys, QStringLiteral("albtn"));
        touch(f->keys, QStringLiteral("addbtn"));
        EXPECT_EQ(f->account->text(), QStringLiteral("B"));

        QTest::mouseClick(f->password, Qt::LeftButton);
        EXPECT_EQ(f->fieldLabel->text(), QStringLiteral("人員密碼"));
        EXPECT_EQ(f->pobjname(), QStringLiteral("password"));
        touch(f->keys, QStringLiteral("albtn"));
        touch(f->keys, QStringLiteral("btn4"));
        EXPECT_EQ(f->password->text(), QStringLiteral("B4"));
        EXPECT_EQ(f->password->displayText(), QStringLiteral("**"));
        EXPECT_EQ(f->account->text(), QStringLiteral("B"));
        EXPECT_EQ(f->account->displayText(), QStringLiteral("B"));
        EXPECT_TRUE(f->password->hasFocus());
    }
    auto next = open();
    EXPECT_EQ(next->keys->letter(), QStringLiteral("A"));
    EXPECT_EQ(next->account->text(), QString());
    EXPECT_EQ(next->fieldLabel->text(), QStringLiteral("人員帳號"));

    // The account-only dialog masks its account field.
    Chklogin3 three;
    ASSERT_TRUE(showAndActivate(three));
    typeIntoField(three.account, QStringLiteral("A0"));
    touch(three.keys, QStringLiteral("btn1"));
    EXPECT_EQ(three.account->text(), QStringLiteral("A01"));
    EXPECT_EQ(three.account->displayText(), QStringLiteral("***"));
}

// The keyboard key opens the on-screen keyboard over the current field (masked on a
// masked one): its confirm key writes the edited text, its close key leaves the field.
// Outside an editing state it opens nothing.
TEST_F(Keypad, KeyboardKey)
{
    input::registerKvkeyboard();
    auto f = open();
    typeIntoField(f->password, QStringLiteral("old"));
    bool masked = false;
    int opened = 0;
    const auto answer = [&](bool confirm, const QString& typed) {
        QTimer::singleShot(0, [&, confirm, typed] {
            auto* kb = qobject_cast<input::Kvkeyboard*>(QApplication::activeModalWidget());
            if (!kb)
                return;
            ++opened;
            masked = kb->editBox()->echoMode() == QLineEdit::Password;
            typeInto(kb->editBox(), typed);
            kb->key(confirm ? 42 : 2)->click();
        });
    };
    // Back in the dialog once the keyboard has gone (a window manager activates it again).
    const auto keyboardKey = [&] {
        touch(f->keys, QStringLiteral("kbbtn"));
        EXPECT_TRUE(QTest::qWaitForWindowActive(f.get()));
    };
    answer(false, QStringLiteral("XYZ"));
    keyboardKey();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(masked);
    EXPECT_EQ(f->password->text(), QStringLiteral("old"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return f->password->hasFocus(); }, 2000));

    answer(true, QStringLiteral("NEW5"));
    keyboardKey();
    EXPECT_EQ(f->password->text(), QStringLiteral("NEW5"));

    QTest::mouseClick(f->account, Qt::LeftButton);
    answer(true, QStringLiteral("A01"));
    keyboardKey();
    EXPECT_FALSE(masked);
    EXPECT_EQ(f->account->text(), QStringLiteral("A01"));

    f->setPcondflag(framework::kBrowsing);
    answer(true, QStringLiteral("NO"));
    touch(f->keys, QStringLiteral("kbbtn"));
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(f->account->text(), QStringLiteral("A01"));
    // The pending answer must not meet a later modal window.
    QApplication::processEvents();
}

// "片語" only gives the focus back while the field's phrase pick is off (its default);
// with it on, every phrase list is offered and the chosen phrase is appended.
TEST_F(Keypad, PhraseKey)
{
    core::setMark(core::marks::phrase_source, QStringLiteral("1"));
    staff.store.conn->exec(
        "INSERT INTO phrase (phmstno, phraseno, phrasename, pkno) VALUES (?, ?, ?, ?)",
        {std::string("班別"), std::string("01"), std::string("早班"), std::int64_t(1)});
    staff.store.conn->exec(
        "INSERT INTO phrase (phmstno, phraseno, phrasename, pkno) VALUES (?, ?, ?, ?)",
        {std::string("其他"), std::string("02"), std::string("晚班"), std::int64_t(2)});
    // The program's own phrase list: what it offers is counted, and 早班 tapped.
    masters::registerMastersForms();
    int offered = -1;
    DrivenForm lookphrase(QStringLiteral("lookphrase"), [&](framework::Stdforms& s) {
        QTimer::singleShot(5000, &s, [&s] { s.reject(); });
        auto& p = dynamic_cast<framework::Pickerform&>(s);
        const std::string cursor = lookphrase.calls.last()
                                       .value(framework::kPhraseCursorArgument)
                                       .toString()
                                       .toStdString();
        offered = int(db::asInt(*staff.store.conn->scalar("SELECT count(*) FROM " + cursor)));
        framework::ViewRowsModel* model = p.showgrid1()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            for (int c = 0; c < model->columnCount(); ++c)
                if (model->cellText(r, c).trimmed() == QStringLiteral("早班")) {
                    pickerAct(p, PickAct::TapCell, r, c);
                    return;
                }
        pickerAct(p, PickAct::CancelButton, 0, 0);
    });

    auto f = open();
    typeIntoField(f->account, QStringLiteral(" A1 "));
    touch(f->keys, QStringLiteral("phrasebtn"));
    EXPECT_EQ(lookphrase.opened(), 0);
    EXPECT_EQ(f->account->text(), QStringLiteral(" A1 "));
    EXPECT_TRUE(f->account->hasFocus());

    f->account->setPenablephrase(true);
    f->account->pselectcap = QStringLiteral("班別");
    touch(f->keys, QStringLiteral("phrasebtn"));
    EXPECT_EQ(lookphrase.opened(), 1);
    EXPECT_EQ(offered, 2);
    EXPECT_EQ(f->account->text(), QStringLiteral("A1早班"));
    EXPECT_EQ(f->account->cursorPosition(), f->account->text().size());
}

} // namespace
