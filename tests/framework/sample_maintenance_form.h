/*
 * Puts two live forms on top of the framework's toolbar, navigator, look-up and grid controls.
 * Text typed or picked in a box goes through the form's FieldBinder into the current row of its
 * view. The toolbar and the navigator raise refreshRequested, and refresh() then copies the row
 * back into the boxes with the binder switched off. Each form has its own Cmdmenu subclass that
 * checks the row, and for groups also completes the lines, before the inherited save runs. Both
 * constructors open the view before the first refresh() and call start() last.
 */
#pragma once
// Two maintenance screens put together only from the library's controls, the way the
// system's own screens are:
//   MemberForm   the members (`ctm`) as a buffered table: its own main key, name, phone,
//                the staff member who serves the member (a look-up with its picker and
//                the staff name beside it) and a remark with phrases; record toolbar and
//                navigator over the table.
//   GroupForm    phrase groups (`phmst_v`) with their phrases (`phrase_v`) in the detail
//                grid: header and lines saved as one document.
// Controls sit where the screen places them for the touch layout (no layout manager), so
// that an adjust program may move them and they stay where it put them.
#include "toolbar_fixture.h"

#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/layouts.h"
#include "framework/lookupfields.h"
#include "framework/remarkbox.h"
#include "framework/showgrid.h"
#include "framework/stextbox.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <string>

namespace memberpos::test {

// The pickers the start-up registers for these screens.
inline void registerMemberPickers()
{
    // The name `seekctm` is the one MemberForm hands to setLookup() for its key field, so the two
    // have to change together. The view `ctm_sv` and the listed fields must exist in the connected
    // store.
    framework::registerPickerForm(QStringLiteral("seekctm"), QStringLiteral("ctm_sv"),
                                  {{QStringLiteral("ctmno"), QStringLiteral("會員代號"), 120},
                                   {QStringLiteral("ctmname"), QStringLiteral("會員姓名"), 0}},
                                  QStringLiteral("會員查詢"));
    // Paired in the same way with the staff field of MemberForm, which asks for `seeksales`.
    framework::registerPickerForm(QStringLiteral("seeksales"), QStringLiteral("sales_sv"),
                                  {{QStringLiteral("salesno"), QStringLiteral("業務代號"), 120},
                                   {QStringLiteral("salesname"), QStringLiteral("業務姓名"), 0}},
                                  QStringLiteral("業務查詢"));
}

// Registration goes by name and not by form object, so each name added in registerMemberPickers()
// needs its line here.
inline void unregisterMemberPickers()
{
    framework::unregisterForm(QStringLiteral("seekctm"));
    framework::unregisterForm(QStringLiteral("seeksales"));
}

// True for an empty string as well as for one of spaces only, since the search returns npos in
// both cases. Only the space character counts: "  " is blank, while " A1" finds 'A' at position 1
// and is not, and neither is a lone tab.
inline bool isBlank(const std::string& s)
{
    return s.find_first_not_of(' ') == std::string::npos;
}

// Writes what is typed or picked into a field of a view's current row while the form adds
// or edits; the screen's own redraw is no typing.
class FieldBinder {
public:
    // Keeps a reference to the form's view pointer, not a copy of its value. The forms build the
    // binder in their initializer list, when that pointer is still null, and set it later in the
    // constructor body; store() therefore sees the current value at each change.
    FieldBinder(framework::Stdforms& form, db::View*& view) : form_(form), view_(view) {}

