/*
 * Gives the toolbar tests a throw-away store, sample forms and input helpers. ToolbarStore resets
 * the global settings, creates the sales database and installs its connection as the process
 * default; it must be built before a form and outlive it, since forms only borrow the connection.
 * In the forms, typing goes into a view's buffer, the toolbar saves or undoes that buffer, and its
 * refresh signal copies the values back into the inputs. A change of form state decides which
 * inputs are unlocked.
 */
#pragma once
// Reference maintenance forms built only from the framework, over a real store:
//   PhraseForm  master-detail: phrase groups (phmst_v) with their phrases (phrase_v) in
//               the detail grid;
//   ShiftForm   single table: the shifts (possch) as a buffered table.
// Plus a connection that fails its Nth write, to break a save part-way.
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "database/definitions.h"
#include "framework/cmdmenu.h"
#include "framework/detailgrid.h"
#include "framework/fpointer.h"
#include "framework/stdforms.h"
#include "platform/db/connection.h"
#include "platform/db/creation.h"
#include "platform/db/postgres_engine.h"
#include "platform/db/session.h"
#include "platform/db/view.h"
#include "support/testsupport.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputMethodEvent>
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

// Settings strings of a fresh installation: every position '0'.
inline void freshToolbarSettings(const QString& workdir)
{
    auto& g = core::globals();
    // Filled to full length so that a test can afterwards set a single mark by its index.
    for (QString* s : {&g._xsysmark, &g._xsysmark2, &g._xsysmark3, &g._xsysmark6, &g._xsysmark0})
        *s = QString(500, QChar('0'));
    g._xur.clear();
    core::setWorkDir(workdir);
}

// The sales database in a fresh working folder, on either engine; the process connection
// points at it.
class ToolbarStore {
public:
    // Settings and folders come first because opening the store reads config. For Postgres the
    // caller must already know that testPgConninfo() holds a value, as it is dereferenced here
    // directly.
    explicit ToolbarStore(db::Engine engine = db::Engine::Sqlite)
    {
        freshToolbarSettings(work.path());
        config.workDir = work.stdPath();
        config.dataDir = work.stdPath() + "/data";
        if (engine == db::Engine::Postgres) {
            config.engine = db::Engine::Postgres;
            config.pgConninfo = *testPgConninfo();
            // A prefix of its own keeps the tables of this store apart from others in the same
            // Postgres database, and lets the destructor drop just these.
            config.schemaPrefix = uniqueName("tb") + "_";
        }
        auto c = db::openStore(config);
        db::createDatabase(*c, database::stDatabase());
        // Taken before ownership moves to the default connection. From then on conn is only
        // borrowed.
        conn = c.get();
        db::setDefaultConnection(std::move(c));
    }
    ~ToolbarStore()
    {
        // The connection is given up before the Postgres tables are dropped, and conn must not be
        // used after this.
        db::setDefaultConnection(nullptr);
        if (config.engine == db::Engine::Postgres)
            db::dropPostgresStore(config);
    }
    // A copy would clear the default connection and drop the tables a second time while the first
    // store is still in use.
    ToolbarStore(const ToolbarStore&) = delete;
    ToolbarStore& operator=(const ToolbarStore&) = delete;

    // Another workstation: a connection of its own to the same store.
    std::unique_ptr<db::Connection> other() const
    {
        auto c = db::openStore(config);
        // The tables exist already, so the definitions are only registered, not created again. The
        // default connection stays as it was.
        c->registerDatabase(database::stDatabase());
        return c;
    }

    void addGroup(const std::string& no, int imaxno = 0)
    {
        // The number is widened to 64 bits because that is the integer type used for db::Value
        // here.
        conn->exec("INSERT INTO phmst (phmstno, imaxno) VALUES (?, ?)", {no, std::int64_t{imaxno}});
    }
    void addPhrase(const std::string& group, int pkno, const std::string& text)
    {
        // The phrase code comes from the number alone: pkno 3 gives "P3" in any group, so use
        // different numbers across groups when codes must differ.
        conn->exec("INSERT INTO phrase (phraseno, phrasename, phmstno, pkno) VALUES (?, ?, ?, ?)",
                   {"P" + std::to_string(pkno), text, group, std::int64_t{pkno}});
    }
    void addShift(const std::string& no, const std::string& name)
    {
        // Both times are stored as empty strings, so a new shift shows blank time fields.
        conn->exec("INSERT INTO possch (schno, schname, scbdate, scedate) VALUES (?, ?, '', '')",
                   {no, name});
    }
    // One column of a query, as texts.
    std::vector<std::string> column(const std::string& sql) const
    {
        std::vector<std::string> out;
        auto cur = conn->query(sql);
        while (cur->next()) {
            // Integers are turned into digits, so count(*) on an empty table reads "0"; other
            // types go through asText. Rows keep the query's order, so a test comparing several
            // rows needs an ORDER BY.
            const db::Value v = cur->value(0);
            if (const auto* i = std::get_if<std::int64_t>(&v))
                out.push_back(std::to_string(*i));
            else
                out.push_back(db::asText(v));
        }
        return out;
    }

