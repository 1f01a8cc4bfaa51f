#include "framework/lookupfields.h"

#include "core/docnumbers.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/formregistry.h"
#include "framework/messages.h"
#include "framework/settings_positions.h"
#include "framework/stdforms.h"
#include "platform/db/schema_registry.h"
#include "platform/db/session.h"
#include "platform/text/big5.h"
#include "platform/text/blanks.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>

namespace memberpos::framework {

namespace marks = core::marks;

// --- the existence query ------------------------------------------------------------------

namespace {

bool isTextType(db::FieldType t)
{
    return t == db::FieldType::Char || t == db::FieldType::Date || t == db::FieldType::DateTime ||
           t == db::FieldType::Memo;
}

const db::FieldDef* findField(const db::TableDef& table, const std::string& name)
{
    for (const auto& f : table.fields) {
        if (db::lowerName(f.name) == name)
            return &f;
    }
    return nullptr;
}

// A text as a value of the field's type; nullopt when it cannot be one (a number field
// given letters), which no stored row can equal.
std::optional<db::Value> valueFor(const db::FieldDef& f, const std::string& text)
{
    switch (f.type) {
    case db::FieldType::Numeric:
        if (auto d = db::Decimal::parse(text))
            return db::Value(*d);
        return std::nullopt;
    case db::FieldType::Integer:
    case db::FieldType::Logical:
        if (auto d = db::Decimal::parse(text))
            return db::Value(db::asInt(db::Value(*d)));
        return std::nullopt;
    default: {
        return db::Value(std::string(text::rightTrimmed(text)));
    }
    }
}

// Where a look-up reads: the table a name stands for, with the fixed conditions of a view.
struct KeySource {
    const db::TableDef* table = nullptr;
    const db::FieldDef* key = nullptr;
    std::string where; // conditions joined with AND, "" for none
    std::vector<db::Value> params;
    bool noRows = false;
};

KeySource keySource(db::Connection& c, const QString& select, const QString& keyField)
{
    const std::string name = db::lowerName(select.trimmed().toStdString());
    const std::string field = db::lowerName(keyField.trimmed().toStdString());
    KeySource s;
    const db::ViewDef* view = nullptr;
    if (!(s.table = c.table(name))) {
        view = c.view(name);
        if (view)
            s.table = c.table(view->baseTable);
    }
    if (!s.table)
        throw db::DbError(db::DbError::Kind::NotFound, "no table or view " + name);
    s.key = findField(*s.table, field);
    if (!s.key)
        throw db::DbError(db::DbError::Kind::NotFound, "no field " + field + " in " + name);
    if (!view)
        return s;
    s.noRows = view->filter == db::ViewFilter::NoRows;
    std::vector<db::FixedCondition> fixed = view->moreFixed;
    if (!view->fixed.field.empty())
        fixed.insert(fixed.begin(), view->fixed);
    static const char* const ops[] = {"=", "<>", "!=", ">", ">=", "<", "<="};
    const db::Dialect& d = c.dialect();
    for (const auto& cond : fixed) {
        if (std::find(std::begin(ops), std::end(ops), cond.op) == std::end(ops))
            throw db::DbError(db::DbError::Kind::Other,
                              "view " + view->name + ": unknown comparison " + cond.op);
        const db::FieldDef* f = findField(*s.table, db::lowerName(cond.field));
        if (!f)
            throw db::DbError(db::DbError::Kind::NotFound,
                              "no field " + cond.field + " in " + view->name);
        const auto literal = valueFor(*f, cond.value);
        if (!literal) {
            s.noRows = true;
            continue;
        }
        s.where += (s.where.empty() ? "" : " AND ") + d.quoteIdent(db::lowerName(f->name)) + " " +
                   cond.op + " ?";
        s.params.push_back(*literal);
    }
    return s;
}

} // namespace

bool keyExists(db::Connection& c, const QString& select, const QString& keyField,
               const QString& value, KeyMatch match)
{
    KeySource s = keySource(c, select, keyField);
    if (s.noRows)
        return false;
    std::string text = value.toStdString();
    if (s.key->type == db::FieldType::Char && s.key->width > 0)
        text = text::big5Cut(text, std::size_t(s.key->width));
    const db::Dialect& d = c.dialect();
    const std::string col = d.quoteIdent(db::lowerName(s.key->name));
    std::string cond;
    std::vector<db::Value> params;
    if (match == KeyMatch::Prefix && isTextType(s.key->type)) {
        // Trailing blanks of the code are kept: "G1 " asks for a key "G1" followed by
        // blanks, which stored keys (kept without them) only equal as a whole.
        const auto v = valueFor(*s.key, text);
        const std::string code = db::asText(*v);
        const qsizetype chars = QString::fromStdString(code).size();
        if (chars == 0)
            return false;
        cond = "substr(" + col + ", 1, " + std::to_string(chars) + ") = ?";
        params.emplace_back(code);
    } else {
        const auto v = valueFor(*s.key, text);
        if (!v)
            return false;
        cond = col + " = ?";
        params.push_back(*v);
    }
    params.insert(params.end(), s.params.begin(), s.params.end());
    const std::string sql = "SELECT 1 FROM " + d.quoteIdent(s.table->name) + " WHERE " + cond +
                            (s.where.empty() ? "" : " AND " + s.where) + " LIMIT 1";
    return c.scalar(sql, params).has_value();
}

std::optional<QString> storedKey(db::Connection& c, const QString& select, const QString& keyField,
                                 const QString& value, KeyMatch match)
{
    const KeySource s = keySource(c, select, keyField);
    const auto exists = [&](const QString& v) { return keyExists(c, select, keyField, v, match); };
    if (s.key->type != db::FieldType::Char)
        return exists(value) ? std::optional<QString>(value) : std::nullopt;
    if (match == KeyMatch::Exact)
        return core::findStoredNumber(value, exists, s.key->width);
    if (exists(value))
        return value;
    if (auto headed = core::blankHeaded(value, s.key->width); headed && exists(*headed))
        return headed;
    return std::nullopt;
}

std::optional<db::Value> keyBound(db::Connection& c, const QString& select, const QString& field,
                                  bool largest, db::FieldType* type)
{
    KeySource s = keySource(c, select, field);
    if (type)
        *type = s.key->type;
    if (s.noRows)
        return std::nullopt;
    const db::Dialect& d = c.dialect();
    const std::string col = d.quoteIdent(db::lowerName(s.key->name));
    const std::string order = isTextType(s.key->type) ? d.machineOrder(col) : col;
    const std::string sql = "SELECT " + col + " FROM " + d.quoteIdent(s.table->name) +
                            (s.where.empty() ? "" : " WHERE " + s.where) + " ORDER BY " + order +
                            (largest ? " DESC" : " ASC") + " LIMIT 1";
    return c.scalar(sql, s.params);
}

// --- the text box -------------------------------------------------------------------------

namespace {
// True while a refused field takes the focus back from the control it had moved to.
bool refocusing = false;
} // namespace

LookupBox::LookupBox(bool editMenu, QWidget* parent) : InputBox(parent), editMenu_(editMenu)
{
    setToolTip(core::text(msg::browseTip));
    connect(this, &QLineEdit::textEdited, this, &LookupBox::upperCase);
    // Again now that the main-key rule is in place.
    link_->attach();
}

bool LookupBox::enterable() const
{
    if (!InputBox::enterable())
        return false;
    const Stdforms* f = formOf(this);
    return !props_.pmainkey || !f || f->pcondflag() == kAdding;
}

void LookupBox::upperCase(const QString& typed)
{
    if (core::markChar(marks::key_upper_case) != QLatin1Char('1'))
        return;
    // Character by character, so the text keeps its length and the caret its place.
    QString upper = typed;
    for (QChar& ch : upper)
        ch = ch.toUpper();
    if (upper == typed)
        return;
    const int caret = cursorPosition();
    setText(upper);
    setCursorPosition(caret);
}

void LookupBox::keyPressEvent(QKeyEvent* e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier && e->key() == Qt::Key_F2) {
        lookup();
        e->accept();
        return;
    }
    InputBox::keyPressEvent(e);
}