    void bind(QLineEdit* box, const std::string& field)
    {
        // With the form as context object, Qt drops the connection when the form is destroyed. The
        // lambda holds the binder's own address, so a binder must stay where it is once a box is
        // bound.
        QObject::connect(box, &QLineEdit::textChanged, &form_,
                         [this, field](const QString& text) { store(field, text); });
    }
    void bind(QPlainTextEdit* box, const std::string& field)
    {
        // The signal of QPlainTextEdit carries no text, unlike that of QLineEdit, so the box is
        // captured too and its whole content is read at each change.
        QObject::connect(box, &QPlainTextEdit::textChanged, &form_,
                         [this, box, field] { store(field, box->toPlainText()); });
    }
    // Runs `draw` with the binding off.
    void redraw(const std::function<void()>& draw)
    {
        // setText() emits textChanged before it returns, so each box filled by `draw` would
        // otherwise write into the row while the form adds or edits. The flag is plain and not
        // counted: a redraw() nested inside `draw` would switch the binding on again too early.
        loading_ = true;
        draw();
        loading_ = false;
    }

private:
    void store(const std::string& field, const QString& text)
    {
        // Text is dropped without a message during a redraw, while the form is not editable,
        // before the view is opened, and when the view has no current row.
        if (loading_ || !form_.isEditable() || !view_ || !view_->hasRow())
            return;
        // A date being typed is not a date until it is whole.
        try {
            // The value goes in as text whatever the type of the field. Half a date such as
            // "2024-0" may raise DbError, which is swallowed here; the next keystroke calls
            // store() again with the longer text.
            view_->setValue(field, db::Value{text.toStdString()}, db::Fit::Cut);
        } catch (const db::DbError&) {
        }
    }

    framework::Stdforms& form_;
    db::View*& view_;
    bool loading_ = false;
};

// The member screen's own save: a member needs a code.
class MemberCmdmenu : public framework::Cmdmenu {
public:
    using Cmdmenu::Cmdmenu;
    void saveClick() override
    {
        // When the look-up field that has the focus does not pass its check, the save ends before
        // the member row is examined.
        if (!framework::checkFocusedLookup())
            return;
        db::View* members = masterView();
        // Without a view or a current row the blank check is skipped and the inherited save
        // decides what happens.
        if (members && members->hasRow() && isBlank(members->text("ctmno"))) {
            core::msgbox(framework::tr2(QStringLiteral("S會員代號不可空白"),
                                        QStringLiteral("SThe member number may not be blank")));
            // The cursor goes to the key box and the method returns without the inherited save, so
            // the user can type the code and save again.
            focusKeyInput();
            return;
        }
        Cmdmenu::saveClick();
    }
};

// The control pointers own nothing: each control is created with the form as parent and Qt deletes
// it along with the form. They are public so that a test can reach the boxes directly.
class MemberForm : public framework::Stdforms {
public:
    MemberCmdmenu* cmd;
    framework::Fpointer* nav;
    framework::Fgetkey* key;   // ctmno, the form's own main key
    framework::Getkey* name;   // ctmname
    QLabel* telLabel;          //
    framework::Stextbox* tel;  // tel1
    framework::Fgetkey* sales; // salesno, a staff member
    QLabel* salesName;         // the name of that staff member
    QLabel* remLabel;          //
    framework::Textget* rem;   // rem
    db::View* members = nullptr;