    // Declared first, so the folder object is destroyed after the other members that refer to it.
    TempWorkdir work;
    db::StoreConfig config;
    db::Connection* conn = nullptr;
};

// Forwards everything to a real connection, but throws on the Nth write (counted over
// every statement run through it, from 1) when `failAt` is set.
class FailingConnection : public db::Connection {
public:
    // Only a reference is kept, so the real connection must outlive this one.
    explicit FailingConnection(db::Connection& real) : real_(real) {}

    int failAt = 0; // 0: never
    // Never reset here. To fail a later write, count from the current total: after 4 writes,
    // failAt = 6 lets the fifth pass and refuses the sixth. Or set writes back to 0 first.
    int writes = 0;

    const db::Dialect& dialect() const override { return real_.dialect(); }
    const db::StoreConfig& config() const override { return real_.config(); }
    std::int64_t exec(std::string_view sql, const std::vector<db::Value>& params) override
    {
        // Counts before forwarding, so a refused write never reaches the database.
        countWrite();
        return real_.exec(sql, params);
    }
    std::unique_ptr<db::Cursor> query(std::string_view sql,
                                      const std::vector<db::Value>& params) override
    {
        // Reads are not counted, so extra queries in a save do not shift the write that fails.
        return real_.query(sql, params);
    }
    std::unique_ptr<db::Statement> prepare(std::string_view sql) override
    {
        // Prepared statements are wrapped too; otherwise writes run through them would escape the
        // count.
        return std::make_unique<Stmt>(*this, real_.prepare(sql));
    }
    // Transaction calls pass straight through and are not counted, so a rollback after the refused
    // write really takes place.
    void begin() override { real_.begin(); }
    void commit() override { real_.commit(); }
    void rollback() override { real_.rollback(); }
    int transactionDepth() const override { return real_.transactionDepth(); }
    void registerDatabase(const db::DatabaseDef& def) override { real_.registerDatabase(def); }
    const db::TableDef* table(std::string_view name) const override { return real_.table(name); }
    const db::ViewDef* view(std::string_view name) const override { return real_.view(name); }
    std::string databaseOf(std::string_view table) const override
    {
        return real_.databaseOf(table);
    }
    bool tableExists(std::string_view table) override { return real_.tableExists(table); }

private:
    // Owns the real statement but refers back to the connection for the shared count, so it must
    // not outlive that connection.
    class Stmt : public db::Statement {
    public:
        Stmt(FailingConnection& owner, std::unique_ptr<db::Statement> real)
            : owner_(owner), real_(std::move(real))
        {
        }
        std::int64_t exec(const std::vector<db::Value>& params) override
        {
            owner_.countWrite();
            return real_->exec(params);
        }
        std::unique_ptr<db::Cursor> query(const std::vector<db::Value>& params) override
        {
            return real_->query(params);
        }

    private:
        FailingConnection& owner_;
        std::unique_ptr<db::Statement> real_;
    };
    void countWrite()
    {
        ++writes;
        // Equality, not "at least", means one refusal only: the writes after it go through again,
        // so a test can repeat the save without changing failAt.
        if (failAt > 0 && writes == failAt)
            throw db::DbError(db::DbError::Kind::Other, "write refused (test)");
    }
    db::Connection& real_;
};

// A labelled line input bound to one field of a view.
inline QLineEdit* boundField(QWidget* parent, QFormLayout* form, const QString& label,
                             db::View* view, const std::string& field, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // Starts locked; the owning form unlocks it when its state allows editing.
    edit->setReadOnly(true);
    form->addRow(label, edit);
    // textEdited fires for user input and not for setText, so a refresh that fills the input does
    // not write back into the view. The view is captured as a plain pointer and must live as long
    // as the input.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [view, field](const QString& text) {
        // A date being typed is not a date until it is whole.
        try {
            // With no current row there is nothing to write to, so the typing is ignored. If the
            // view rejects an unfinished value, the typed text stays in the input.
            if (view->hasRow())
                view->setValue(field, db::Value{text.toStdString()}, db::Fit::Cut);
        } catch (const db::DbError&) {
        }
    });
    return edit;
}