void LookupBox::contextMenuEvent(QContextMenuEvent* e)
{
    e->accept();
    emit rightClicked();
    if (editMenu_)
        InputBox::contextMenuEvent(e);
}

void LookupBox::lookup()
{
    link_->attach();
    Stdforms* owner = form();
    if (!enterable())
        return;
    const QString name = props_.pshowform.trimmed();
    if (!formExists(name))
        return; // no picker to open: the field stays as it is
    // While the picker is open the focus is away in its window, which is no leaving of
    // the field; pfuture2 tells every look-up field of the form so.
    if (owner)
        owner->pfuture2 = kWindowsOpen;
    QPointer<LookupBox> self(this);
    const std::optional<QString> answer =
        openForm(name, {text(), props_.pshowrow, props_.pshowcol}, window());
    if (!self)
        return;
    // The picked value is checked like a typed one when the focus leaves the field.
    if (Stdforms* back = form())
        back->pfuture2 = QString();
    const bool noChoice =
        !answer || *answer == kNoShow || (props_.blankIsNoChoice && trimBlanks(*answer).isEmpty());
    if (!noChoice)
        setText(*answer);
    // Back to the form's window (a window manager does it; not every platform does).
    if (answer && window() && !window()->isActiveWindow())
        window()->activateWindow();
    setFocus(Qt::OtherFocusReason);
    entered_ = true;
    emit lookupDone(answer.value_or(kNoShow));
}

bool LookupBox::refuse(const core::Message& why)
{
    core::msgbox(core::text(why), core::text(core::msg::titleInfo));
    // In touch mode a refused code is cleared so the next one can be keyed at once.
    if (core::globals()._xtouchmode == QLatin1String("!"))
        clear();
    return false;
}

