/*
 * Implements the one-line text box, its captioned variant and the helpers inputs share, all
 * following the state of the form they sit on. A FormStateLink finds that form and reruns the
 * box's refreshState(), which sets read-only and focus policy. A double click leads to pick(),
 * which builds a PhraseRequest and hands it to pickPhrase(); that opens a form by name and returns
 * the phrase to append, or nullopt. Phrases from the server or the local table pass through a
 * PhraseCursor, whose temporary table must exist until the list form has answered. The Seekphra
 * picker reads its own view and answers through pkeyvalue.
 */
#include "framework/inputfields.h"

#include "core/blanks.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/tempfile.h"
#include "framework/formregistry.h"
#include "framework/messages.h"
#include "framework/settings_positions.h"
#include "framework/stdforms.h"
#include "platform/db/session.h"
#include "platform/db/view.h"
#include "platform/odbc/link.h"
#include "platform/text/blanks.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace memberpos::framework {

namespace marks = core::marks;

// --- shared rules -------------------------------------------------------------------------

bool inputAllowed(const QWidget* control)
{
    const Stdforms* form = formOf(control);
    return !form || form->isEditable();
}

// The link is a QObject child of the owner, so it is deleted with it. The constructor already runs
// `refresh` once through attach(), so whatever the callback uses must be initialised before the
// link is created.
FormStateLink::FormStateLink(QWidget* owner, std::function<void()> refresh)
    : QObject(owner), owner_(owner), refresh_(std::move(refresh))
{
    owner->installEventFilter(this);
    attach();
}

// Looks the form up again and moves the signal connection only when it differs from the remembered
// one. Calling it repeatedly is therefore cheap and never stacks connections.
void FormStateLink::attach()
{
    // form_ is a QPointer and turns null when the form is destroyed, so a deleted form is not
    // compared by a stale address.
    Stdforms* form = formOf(owner_);
    if (form != form_) {
        disconnect(link_);
        form_ = form;
        if (form)
            link_ = connect(form, &Stdforms::condflagChanged, this, [this] { refresh_(); });
    }
    // Runs even when the form is unchanged: the callback may depend on more than the form, and a
    // control outside a form needs its state set as well.
    refresh_();
}

bool FormStateLink::eventFilter(QObject* watched, QEvent* e)
{
    // Qt sends ParentChange only to the widget that is itself reparented. When an outer container
    // moves to another form, the Show event catches it, as do the attach() calls in focusInEvent()
    // and pick().
    if (watched == owner_ && (e->type() == QEvent::ParentChange || e->type() == QEvent::Show))
        attach();
    // The events are only observed; returning true would keep them from the control.
    return false;
}

bool routeFunctionKey(QWidget* control, QKeyEvent* e)
{
    // The keypad flag is masked out because it tells where the key sits, not that a modifier is
    // held. Shift+F5 still counts as modified and is left to the editor.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const int key = e->key();
    // The range test relies on Qt numbering its function keys consecutively, so F3 to F12 pass and
    // F1 or F2 do not.
    if (mods != Qt::NoModifier || key < Qt::Key_F3 || key > Qt::Key_F12)
        return false;
    if (Stdforms* form = formOf(control))
        form->handleFunctionKey(key);
    e->accept();
    return true;
}

