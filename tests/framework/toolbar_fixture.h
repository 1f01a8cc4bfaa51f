/*
 * Supplies toolbar tests with a seeded sales database and two small maintenance windows that run
 * on it. A test builds the store, adds rows through its helpers and constructs a form on a
 * connection. The form's constructor attaches the connection, opens the views, creates toolbar,
 * record pointer and boxes, then ties the boxes to columns through the binder and shows the record
 * last. The forms keep plain pointers to their parts, so a test can click and type directly.
 */
#pragma once
// Reference maintenance forms built only from the framework, over a real store:
//   PhraseForm  master-detail: phrase groups (phmst_v) with their phrases (phrase_v) in
//               the detail grid;
//   ShiftForm   single table: the shifts (possch) as a buffered table.
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "database/definitions.h"
#include "framework/cmdmenu.h"
#include "framework/detailgrid.h"
#include "framework/fieldbinder.h"
#include "framework/fpointer.h"
#include "framework/lookupfields.h"
#include "framework/stdforms.h"
#include "framework/stextbox.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"
#include "platform/db/view.h"
#include "support/failing_connection.h"
#include "support/forms.h"
#include "support/store.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace memberpos::test {

// The sales database in a fresh working folder, on either engine; the process connection
// points at it.
class ToolbarStore : public TestStore {
public:
    explicit ToolbarStore(db::Engine engine = db::Engine::Sqlite) : TestStore(engine, "tb")
    {
        // Runs in the constructor, so the add helpers below can insert rows as soon as the store
        // object exists.
        start({database::stDatabase()});
    }

    // Another workstation: a connection of its own to the same store.
    std::unique_ptr<db::Connection> other() const { return open(); }

    // imaxno is stored just as given. addPhrase issues no update of it, so a test that needs the
    // counter to match its phrases passes the number itself.
    void addGroup(const std::string& no, int imaxno = 0)
    {
        conn->exec("INSERT INTO phmst (phmstno, imaxno) VALUES (?, ?)", {no, std::int64_t{imaxno}});
    }
    void addPhrase(const std::string& group, int pkno, const std::string& text)
    {
        // The phrase code comes from pkno alone: 3 gives "P3" in whichever group it is added.
        // Phrases of two groups need different pkno values if their codes must differ.
        conn->exec("INSERT INTO phrase (phraseno, phrasename, phmstno, pkno) VALUES (?, ?, ?, ?)",
                   {"P" + std::to_string(pkno), text, group, std::int64_t{pkno}});
    }
    void addShift(const std::string& no, const std::string& name)
    {
        // Both times are stored as empty strings rather than NULL.
        conn->exec("INSERT INTO possch (schno, schname, scbdate, scedate) VALUES (?, ?, '', '')",
                   {no, name});
    }
};

// A labelled box of the library in a form layout.
template <class Box>
Box* labelled(QWidget* parent, QFormLayout* form, const QString& label, const QString& name)
{
    // Box needs a constructor taking a parent widget, and the parent then owns it. The object name
    // lets a test find the box with findChild.
    auto* box = new Box(parent);
    box->setObjectName(name);
    form->addRow(label, box);
    return box;
}

// The form's own main key as the toolbar finds it (Form1.fgetkey1.text1): enterable only
// while a row is added, checked against the form's master as it is left.
inline QLineEdit* mainKeyField(QWidget* parent, QFormLayout* form, const QString& label)
{
    auto* key = labelled<framework::Fgetkey>(parent, form, label, QStringLiteral("fgetkey1"));
    key->setPshowform(QString());
    key->setPmainkey(true);
    // Hands back the inner line edit, not the Fgetkey around it, so callers bind and type into the
    // box itself.
    return key->text1();
}

// The phrase form's own rule: a group needs its title.
class PhraseCmdmenu : public framework::Cmdmenu {
public:
    using Cmdmenu::Cmdmenu;
    void saveClick() override
    {
        // Reads the record in the master view rather than the text box, so the rule judges the
        // value that has reached the view.
        const std::string group = masterView()->text("phmstno");
        // npos comes back for an empty title as well as for one made of spaces, so "" and "   "
        // are both refused while " A" passes. The early return keeps the base class from saving.
        if (group.find_first_not_of(' ') == std::string::npos) {
            core::msgbox(QStringLiteral("S片語類別不可空白"));
            return;
        }
        Cmdmenu::saveClick();
    }
};