// The form's main key as the toolbar expects to find it: Form1.fgetkey1.text1.
inline QLineEdit* boundKeyField(QWidget* parent, QFormLayout* form, const QString& label,
                                db::View* view, const std::string& field)
{
    // The extra widget exists for its name: the key is looked up by a path through fgetkey1 to
    // text1, so both names must stay as they are.
    auto* keyBox = new QWidget(parent);
    keyBox->setObjectName(QStringLiteral("fgetkey1"));
    auto* keyRow = new QHBoxLayout(keyBox);
    keyRow->setContentsMargins(0, 0, 0, 0);
    auto* key = new QLineEdit(keyBox);
    key->setObjectName(QStringLiteral("text1"));
    key->setReadOnly(true);
    keyRow->addWidget(key);
    form->addRow(label, keyBox);
    QObject::connect(key, &QLineEdit::textEdited, key, [view, field](const QString& text) {
        if (view->hasRow())
            view->setValue(field, db::Value{text.toStdString()}, db::Fit::Cut);
    });
    return key;
}

// The phrase form's own save: a group title is required, and every line carries it.
class PhraseCmdmenu : public framework::Cmdmenu {
public:
    using Cmdmenu::Cmdmenu;
    // Runs before the base save, which only happens if the group is filled in. The checks work on
    // the views' buffers, not on the input widgets.
    void saveClick() override
    {
        db::View* head = masterView();
        db::View* lines = detailView(0);
        const std::string group = head->text("phmstno");
        // True for an empty string as well as for one made of spaces only. Returning here skips
        // the base save, so nothing is written.
        if (group.find_first_not_of(' ') == std::string::npos) {
            core::msgbox(QStringLiteral("S片語類別不可空白"));
            return;
        }
        // Visits each line by moving the view's current row, so the detail view is left on its
        // last line. Lines that already carry the group are not set again.
        for (int i = 0; i < lines->rowCount(); ++i) {
            lines->moveTo(i);
            if (lines->text("phmstno") != group)
                lines->setValue("phmstno", db::Value{group});
        }
        Cmdmenu::saveClick();
    }
};

// The master and detail views are opened in one session, and both bars and the grid refer to them
// by the same names. Change a view name in one place and it has to change in all.
class PhraseForm : public framework::Stdforms {
public:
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
        useConnection(c);
        head = &db::View::open(session(), "phmst_v");
        items = &db::View::open(session(), "phrase_v");
        // Loads the master rows before the widgets are filled; refresh() at the end of the
        // constructor reads from them.
        head->requery();

        auto* v = new QVBoxLayout(this);
        auto* bars = new QHBoxLayout;
        cmd = new PhraseCmdmenu(this);
        cmd->ptablename = QStringLiteral("phmst_v");
        // The phrase lines are the first detail table, which the save above fetches as
        // detailView(0).
        cmd->pitemtables[0] = QStringLiteral("phrase_v");
        cmd->potom = cmd->pviewdbf = true;
        cmd->pmainfield = QStringLiteral("phmstno");
        nav = new framework::Fpointer(this);
        nav->ptablename = QStringLiteral("phmst_v");
        nav->pviewdbf = true;
        nav->pmainkey = QStringLiteral("phmstno");
        nav->potom = true;
        nav->pitemtables[0] = QStringLiteral("phrase_v");
        bars->addWidget(cmd);
        bars->addStretch(1);
        bars->addWidget(nav);
        v->addLayout(bars);

        auto* fields = new QFormLayout;
        key = boundKeyField(this, fields, QStringLiteral("片語類別"), head, "phmstno");
        date = boundField(this, fields, QStringLiteral("建檔日期"), head, "datadate",
                          QStringLiteral("datadate"));
        v->addLayout(fields);

        lines = new framework::Xbrowse(this);
        lines->setObjectName(QStringLiteral("xbrowse1"));
        lines->pbrowselect = QStringLiteral("phrase_v");
        lines->setView(items);
        lines->setColumns({{QStringLiteral("pkno"), QStringLiteral("序號"), 60},
                           {QStringLiteral("phraseno"), QStringLiteral("片語代號"), 160},
                           {QStringLiteral("phrasename"), QStringLiteral("片語內容"), 420}});
        v->addWidget(lines, 1);