void popupEditMenu(QWidget* editor, const QPoint& globalPos)
{
    // popup() returns at once, so the menu has to live on the heap; a local object would vanish
    // before the user could choose. As a child of the editor it also goes away if the editor is
    // destroyed first.
    auto* menu = new QMenu(editor);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* cut = menu->addAction(core::text(msg::menuCut));
    QAction* copy = menu->addAction(core::text(msg::menuCopy));
    QAction* paste = menu->addAction(core::text(msg::menuPaste));
    QAction* all = menu->addAction(core::text(msg::menuSelectAll));
    bool readOnly = false;
    // The three editor classes share no base that declares these slots, so each gets its own
    // connections. For another kind of widget the menu opens, but its entries do nothing.
    if (auto* l = qobject_cast<QLineEdit*>(editor)) {
        readOnly = l->isReadOnly();
        QObject::connect(cut, &QAction::triggered, l, &QLineEdit::cut);
        QObject::connect(copy, &QAction::triggered, l, &QLineEdit::copy);
        QObject::connect(paste, &QAction::triggered, l, &QLineEdit::paste);
        QObject::connect(all, &QAction::triggered, l, &QLineEdit::selectAll);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(editor)) {
        readOnly = p->isReadOnly();
        QObject::connect(cut, &QAction::triggered, p, &QPlainTextEdit::cut);
        QObject::connect(copy, &QAction::triggered, p, &QPlainTextEdit::copy);
        QObject::connect(paste, &QAction::triggered, p, &QPlainTextEdit::paste);
        QObject::connect(all, &QAction::triggered, p, &QPlainTextEdit::selectAll);
    } else if (auto* t = qobject_cast<QTextEdit*>(editor)) {
        readOnly = t->isReadOnly();
        QObject::connect(cut, &QAction::triggered, t, &QTextEdit::cut);
        QObject::connect(copy, &QAction::triggered, t, &QTextEdit::copy);
        QObject::connect(paste, &QAction::triggered, t, &QTextEdit::paste);
        QObject::connect(all, &QAction::triggered, t, &QTextEdit::selectAll);
    }
    // A box that takes no input now lets its text be copied, not changed.
    cut->setEnabled(!readOnly);
    paste->setEnabled(!readOnly);
    menu->popup(globalPos);
}

// The pick is tested before `enterable`, so a picking box consumes a left double click even while
// its form is closed to input; InputBox::pick() then checks the state itself. A right double click
// on an enterable box falls through to the editor.
bool takeDoubleClick(QMouseEvent* e, bool picks, bool enterable, const std::function<void()>& pick)
{
    if (e->button() == Qt::LeftButton && picks) {
        e->accept();
        pick();
        return true;
    }
    if (!enterable) {
        e->accept();
        return true;
    }
    return false;
}

void returnToField(QWidget* field)
{
    // Activation comes first, because keyboard input reaches a focused widget only while its
    // window is active.
    if (field->window() && !field->window()->isActiveWindow())
        field->window()->activateWindow();
    field->setFocus(Qt::OtherFocusReason);
}

QString trimBlanks(const QString& text)
{
    return text::trimBlanks(text);
}

bool isEmptyValue(const QString& text, ValueKind kind)
{
    switch (kind) {
    // Blanks and thousands separators are dropped before parsing: "0.00" and " " are empty,
    // "1,000" becomes 1000 and is not. Text that does not parse, such as "12a", counts as filled,
    // so it is not selected for overwriting.
    case ValueKind::Number: {
        QString digits = text;
        digits.remove(QLatin1Char(' ')).remove(QLatin1Char(','));
        if (digits.isEmpty())
            return true;
        bool ok = false;
        const double v = digits.toDouble(&ok);
        return ok && v == 0.0;
    }
    // Only digits decide, so a mask with nothing but separators, "  /  /  ", is empty and a
    // half-typed "20/  /  " is not.
    case ValueKind::Date:
        for (QChar ch : text) {
            if (ch.isDigit())
                return false;
        }
        return true;
    case ValueKind::Text:
    default:
        return trimBlanks(text).isEmpty();
    }
}

// --- the phrase pick ----------------------------------------------------------------------