    // The order matters: useConnection() comes before the table is opened through session(), the
    // view exists before refresh() reads it, and start() gets the arguments only when the controls
    // are built, bound, placed and filled.
    explicit MemberForm(db::Connection& c, const QVariantList& args = {})
        : Stdforms(QStringLiteral("ctm")), binder_(*this, members)
    {
        setWindowTitle(framework::tr2(QStringLiteral("會員資料維護"), QStringLiteral("Members")));
        useConnection(c);
        // In member-code order and written back by it: two members may share a name.
        members = &framework::openTableBuffer(session(), "ctm", db::Buffering::Table, "ctmn");

        cmd = new MemberCmdmenu(this);
        // Toolbar and navigator are given the same table and key field, the ones of the buffer
        // opened above, so that saving and moving concern the row that refresh() shows.
        cmd->ptablename = QStringLiteral("ctm");
        cmd->pmainfield = QStringLiteral("ctmno");
        nav = new framework::Fpointer(this);
        nav->ptablename = QStringLiteral("ctm");
        nav->pmainkey = QStringLiteral("ctmno");

        key = new framework::Fgetkey(this);
        key->setObjectName(QStringLiteral("fgetkey1"));
        key->setCaption(framework::tr2(QStringLiteral("會員代號"), QStringLiteral("Member no")));
        // The arguments are table, key field, index and picker form. The picker is found by its
        // registered name, so registerMemberPickers() has to run before the picker can be opened
        // from this field.
        key->setLookup(QStringLiteral("ctm"), QStringLiteral("ctmno"), QStringLiteral("ctmn"),
                       QStringLiteral("seekctm"));
        key->setPmainkey(true);
        key->text1()->setMaxLength(10);

        name = new framework::Getkey(this);
        name->setObjectName(QStringLiteral("getkey1"));
        name->setCaption(framework::tr2(QStringLiteral("會員姓名"), QStringLiteral("Name")));
        name->text1()->setMaxLength(25);
        // As tall as the look-up fields around it.
        name->text1()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

        telLabel =
            new QLabel(framework::tr2(QStringLiteral("電話"), QStringLiteral("Phone")), this);
        telLabel->setObjectName(QStringLiteral("lbltel"));
        tel = new framework::Stextbox(this);
        tel->setObjectName(QStringLiteral("stextbox1"));
        tel->setMaxLength(20);

        sales = new framework::Fgetkey(this);
        sales->setObjectName(QStringLiteral("fgetkey2"));
        sales->setCaption(framework::tr2(QStringLiteral("業務代號"), QStringLiteral("Staff no")));
        sales->setLookup(QStringLiteral("sales"), QStringLiteral("salesno"),
                         QStringLiteral("salesn"), QStringLiteral("seeksales"));
        sales->text1()->setMaxLength(10);
        salesName = new QLabel(this);
        salesName->setObjectName(QStringLiteral("lblsalesname"));

        remLabel =
            new QLabel(framework::tr2(QStringLiteral("備註"), QStringLiteral("Remark")), this);
        remLabel->setObjectName(QStringLiteral("lblrem"));
        remLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        rem = new framework::Textget(this);
        rem->setObjectName(QStringLiteral("textget1"));
        rem->setPenablephrase(true);

        // The captions inside the compound fields and the loose labels get one width, because
        // placeControls() uses kLabelWidth to line up the phone and remark boxes with the others.
        for (QLabel* l : {key->label1(), name->label1(), telLabel, sales->label1(), remLabel})
            l->setFixedWidth(kLabelWidth);

        binder_.bind(key->text1(), "ctmno");
        binder_.bind(name->text1(), "ctmname");
        binder_.bind(tel, "tel1");
        binder_.bind(sales->text1(), "salesno");
        binder_.bind(rem, "rem");
        // This second connection on the staff box is independent of the binder. It therefore also
        // runs while a redraw has the binding off, and in every form state, so the name follows
        // the code whoever changes it.
        connect(sales->text1(), &QLineEdit::textChanged, this, [this] { showSalesName(); });
        connect(cmd, &framework::Cmdmenu::refreshRequested, this, [this] { refresh(); });
        connect(nav, &framework::Fpointer::refreshRequested, this, [this] { refresh(); });

        // The layout's size is used once, here. Nothing in the form places the controls again on a
        // later resize, so positions set afterwards from outside are kept.
        const framework::TouchLayout layout = framework::currentLayout();
        resize(layout.size());
        placeControls(layout.width, layout.height);
        refresh();
        start(args);
    }

    // Where the controls sit on a screen of that size.
    void placeControls(int width, int height)
    {
        const QSize bar = cmd->sizeHint();
        cmd->setGeometry(kMargin, kMargin, bar.width(), bar.height());
        const QSize moves = nav->sizeHint();
        nav->setGeometry(width - kMargin - moves.width(), kMargin, moves.width(), moves.height());

        // boxX is 16 + 96 + 6 = 118. With a toolbar 60 high the first row is at y = 16 + 60 + 20 =
        // 96, and steps of 44 put the following rows at 140, 184, 228 and 272.
        const int boxX = kMargin + kLabelWidth + 6;
        int y = kMargin + bar.height() + 20;
        key->setGeometry(kMargin, y, kLabelWidth + 6 + 180, kRowHeight);
        y += kRowStep;
        name->setGeometry(kMargin, y, kLabelWidth + 6 + 360, kRowHeight);
        y += kRowStep;
        telLabel->setGeometry(kMargin, y, kLabelWidth, kRowHeight);
        tel->setGeometry(boxX, y, 240, kRowHeight);
        y += kRowStep;
        sales->setGeometry(kMargin, y, kLabelWidth + 6 + 180, kRowHeight);
        // The staff field runs from 16 to 16 + 96 + 6 + 180 = 298, and the name starts at 118 +
        // 180 + 12 = 310, which leaves a gap of 12.
        salesName->setGeometry(boxX + 180 + 12, y, 240, kRowHeight);
        y += kRowStep;
        remLabel->setGeometry(kMargin, y + 6, kLabelWidth, kRowHeight);
        // The remark takes what is left of the screen up to 760 by 260. At a width of 800 it gets
        // 800 - 118 - 16 = 666; at 1024 the 890 left over are cut to 760.
        rem->setGeometry(boxX, y, std::min(width - boxX - kMargin, 760),
                         std::min(height - y - kMargin, 260));
    }