        connect(cmd, &framework::Cmdmenu::refreshRequested, this, [this] { refresh(); });
        connect(nav, &framework::Fpointer::refreshRequested, this, [this] { refresh(); });
        // The key can be typed only while adding, so an existing group cannot be renamed here; the
        // date is open whenever the form is editable.
        connect(this, &Stdforms::condflagChanged, this, [this](int) {
            key->setReadOnly(pcondflag() != framework::kAdding);
            date->setReadOnly(!isEditable());
        });
        // Must match the object names set in boundKeyField.
        pgetkey = QStringLiteral("Form1.fgetkey1.text1");
        // Comes last because it uses the inputs and the grid created above.
        refresh();
    }

    // Copies one way, from view to widgets. It must run after each move, save or undo, as the
    // inputs do not follow the view by themselves.
    void refresh()
    {
        key->setText(QString::fromStdString(head->text("phmstno")));
        date->setText(QString::fromStdString(head->text("datadate")));
        lines->refresh();
    }
};

// The single-table counterpart: one buffer serves both bars and all four inputs, and there is no
// grid or detail table.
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
        // Opened on the table itself, not on a view definition as in PhraseForm, so neither bar
        // needs pviewdbf or a detail name.
        shifts = &framework::openTableBuffer(session(), "possch");

        auto* v = new QVBoxLayout(this);
        auto* bars = new QHBoxLayout;
        cmd = new framework::Cmdmenu(this);
        cmd->ptablename = QStringLiteral("possch");
        cmd->pmainfield = QStringLiteral("schno");
        nav = new framework::Fpointer(this);
        nav->ptablename = QStringLiteral("possch");
        nav->pmainkey = QStringLiteral("schno");
        bars->addWidget(cmd);
        bars->addStretch(1);
        bars->addWidget(nav);
        v->addLayout(bars);

        auto* fields = new QFormLayout;
        key = boundKeyField(this, fields, QStringLiteral("班別代號"), shifts, "schno");
        name = boundField(this, fields, QStringLiteral("班別名稱"), shifts, "schname",
                          QStringLiteral("schname"));
        from = boundField(this, fields, QStringLiteral("開始時間"), shifts, "scbdate",
                          QStringLiteral("scbdate"));
        to = boundField(this, fields, QStringLiteral("結束時間"), shifts, "scedate",
                        QStringLiteral("scedate"));
        v->addLayout(fields);
        v->addStretch(1);

        connect(cmd, &framework::Cmdmenu::refreshRequested, this, [this] { refresh(); });
        connect(nav, &framework::Fpointer::refreshRequested, this, [this] { refresh(); });
        // Same rule as in PhraseForm: the key opens only for a new record, the other three inputs
        // whenever the form is editable.
        connect(this, &Stdforms::condflagChanged, this, [this](int) {
            key->setReadOnly(pcondflag() != framework::kAdding);
            for (QLineEdit* e : {name, from, to})
                e->setReadOnly(!isEditable());
        });
        refresh();
    }

    // Fills the inputs from the buffer's current row; as setText does not raise textEdited,
    // nothing is written back.
    void refresh()
    {
        key->setText(QString::fromStdString(shifts->text("schno")));
        name->setText(QString::fromStdString(shifts->text("schname")));
        from->setText(QString::fromStdString(shifts->text("scbdate")));
        to->setText(QString::fromStdString(shifts->text("scedate")));
    }
};

// Types text into the focused editor: ASCII key by key, anything else as the input
// method commits it.
inline void typeText(QWidget* editor, const QString& text)
{
    for (const QChar ch : text) {
        // Below 0x80 a key click can carry the character: 'S' is 0x53. 早 is U+65E9, so it is sent
        // as committed text instead.
        if (ch.unicode() < 0x80) {
            QTest::keyClick(editor, ch.toLatin1());
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(ch));
            // sendEvent delivers at once, so mixed text such as "S1早" arrives in the order
            // written.
            QApplication::sendEvent(editor, &commit);
        }
    }
}

// Types into a line input as a user does: focus, select all, erase, type.
inline void typeInto(QLineEdit* edit, const QString& text)
{
    // Going through key events matters: they raise textEdited, which carries the text into the
    // view, while setText would change only the widget. The input must be unlocked first, as a
    // read-only one ignores erasing and typing.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    typeText(edit, text);
}

// Shows the form and waits (bounded) until it is active, so shortcuts and focus work.
inline bool showAndActivate(QWidget& w)
{
    w.show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    // Gives up after 2000 ms and returns false, so callers should assert the result before they
    // send input.
    return QTest::qWaitForWindowActive(&w, 2000);
}

inline void click(QAbstractButton* b)
{
    // A real mouse event, so a disabled button ignores it as it would a user's click; the toolbar
    // tests rely on that for closebtn while editing.
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace memberpos::test