namespace {

// One phrase as both sources deliver it, with text in stored form; the fields match the first four
// columns of the temporary cursor.
struct PhraseRow {
    std::string phraseno;
    std::string phrasename;
    std::string phmstno;
    std::int64_t pkno = 0;
};

// Reads the phrases of three groups: the field's own, the common one and kCommDataGroup. The
// conditions are joined by OR in a single WHERE, so a row that fits several groups is returned
// once. Database errors leave as exceptions, which pickPhrase() catches.
std::vector<PhraseRow> localPhrases(db::Connection& c, const PhraseRequest& r)
{
    const db::Dialect& d = c.dialect();
    const std::string group = d.quoteIdent("phmstno");
    const std::vector<QString> groups{r.ownGroup, r.commonGroup, kCommDataGroup};
    std::string where;
    std::vector<db::Value> params;
    for (const QString& g : groups) {
        const std::string title = core::storedText(g);
        if (!where.empty())
            where += " OR ";
        // The length is counted in characters, not in the bytes of the std::string. An own group
        // "電話" gives substr(phmstno, 1, 2) = ?, which also accepts the title "電話備註"; its byte
        // length would compare too much of the title and miss it.
        if (r.prefixGroups) {
            // As far as the field's group reaches: an empty group matches every title.
            const qsizetype chars = QString::fromStdString(title).size();
            where += "substr(" + group + ", 1, " + std::to_string(chars) + ") = ?";
        } else {
            where += group + " = ?";
        }
        // One value per condition, added in the same loop, keeps the parameters in the order of
        // the question marks.
        params.emplace_back(title);
    }
    // Group and pkno break ties between equal names, so the list order is the same on each run;
    // PhraseCursor::fill() then freezes it in rowno.
    const std::string sql = "SELECT " + d.quoteIdent("phraseno") + ", " +
                            d.quoteIdent("phrasename") + ", " + group + ", " +
                            d.quoteIdent("pkno") + " FROM " + d.quoteIdent("phrase") + " WHERE " +
                            where + " ORDER BY " + d.machineOrder(d.quoteIdent("phrasename")) +
                            ", " + group + ", " + d.quoteIdent("pkno");
    std::vector<PhraseRow> rows;
    auto cursor = c.query(sql, params);
    while (cursor->next()) {
        rows.push_back({db::asText(cursor->value(0)), db::asText(cursor->value(1)),
                        db::asText(cursor->value(2)), db::asInt(cursor->value(3))});
    }
    return rows;
}

// The server's phrases; nullopt when the statement failed (or the table name is no
// plain SQL name, which is never sent).
std::optional<std::vector<PhraseRow>> serverPhrases(const PhraseRequest& r)
{
    const QString table = r.props.pphrasetable.trimmed().isEmpty() ? QStringLiteral("pub_phrase")
                                                                   : r.props.pphrasetable.trimmed();
    // A table name cannot be a bound parameter and is joined into the statement, so it has to pass
    // as an identifier first. The group titles are bound.
    if (!odbc::isSqlIdentifier(table))
        return std::nullopt;
    const int handle = core::globals()._xconnectionid.value_or(odbc::kNoLink);
    // Unlike the local query, this one compares the titles exactly whatever prefixGroups says, and
    // asks for two groups, without kCommDataGroup.
    const odbc::StatementResult res = odbc::runStatement(
        handle,
        QStringLiteral("SELECT * FROM ") + table +
            QStringLiteral(" WHERE phmstno = ? OR phmstno = ? ORDER BY phrasename"),
        {r.commonGroup, r.ownGroup});
    if (!res.ok) {
        qWarning("phrase list from the server failed: %s", qPrintable(res.error));
        return std::nullopt;
    }
    // The columns come from SELECT *, so their positions are looked up by name. A missing column
    // gives -1, which the code below turns into an empty text or a pkno of 0.
    const int no = res.record.indexOf(QStringLiteral("phraseno"));
    const int name = res.record.indexOf(QStringLiteral("phrasename"));
    const int grp = res.record.indexOf(QStringLiteral("phmstno"));
    const int pk = res.record.indexOf(QStringLiteral("pkno"));
    auto text = [](const QVariantList& row, int i) {
        return i < 0 || i >= row.size() ? std::string() : core::storedText(row.at(i).toString());
    };
    std::vector<PhraseRow> rows;
    for (const QVariantList& row : res.rows) {
        rows.push_back({text(row, no), text(row, name), text(row, grp),
                        pk < 0 || pk >= row.size() ? 0 : row.at(pk).toLongLong()});
    }
    return rows;
}

// English appears only when the request allows it and the interface is English. GetkeyBox sets
// englishFailure to false, so its failures always show the other text.
void showPhraseFailure(bool english)
{
    const bool en = english && core::englishUi();
    core::msgbox(text::pick(msg::phraseChannelFailed, en), text::pick(core::msg::titleInfo, en));
}

// Folds the two ways of declining, no answer at all and "NOSHOW", into nullopt. An empty string is
// a real answer and passes through.
std::optional<QString> phraseAnswer(const std::optional<QString>& answer)
{
    if (!answer || *answer == kPhraseNoShow)
        return std::nullopt;
    return answer;
}

// The temporary phrase cursor, dropped when the pick ends however it ends.
class PhraseCursor {
public:
    // Keeps a reference to the session, which must outlive this object. Two names are held: name_
    // closes the cursor in the session, table_ is what SQL statements use.
    explicit PhraseCursor(db::Session& session) : session_(session)
    {
        name_ = core::tempfile(QStringLiteral("C")).toStdString();
        table_ = session_.createTempCursor(name_, {{"phraseno", db::FieldType::Char, 20, 0},
                                                   {"phrasename", db::FieldType::Char, 60, 0},
                                                   {"phmstno", db::FieldType::Char, 40, 0},
                                                   {"pkno", db::FieldType::Integer, 0, 0},
                                                   {"rowno", db::FieldType::Integer, 0, 0}});
    }
    ~PhraseCursor()
    {
        // An exception leaving a destructor ends the program, so a failed close is swallowed.
        try {
            session_.close(name_);
        } catch (...) {
        }
    }
    // A copy would close the same cursor a second time.
    PhraseCursor(const PhraseCursor&) = delete;
    PhraseCursor& operator=(const PhraseCursor&) = delete;