    // Redraws the controls from the current member.
    void refresh()
    {
        // All five boxes are filled inside one redraw(), so none of these changes is taken for
        // typing and written back to the member.
        binder_.redraw([this] {
            const auto text = [this](const char* field) {
                return QString::fromStdString(members->text(field));
            };
            key->setText(text("ctmno"));
            name->setText(text("ctmname"));
            tel->setText(text("tel1"));
            sales->setText(text("salesno"));
            rem->setText(text("rem"));
        });
        // Called explicitly because setText() with the same text emits no textChanged. Two members
        // with the same staff code would otherwise leave the name unread, even if the staff record
        // had been renamed in between.
        showSalesName();
    }

private:
    static constexpr int kMargin = 16;
    static constexpr int kLabelWidth = 96;
    static constexpr int kRowHeight = 34;
    static constexpr int kRowStep = 44;

    // Begins with an empty text and sets the label in every case, so a blank code, a code without
    // a staff record or a database error clears the name instead of leaving that of the previous
    // code.
    void showSalesName()
    {
        QString shown;
        const std::string code = sales->text().trimmed().toStdString();
        if (!code.empty()) {
            try {
                // Runs at each change of the box, so typing "S01" asks for "S", "S0" and "S01".
                // The code is passed as a parameter and never becomes part of the SQL text.
                if (auto v = session().connection().scalar(
                        "SELECT salesname FROM sales WHERE salesno = ?", {code}))
                    shown = QString::fromStdString(db::asText(*v));
            } catch (const db::DbError&) {
            }
        }
        salesName->setText(shown);
    }

    FieldBinder binder_;
};

// The phrase-group screen's own save: a group needs its title, and every line carries it
// (lines added before the title was typed have none yet).
class GroupCmdmenu : public framework::Cmdmenu {
public:
    using Cmdmenu::Cmdmenu;
    void saveClick() override
    {
        db::View* head = masterView();
        // Index 0 corresponds to pitemtables[0], which GroupForm sets to `phrase_v`.
        db::View* lines = detailView(0);
        if (!head || !lines || !framework::checkFocusedLookup())
            return;
        const std::string group = head->text("phmstno");
        if (isBlank(group)) {
            core::msgbox(QStringLiteral("S片語類別不可空白"));
            focusKeyInput();
            return;
        }
        // The loop moves the view's current row, so the position is kept and restored for the
        // user's line in the grid. A negative position means there is no line to go back to.
        const int at = lines->position();
        for (int i = 0; i < lines->rowCount(); ++i) {
            lines->moveTo(i);
            // Only lines that differ are written, so the others are not touched needlessly. With
            // the title "A" and lines holding "", "A" and "", rows 0 and 2 are set; after a change
            // of title every line with the old one is set.
            if (lines->text("phmstno") != group)
                lines->setValue("phmstno", db::Value{group});
        }
        if (at >= 0)
            lines->moveTo(at);
        // Comes after the loop, so the lines already carry the group's title when header and lines
        // are saved.
        Cmdmenu::saveClick();
    }
};

// Only the header boxes go through the binder. The grid works on the `items` view directly, so its
// cells are not bound here.
class GroupForm : public framework::Stdforms {
public:
    GroupCmdmenu* cmd;
    framework::Fpointer* nav;
    framework::Fgetkey* key;   // phmstno
    QLabel* dateLabel;         //
    framework::Stextbox* date; // datadate
    framework::Xbrowse* lines; // the phrases of the group
    db::View* head = nullptr;
    db::View* items = nullptr;