class PhraseForm : public framework::Stdforms {
public:
    // These pointers own nothing: the widgets belong to the form's widget tree and the views are
    // opened on its session. Use them only while the form lives.
    PhraseCmdmenu* cmd;
    framework::Fpointer* nav;
    QLineEdit* key;
    QLineEdit* date;
    framework::Xbrowse* lines;
    db::View* head;
    db::View* items;

    explicit PhraseForm(db::Connection& c) : Stdforms(QStringLiteral("phrase"))
    {
        setWindowTitle(QStringLiteral("片語資料維護"));
        resize(1000, 640);
        // Comes before the views are opened, because they are opened on the form's session.
        useConnection(c);
        declareViews(QStringLiteral("phmst_v"), QStringLiteral("phmstno"),
                     {QStringLiteral("phrase_v")});
        head = &db::View::open(session(), "phmst_v");
        items = &db::View::open(session(), "phrase_v");
        head->requery();

        auto* v = new QVBoxLayout(this);
        auto* bars = new QHBoxLayout;
        cmd = new PhraseCmdmenu(this);
        nav = new framework::Fpointer(this);
        bars->addWidget(cmd);
        bars->addStretch(1);
        bars->addWidget(nav);
        v->addLayout(bars);

        auto* fields = new QFormLayout;
        key = mainKeyField(this, fields, QStringLiteral("片語類別"));
        auto* dateBox = labelled<framework::Stextbox>(this, fields, QStringLiteral("建檔日期"),
                                                      QStringLiteral("datadate"));
        dateBox->setValueKind(framework::ValueKind::Date);
        // Kept as a plain QLineEdit, which has no setValueKind, so the value kind is set through
        // dateBox first.
        date = dateBox;
        v->addLayout(fields);

        lines = new framework::Xbrowse(this);
        lines->setObjectName(QStringLiteral("xbrowse1"));
        lines->setView(items);
        // Field, heading and width. The widths add up to 640, which fits the form's 1000.
        lines->setColumns({{QStringLiteral("pkno"), QStringLiteral("序號"), 60},
                           {QStringLiteral("phraseno"), QStringLiteral("片語代號"), 160},
                           {QStringLiteral("phrasename"), QStringLiteral("片語內容"), 420}});
        v->addWidget(lines, 1);

        binder().bind(key, QStringLiteral("phmstno"));
        binder().bind(date, QStringLiteral("datadate"));
        // The grid is bound without a column name, as it already has its own view and columns.
        binder().bind(lines);
        // Comes last, once the boxes and the grid are bound.
        binder().show();
    }
};

class ShiftForm : public framework::Stdforms {
public:
    framework::Cmdmenu* cmd;
    framework::Fpointer* nav;
    QLineEdit* key;
    QLineEdit* name;
    QLineEdit* from;
    QLineEdit* to;
    db::View* shifts;

    explicit ShiftForm(db::Connection& c) : Stdforms(QStringLiteral("possch"))
    {
        setWindowTitle(QStringLiteral("班別資料維護"));
        resize(1000, 420);
        useConnection(c);
        declareViews(QStringLiteral("possch"), QStringLiteral("schno"));
        // Opens the table itself as the buffer. Unlike PhraseForm, this constructor declares no
        // detail view and makes no requery call.
        shifts = &framework::openTableBuffer(session(), "possch");

        auto* v = new QVBoxLayout(this);
        auto* bars = new QHBoxLayout;
        cmd = new framework::Cmdmenu(this);
        nav = new framework::Fpointer(this);
        bars->addWidget(cmd);
        bars->addStretch(1);
        bars->addWidget(nav);
        v->addLayout(bars);

        auto* fields = new QFormLayout;
        key = mainKeyField(this, fields, QStringLiteral("班別代號"));
        name = labelled<framework::Stextbox>(this, fields, QStringLiteral("班別名稱"),
                                             QStringLiteral("schname"));
        from = labelled<framework::Stextbox>(this, fields, QStringLiteral("開始時間"),
                                             QStringLiteral("scbdate"));
        to = labelled<framework::Stextbox>(this, fields, QStringLiteral("結束時間"),
                                           QStringLiteral("scedate"));
        v->addLayout(fields);
        // Takes up the spare height that the grid fills in PhraseForm, keeping the boxes at the
        // top.
        v->addStretch(1);

        binder().bind(key, QStringLiteral("schno"));
        binder().bind(name, QStringLiteral("schname"));
        binder().bind(from, QStringLiteral("scbdate"));
        binder().bind(to, QStringLiteral("scedate"));
        binder().show();
    }
};

} // namespace memberpos::test