    void fill(const std::vector<PhraseRow>& rows)
    {
        db::Connection& c = session_.connection();
        const db::Dialect& d = c.dialect();
        auto insert =
            c.prepare("INSERT INTO " + d.quoteIdent(table_) +
                      " (phraseno, phrasename, phmstno, pkno, rowno) VALUES (?, ?, ?, ?, ?)");
        // Raised before use, so rowno starts at 1 and follows the order of `rows`.
        std::int64_t n = 0;
        for (const PhraseRow& r : rows)
            insert->exec({r.phraseno, r.phrasename, r.phmstno, r.pkno, ++n});
    }
    QString table() const { return QString::fromStdString(table_); }

private:
    db::Session& session_;
    std::string name_;
    std::string table_;
};

} // namespace

// Chooses the source, opens the matching form and blocks until it has answered. The field may be
// gone by then, so it is not touched after the form closes; the caller checks and updates it.
std::optional<QString> pickPhrase(QWidget* field, const PhraseRequest& r)
{
    QWidget* parent = field ? field->window() : nullptr;
    // This setting is tested first and wins over psqlquery: with '0' the picker form opens even
    // for a field that asks for the server's table.
    if (core::markChar(marks::phrase_source) == QLatin1Char('0')) {
        const QString name = r.props.pshowform.trimmed();
        // Registers the built-in picker only if the name is still free, so a form registered
        // earlier under it is kept. Other form names are left to the registry.
        if (name.compare(QLatin1String("seekphra"), Qt::CaseInsensitive) == 0 && !formExists(name))
            registerPhrasePicker();
        return phraseAnswer(
            openForm(name, {r.current, r.props.pshowrow, r.props.pshowcol}, parent));
    }
    const QString listForm = r.props.plookform.trimmed();
    const bool server = r.props.psqlquery || core::markChar(marks::phrase_source) == '2';
    std::vector<PhraseRow> rows;
    // An unreadable server list ends the pick with a message, whereas a readable list without rows
    // still opens the form.
    if (server) {
        auto found = serverPhrases(r);
        if (!found) {
            showPhraseFailure(r.englishFailure);
            return std::nullopt;
        }
        rows = std::move(*found);
    }
    Stdforms* form = formOf(field);
    try {
        // Declared before the cursor on purpose: locals are destroyed in reverse order, so the
        // cursor is closed while its session still exists. A field on a form borrows that form's
        // session instead.
        std::unique_ptr<db::Session> own;
        db::Session* session = nullptr;
        if (form) {
            session = &form->session();
        } else {
            own = std::make_unique<db::Session>();
            session = own.get();
        }
        if (!server)
            rows = localPhrases(session->connection(), r);
        PhraseCursor cursor(*session);
        cursor.fill(rows);
        // The answer is complete before `cursor` is destroyed, so the list form can read the table
        // for as long as it is open.
        return phraseAnswer(openForm(
            listForm, {r.current, r.props.pshowrow, r.props.pshowcol, cursor.table()}, parent));
    } catch (const std::exception& ex) {
        qWarning("phrase list failed: %s", ex.what());
        showPhraseFailure(r.englishFailure);
        return std::nullopt;
    }
}

// --- the phrase picker seekphra ------------------------------------------------------------