bool LookupBox::valid()
{
    link_->attach();
    Stdforms* owner = form();
    const int state = owner ? owner->pcondflag() : kEditing;
    bool ok = true;
    if (state == kUndoing || text().trimmed().isEmpty()) {
        ok = true;
    } else {
        const bool addingMainKey = props_.pmainkey && state == kAdding;
        std::optional<bool> found;
        std::optional<QString> stored;
        try {
            db::Connection& c = connection_ ? *connection_ : db::defaultConnection();
            // The form's own main key is looked up in the master the form declares.
            const bool declared = props_.pmainkey && owner && owner->views().declared();
            const QString select = declared ? owner->views().master : props_.pshowselect;
            const QString key = declared ? owner->views().key : props_.pshowkey;
            // A new main key is new as typed; any other code names the stored key.
            if (addingMainKey)
                found = keyExists(c, select, key, text(), props_.match);
            else
                found = (stored = storedKey(c, select, key, text(), props_.match)).has_value();
        } catch (const std::exception& ex) {
            // A check that could not run accepts nothing, but keeps what was typed.
            core::msgbox(core::text(msg::readFailed).arg(QString::fromStdString(ex.what())),
                         core::text(core::msg::titleInfo));
            ok = false;
        }
        // Only a head found changes the field; trailing blanks are no difference.
        if (stored && *stored != text() && *stored != core::storedNumber(text()))
            setText(*stored);
        if (found) {
            if (*found)
                ok = addingMainKey ? refuse(msg::numberExists) : true;
            else
                ok = addingMainKey || props_.pexitcond || refuse(msg::numberMissing);
        }
    }
    emit checked(ok);
    return ok;
}

void LookupBox::focusInEvent(QFocusEvent* e)
{
    // A code keeps its caret where the click put it: no select-all on entry.
    link_->attach();
    entered_ = true;
    // Past the input box on purpose: its entry selects an empty value whole.
    QLineEdit::focusInEvent(e); // NOLINT(bugprone-parent-virtual-call)
}

void LookupBox::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    const Qt::FocusReason reason = e->reason();
    // A window or menu that comes up over the form takes the focus for a while; the
    // field is left only when the focus moves on within the form.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
        reason == Qt::MenuBarFocusReason)
        return;
    if (refocusing) {
        // The focus is only passing through on its way back to a refused field.
        entered_ = false;
        return;
    }
    if (!entered_ || checking_ || isReadOnly())
        return;
    Stdforms* owner = form();
    if (owner && owner->pfuture2.toString() == kWindowsOpen)
        return;
    if (!isVisible() || (owner && !owner->isVisible()))
        return; // the form is closing
    entered_ = false;
    checking_ = true;
    const bool ok = valid();
    checking_ = false;
    if (!ok) {
        refocusing = true;
        setFocus(Qt::OtherFocusReason);
        refocusing = false;
    }
}

void blankAnswersAreNoChoice(QWidget* form)
{
    for (LookupBox* box : form->findChildren<LookupBox*>())
        box->props().blankIsNoChoice = true;
}

namespace {

// A grid cell still being typed in is ended as its grid ends it when a function key is
// pressed in it: the value goes into the row and the editor closes. A key that takes no
// focus (a picture, a mirrored toolbar button) would otherwise leave the editor open and
// act without the value typed.
void finishCellEditing()
{
    QWidget* editor = QApplication::focusWidget();
    while (editor) {
        QWidget* viewport = editor->parentWidget();
        auto* view =
            viewport ? qobject_cast<QAbstractItemView*>(viewport->parentWidget()) : nullptr;
        if (view && view->viewport() == viewport) {
            // The open editor of a cell is the widget of its index.
            if (view->indexWidget(view->currentIndex()) != editor)
                return;
            QAbstractItemDelegate* delegate = view->itemDelegateForIndex(view->currentIndex());
            if (!delegate)
                return;
            emit delegate->commitData(editor);
            emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
            return;
        }
        editor = viewport;
    }
}

} // namespace

bool checkFocusedLookup()
{
    finishCellEditing();
    auto* box = qobject_cast<LookupBox*>(QApplication::focusWidget());
    return !box || box->isReadOnly() || box->valid();
}

// --- Fgetkey ------------------------------------------------------------------------------

Fgetkey::Fgetkey(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    label1_ = new QLabel(QStringLiteral("欄位說明"), this);
    label1_->setObjectName(QStringLiteral("Label1"));
    text1_ = new LookupBox(true, this);
    text1_->setObjectName(QStringLiteral("Text1"));
    // The text box takes the container's height, so touch forms size the field by it.
    text1_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    label1_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(label1_);
    row->addWidget(text1_, 1);
    setFocusProxy(text1_);
}

QString Fgetkey::text() const
{
    return text1_->text();
}

void Fgetkey::setText(const QString& text)
{
    text1_->setText(text);
}

void Fgetkey::setCaption(const QString& caption)
{
    label1_->setText(caption);
}

void Fgetkey::setPmainkey(bool v)
{
    text1_->props().pmainkey = v;
    text1_->refreshState();
}

// --- Bgetkey ------------------------------------------------------------------------------

Bgetkey::Bgetkey(QWidget* parent) : LookupBox(false, parent)
{
    props().pshowcol = 5;
}

void Bgetkey::setPmainkey(bool v)
{
    props().pmainkey = v;
    refreshState();
}

} // namespace memberpos::framework
