// The binder with the choice controls: an option group, a check box, a combo and a spinner
// show their row on every move and write what the user chose only while the form edits.
#include "framework/cmdmenu.h"
#include "framework/fieldbinder.h"
#include "framework/fpointer.h"
#include "framework/simplecontrols.h"
#include "framework/stdforms.h"
#include "framework/stextbox.h"
#include "platform/db/session.h"
#include "support/forms.h"
#include "support/store.h"

#include "core/msgbox.h"

#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace memberpos;
using namespace memberpos::framework;
using namespace memberpos::test;

namespace {

// One table with a column for each bound control, keyed on optno, so a single row exercises the
// text box and the four choice controls together.
db::DatabaseDef optionDatabase()
{
    using db::FieldType;
    db::DatabaseDef st;
    st.name = "st";
    st.tables = {{"opt",
                  {{"optno", FieldType::Char, 4, 0},
                   {"kind", FieldType::Integer, 0, 0},
                   {"active", FieldType::Logical, 0, 0},
                   {"grade", FieldType::Char, 2, 0},
                   {"qty", FieldType::Numeric, 8, 0}},
                  {{"optn", {{"optno"}}, true, true}}}};
    return st;
}

// The controls are public because the test drives them with clicks and keys and reads them back.
// Each is created with the form as parent, which deletes it.
class OptionForm : public Stdforms {
public:
    Cmdmenu* cmd;
    Fpointer* nav;
    Stextbox* no;
    Opkey* kind;
    Chkbox* active;
    Combo* grade;
    Spin* qty;

    explicit OptionForm(db::Connection& c) : Stdforms(QStringLiteral("opt"))
    {
        useConnection(c);
        declareViews(QStringLiteral("opt"), QStringLiteral("optno"));
        openTableBuffer(session(), "opt");
        auto* v = new QVBoxLayout(this);
        v->addWidget(cmd = new Cmdmenu(this));
        v->addWidget(nav = new Fpointer(this));
        v->addWidget(no = new Stextbox(this));
        v->addWidget(kind = new Opkey(this));
        v->addWidget(active = new Chkbox(this));
        v->addWidget(grade = new Combo(this));
        // The entries are added before the first show, since a stored grade such as B needs a
        // matching entry to become the current text.
        grade->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        v->addWidget(qty = new Spin(this));
        binder().bind(no, QStringLiteral("optno"));
        binder().bind(kind, QStringLiteral("kind"));
        binder().bind(active, QStringLiteral("active"));
        binder().bind(grade, QStringLiteral("grade"));
        binder().bind(qty, QStringLiteral("qty"));
        // With every control bound, the first row goes onto the controls before the window is
        // shown.
        binder().show();
    }
};

// A check or option button is hit at its indicator, left in the widget.
void clickIndicator(QAbstractButton* b)
{
    // The layout can stretch the button across the form, so a click in its middle could miss the
    // indicator and its label and toggle nothing.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

} // namespace

TEST(FieldBinder, ChoiceControlsShowTheRowAndWriteOnlyWhileEditing)
{
    TestStore store;
    store.start({optionDatabase()});
    // The two rows differ in every column, so a control that kept the old row's value after a move
    // would be noticed.
    store.conn->exec("INSERT INTO opt (optno, kind, active, grade, qty) VALUES "
                     "('O1', 2, 1, 'B', 7), ('O2', 1, 0, 'C', 3)");
    core::ScopedScriptedMessages msgs;
    OptionForm f(*store.conn);
    ASSERT_TRUE(showAndActivate(f));

    EXPECT_EQ(f.kind->value(), 2);
    EXPECT_TRUE(f.active->isChecked());
    EXPECT_EQ(f.grade->currentText(), QStringLiteral("B"));
    EXPECT_EQ(f.qty->value(), 7.0);
    click(f.nav->nextbtn);
    EXPECT_EQ(f.no->text(), QStringLiteral("O2"));
    EXPECT_EQ(f.kind->value(), 1);
    EXPECT_FALSE(f.active->isChecked());
    EXPECT_EQ(f.grade->currentText(), QStringLiteral("C"));
    EXPECT_EQ(f.qty->value(), 3.0);

    // While browsing a click changes nothing, in the control or the row.
    clickIndicator(f.active);
    EXPECT_FALSE(f.active->isChecked());

    click(f.cmd->editbtn);
    // Row O2 holds kind 1 and active 0, so these two clicks make it kind 2 and active 1.
    clickIndicator(f.kind->button(2));
    clickIndicator(f.active);
    f.grade->setFocus();
    // Up moves from C, the stored grade, to the entry before it, B.
    QTest::keyClick(f.grade, Qt::Key_Up);
    f.qty->setFocus();
    // Selecting the old 3 first makes the typed 12 replace it.
    QTest::keyClick(f.qty, Qt::Key_A, Qt::ControlModifier);
    typeText(f.qty, QStringLiteral("12"));
    click(f.cmd->savebtn);
    EXPECT_TRUE(msgs->empty()) << msgs->last().text.toStdString();
    // O1 is read too, to show that the save touched only the current row; O2 went from 1, 0, C to
    // 2, 1, B.
    EXPECT_EQ(store.column("SELECT optno || '|' || kind || '|' || active || '|' || grade FROM opt "
                           "ORDER BY optno"),
              (std::vector<std::string>{"O1|2|1|B", "O2|2|1|B"}));
    EXPECT_EQ(store.column("SELECT qty FROM opt WHERE optno = 'O2'"),
              (std::vector<std::string>{"12"}));

    // 還原 of an edit puts the stored values back on the controls.
    click(f.cmd->editbtn);
    // The save left active at 1, so this click clears the box and the abort has to check it again.
    clickIndicator(f.active);
    click(f.cmd->abortbtn);
    EXPECT_TRUE(f.active->isChecked());
}