namespace {

// The phrase picker: a two-column list of phrase and group. The result travels in pkeyvalue, not
// in how the window closed, since OK and cancel both end in accept().
class Seekphra : public Stdforms {
public:
    explicit Seekphra(QWidget* parent) : Stdforms(QStringLiteral("seekphra"), parent)
    {
        setWindowTitle(core::text(msg::phrasesTitle));
        setPcondflag(kEditing);
        // Preset to the declining answer, so leaving the window without choosing a row keeps the
        // field as it was.
        pkeyvalue = kPhraseNoShow;
        resize(460, 380);
        auto* box = new QVBoxLayout(this);
        grid_ = new QTableWidget(this);
        grid_->setObjectName(QStringLiteral("grid1"));
        grid_->setColumnCount(2);
        grid_->setHorizontalHeaderLabels(
            {core::text(msg::phraseColumn), core::text(msg::phraseGroupColumn)});
        grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        grid_->verticalHeader()->hide();
        grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid_->setSelectionMode(QAbstractItemView::SingleSelection);
        grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        box->addWidget(grid_, 1);
        auto* buttons = new QHBoxLayout;
        auto* ok = new QPushButton(core::text(core::msg::buttonOk), this);
        ok->setObjectName(QStringLiteral("Command1"));
        auto* cancel = new QPushButton(core::text(core::msg::buttonCancel), this);
        cancel->setObjectName(QStringLiteral("Command2"));
        buttons->addStretch();
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        box->addLayout(buttons);
        connect(ok, &QPushButton::clicked, this, [this] { choose(grid_->currentRow()); });
        connect(cancel, &QPushButton::clicked, this, [this] {
            pkeyvalue = kPhraseNoShow;
            accept();
        });
        connect(grid_, &QTableWidget::cellDoubleClicked, this,
                [this](int row, int) { choose(row); });
        load();
        start();
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // Return picks the current row only while the list has the focus; on a button or elsewhere
        // the key goes to the base form.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && grid_->hasFocus()) {
            choose(grid_->currentRow());
            return;
        }
        Stdforms::keyPressEvent(e);
    }

private:
    void load()
    {
        try {
            db::View& view = db::View::open(session(), "phrase_sv");
            view.setParameter(std::string());
            view.requery();
            const int name = view.fieldIndex("phrasename");
            const int group = view.fieldIndex("phmstno");
            const int n = view.rowCount();
            // The rows must exist before they are filled, because QTableWidget ignores items set
            // outside its row count.
            grid_->setRowCount(n);
            for (int i = 0; i < n; ++i) {
                grid_->setItem(i, 0,
                               new QTableWidgetItem(
                                   QString::fromStdString(db::asText(view.valueAt(i, name)))));
                grid_->setItem(i, 1,
                               new QTableWidgetItem(
                                   QString::fromStdString(db::asText(view.valueAt(i, group)))));
            }
            if (n > 0)
                grid_->setCurrentCell(0, 0);
        } catch (const std::exception& ex) {
            // No phrases to offer: the list stays empty and cancel leaves the field.
            qWarning("phrase picker: %s", ex.what());
        }
    }
    void choose(int row)
    {
        // An empty list has no current row and reports -1; the window then stays open instead of
        // returning an empty phrase.
        if (row < 0 || !grid_->item(row, 0))
            return;
        pkeyvalue = grid_->item(row, 0)->text();
        pshowmark = true;
        accept();
    }

    QTableWidget* grid_;
};

} // namespace

void registerPhrasePicker()
{
    registerForm(QStringLiteral("seekphra"), [](QWidget* parent, const QVariantList&) -> Stdforms* {
        return new Seekphra(parent);
    });
}

// --- the one-line text box ------------------------------------------------------------------

InputBox::InputBox(QWidget* parent) : QLineEdit(parent)
{
    // The link calls refreshState() at once, while this constructor still runs. A virtual call
    // made here reaches InputBox::enterable(), not a subclass's version; that one takes effect
    // from the next refresh, at the latest when the box is shown.
    link_ = new FormStateLink(this, [this] { refreshState(); });
}

void InputBox::setKeepReadOnly(bool on)
{
    keepReadOnly_ = on;
    refreshState();
}