    // Follows the same order as MemberForm, with two views: `head` feeds the boxes and `items` the
    // grid. The header is queried before the first refresh() reads it.
    explicit GroupForm(db::Connection& c, const QVariantList& args = {})
        : Stdforms(QStringLiteral("phrase")), binder_(*this, head)
    {
        setWindowTitle(QStringLiteral("片語資料維護"));
        useConnection(c);
        head = &db::View::open(session(), "phmst_v");
        items = &db::View::open(session(), "phrase_v");
        head->requery();

        cmd = new GroupCmdmenu(this);
        cmd->ptablename = QStringLiteral("phmst_v");
        cmd->pitemtables[0] = QStringLiteral("phrase_v");
        cmd->potom = cmd->pviewdbf = true;
        cmd->pmainfield = QStringLiteral("phmstno");
        nav = new framework::Fpointer(this);
        nav->ptablename = QStringLiteral("phmst_v");
        nav->pviewdbf = nav->potom = true;
        nav->pmainkey = QStringLiteral("phmstno");
        nav->pitemtables[0] = QStringLiteral("phrase_v");

        key = new framework::Fgetkey(this);
        key->setObjectName(QStringLiteral("fgetkey1"));
        key->setCaption(QStringLiteral("片語類別"));
        // The empty last argument means that this field names no picker form, unlike the look-ups
        // of MemberForm.
        key->setLookup(QStringLiteral("phmst"), QStringLiteral("phmstno"), QStringLiteral("phmstn"),
                       QString());
        key->setPmainkey(true);
        key->text1()->setMaxLength(20);
        dateLabel = new QLabel(QStringLiteral("建檔日期"), this);
        dateLabel->setObjectName(QStringLiteral("lbldate"));
        date = new framework::Stextbox(this);
        date->setObjectName(QStringLiteral("stextbox1"));
        date->setValueKind(framework::ValueKind::Date);
        for (QLabel* l : {key->label1(), dateLabel})
            l->setFixedWidth(96);

        lines = new framework::Xbrowse(this);
        lines->setObjectName(QStringLiteral("xbrowse1"));
        lines->setView(items);
        lines->setColumns({{QStringLiteral("pkno"), QStringLiteral("序號"), 70},
                           {QStringLiteral("phraseno"), QStringLiteral("片語代號"), 160},
                           {QStringLiteral("phrasename"), QStringLiteral("片語內容"), 460}});

        binder_.bind(key->text1(), "phmstno");
        binder_.bind(date, "datadate");
        connect(cmd, &framework::Cmdmenu::refreshRequested, this, [this] { refresh(); });
        connect(nav, &framework::Fpointer::refreshRequested, this, [this] { refresh(); });

        const framework::TouchLayout layout = framework::currentLayout();
        resize(layout.size());
        placeControls(layout.width, layout.height);
        refresh();
        start(args);
    }

    // The key field ends at 16 + 96 + 6 + 260 = 378; 40 further, at 418, the date label begins,
    // and its box follows at 520, which is 418 + 96 + 6. The grid starts 54 below that row and
    // fills the rest, with a margin of 16 on each side and at the bottom.
    void placeControls(int width, int height)
    {
        const QSize bar = cmd->sizeHint();
        cmd->setGeometry(16, 16, bar.width(), bar.height());
        const QSize moves = nav->sizeHint();
        nav->setGeometry(width - 16 - moves.width(), 16, moves.width(), moves.height());
        int y = 16 + bar.height() + 20;
        key->setGeometry(16, y, 96 + 6 + 260, 34);
        dateLabel->setGeometry(16 + 96 + 6 + 260 + 40, y, 96, 34);
        date->setGeometry(16 + 2 * (96 + 6) + 260 + 40, y, 140, 34);
        y += 54;
        lines->setGeometry(16, y, width - 32, height - y - 16);
    }

    void refresh()
    {
        binder_.redraw([this] {
            key->setText(QString::fromStdString(head->text("phmstno")));
            date->setText(QString::fromStdString(head->text("datadate")));
        });
        // Stands outside redraw() because the grid has no binding that would need switching off.
        lines->refresh();
    }

private:
    FieldBinder binder_;
};

} // namespace memberpos::test