void InputBox::refreshState()
{
    // A box kept read-only still takes the focus while the form is open, so its text can be
    // selected and copied.
    applyEntryState(this, enterable(), keepReadOnly_);
}

std::optional<PhraseRequest> InputBox::phraseRequest() const
{
    return std::nullopt;
}

// Only trailing and leading blanks of the old text go; the answer is added as it came. GetkeyBox
// trims both: "abc " and " def " become "abcdef".
QString InputBox::appended(const QString& answer) const
{
    return trimBlanks(text()) + answer;
}

bool InputBox::pickEnabled() const
{
    return phrase_.penablephrase;
}

// Emits picked() whenever a phrase form was asked for, with "NOSHOW" if nothing was chosen. A
// closed box, a missing request and otherPick() all return without the signal.
void InputBox::pick()
{
    link_->attach();
    if (!enterable())
        return;
    if (!phrase_.penablephrase) {
        otherPick();
        return;
    }
    const std::optional<PhraseRequest> request = phraseRequest();
    if (!request)
        return;
    // The picker runs its own event loop, in which the box may be deleted; the guarded pointer
    // tells whether `this` may still be used.
    QPointer<InputBox> self(this);
    const std::optional<QString> answer = pickPhrase(this, *request);
    if (!self)
        return;
    if (answer)
        setText(appended(*answer));
    // Follows setText() because regaining the focus runs focusInEvent(), which selects the whole
    // text of a box it finds empty. With the phrase already in place, it stays unselected.
    returnToField(this);
    emit picked(answer.value_or(kPhraseNoShow));
}

void InputBox::focusInEvent(QFocusEvent* e)
{
    link_->attach();
    QLineEdit::focusInEvent(e);
    // A box with a real value keeps the caret where the click or Tab put it.
    if (!enterable() || !isEmptyValue(text(), kind_))
        return;
    // After the click that brought the focus has placed the caret, so the first
    // keystroke replaces the empty value.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            selectAll();
    });
}

void InputBox::keyPressEvent(QKeyEvent* e)
{
    if (routeFunctionKey(this, e))
        return;
    QLineEdit::keyPressEvent(e);
}

void InputBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (!takeDoubleClick(e, pickEnabled(), enterable(), [this] { pick(); }))
        QLineEdit::mouseDoubleClickEvent(e);
}

void InputBox::contextMenuEvent(QContextMenuEvent* e)
{
    // Accepting the event keeps it from travelling on to the parent; QLineEdit's own menu is not
    // shown because the base handler is not called.
    e->accept();
    popupEditMenu(this, e->globalPos());
}

// --- the labelled input field ---------------------------------------------------------------

GetkeyBox::GetkeyBox(Getkey* owner) : InputBox(owner), owner_(owner) {}

std::optional<PhraseRequest> GetkeyBox::phraseRequest() const
{
    // A number or a date takes no phrase.
    if (valueKind() != ValueKind::Text)
        return std::nullopt;
    // Built anew for each pick, so a caption changed at run time changes the group too. As
    // prefixGroups is set, a field with an empty caption is offered every local phrase.
    PhraseRequest r;
    r.current = trimBlanks(text());
    r.ownGroup = trimBlanks(owner_->caption());
    r.commonGroup = kCommonPhraseGroup;
    r.prefixGroups = true;
    r.englishFailure = false;
    r.props = phraseProps();
    return r;
}

QString GetkeyBox::appended(const QString& answer) const
{
    return trimBlanks(text()) + trimBlanks(answer);
}

Getkey::Getkey(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    label1_ = new QLabel(QStringLiteral("欄位說明"), this);
    label1_->setObjectName(QStringLiteral("Label1"));
    text1_ = new GetkeyBox(this);
    text1_->setObjectName(QStringLiteral("Text1"));
    row->addWidget(label1_);
    row->addWidget(text1_, 1);
    // Focus given to the container lands in the text box, so callers need not reach for text1().
    setFocusProxy(text1_);
}

QString Getkey::caption() const
{
    return label1_->text();
}

void Getkey::setCaption(const QString& caption)
{
    label1_->setText(caption);
}

void Getkey::setLabelWidth(int width)
{
    if (width > 0)
        label1_->setFixedWidth(width);
    else
        label1_->setMinimumWidth(0);
}

} // namespace memberpos::framework
