#include "framework/fieldbinder.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "framework/detailgrid.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "framework/messages.h"
#include "framework/remarkbox.h"
#include "framework/simplecontrols.h"
#include "framework/stdforms.h"
#include "platform/db/session.h"
#include "platform/db/view.h"
#include "platform/text/big5.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

#include <cmath>

namespace memberpos::framework {

using db::FieldType;
using db::Value;

namespace {

bool isNumber(FieldType t)
{
    return t == FieldType::Numeric || t == FieldType::Integer || t == FieldType::Logical;
}

// A text as the field stores it. A number that does not read as one stays out of the
// buffer (DbError), like a date that is not whole.
Value fromText(const db::FieldDef& f, const QString& text)
{
    if (!isNumber(f.type))
        return Value{text.toStdString()};
    const QString t = text.trimmed();
    if (t.isEmpty())
        return db::emptyValue(f.type);
    const auto d = text::Decimal::parse(t.toStdString());
    if (!d)
        throw db::DbError(db::DbError::Kind::Range, "not a number: " + t.toStdString());
    if (f.type == FieldType::Numeric)
        return Value{*d};
    return Value{std::int64_t(d->toInt())};
}

// Numbers as they read (a text of the value), so that an untouched number field writes its
// value back unchanged.
QString shownText(const Value& v)
{
    if (const auto* d = std::get_if<text::Decimal>(&v))
        return QString::fromStdString(d->toString());
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return QString::number(*i);
    return QString::fromStdString(db::asText(v));
}

} // namespace

QDate pickDate(const QDate& date, QWidget* parent)
{
    const std::optional<QString> answer =
        openForm(QStringLiteral("calendar"), {QVariant(date)}, parent);
    if (!answer)
        return date;
    return answer->isEmpty() ? QDate() : QDate::fromString(*answer, Qt::ISODate);
}

void pickDateInto(Getkey* field, QWidget* parent)
{
    const QDate was = QDate::fromString(field->text().trimmed(), Qt::ISODate);
    const QDate picked = pickDate(was, parent);
    field->setText(picked.isValid() ? picked.toString(Qt::ISODate) : QString());
    field->text1()->setFocus(Qt::OtherFocusReason);
}

QString storedPicturePath(const QString& path)
{
    if (path.isEmpty() || core::workDir().isEmpty())
        return path;
    const QString work = QDir(core::workDir()).canonicalPath();
    const QString file = QFileInfo(path).canonicalFilePath();
    if (!work.isEmpty() && !file.isEmpty() && file.startsWith(work + QLatin1Char('/')))
        return file.mid(work.size() + 1);
    return path;
}

std::optional<QString> choosePicture(QWidget* parent)
{
    QFileDialog dialog(parent, core::text(msg::photoPrompt), core::workDir(),
                       QStringLiteral("JPG (*.jpg *.jpeg)"));
    dialog.setObjectName(QStringLiteral("photodialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::Accept, core::text(msg::photoChoose));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QString> fittingPicturePath(const QString& path, int width)
{
    const QString stored = storedPicturePath(path);
    if (text::big5Width(stored.toStdString()) > std::size_t(width)) {
        // Cut, it would name another file or none.
        core::msgbox(core::text(msg::photoPathTooLong).arg(stored).arg(width));
        return std::nullopt;
    }
    return stored;
}

void showPictureIn(QLabel* label, const QString& stored)
{
    QString path = stored;
    if (!stored.isEmpty() && QFileInfo(stored).isRelative())
        path = QDir(core::workDir()).filePath(stored);
    label->setProperty("photopath", stored);
    const QPixmap pm = stored.isEmpty() ? QPixmap() : QPixmap(path);
    if (pm.isNull()) {
        label->setPixmap({});
        return;
    }
    label->setPixmap(pm.scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QLabel* pictureLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("photo"));
    label->setFrameShape(QFrame::Box);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

FieldBinder::FieldBinder(Stdforms& form) : QObject(&form), form_(form)
{
    setObjectName(QStringLiteral("fieldbinder"));
}

db::View* FieldBinder::viewNamed(const QString& view) const
{
    const QString name = view.trimmed().isEmpty() ? form_.views().master : view.trimmed();
    if (name.isEmpty())
        return nullptr;
    return form_.session().get<db::View>(name.toLower().toStdString());
}

void FieldBinder::add(QWidget* control, const QString& field, const QString& view,
                      std::function<Value(const db::FieldDef&)> read,
                      std::function<void(const Value&)> draw)
{
    bindings_.push_back(
        {control, view, field.trimmed().toLower().toStdString(), std::move(read), std::move(draw)});
}

void FieldBinder::bind(QLineEdit* control, const QString& field, const QString& view)
{
    add(
        control, field, view,
        [control](const db::FieldDef& f) { return fromText(f, control->text()); },
        [control](const Value& v) { control->setText(shownText(v)); });
    if (auto* lookup = qobject_cast<LookupBox*>(control)) {
        // A code is left once its check accepted it; a refused one never reaches the row.
        connect(lookup, &LookupBox::checked, this, [this, lookup](bool accepted) {
            if (accepted)
                writeControl(lookup);
        });
        return;
    }
    connect(control, &QLineEdit::editingFinished, this, [this, control] { writeControl(control); });
    control->installEventFilter(this);
}

void FieldBinder::bind(Fgetkey* control, const QString& field, const QString& view)
{
    bind(control->text1(), field, view);
}

void FieldBinder::bind(Getkey* control, const QString& field, const QString& view)
{
    bind(control->text1(), field, view);
}

void FieldBinder::bind(Textget* control, const QString& field, const QString& view)
{
    add(
        control, field, view,
        [control](const db::FieldDef& f) { return fromText(f, control->toPlainText()); },
        [control](const Value& v) { control->setText(shownText(v)); });
    control->installEventFilter(this);
}

void FieldBinder::bind(Opkey* control, const QString& field, const QString& view)
{
    add(
        control, field, view,
        [control](const db::FieldDef& f) {
            return isNumber(f.type) ? Value{std::int64_t(control->value())}
                                    : Value{std::to_string(control->value())};
        },
        [control](const Value& v) {
            control->setValue(std::holds_alternative<std::string>(v)
                                  ? QString::fromStdString(db::asText(v)).trimmed().toInt()
                                  : int(db::asInt(v)));
        });
    connect(control, &Opkey::valueChanged, this, [this, control] { writeControl(control); });
}

void FieldBinder::bind(Chkbox* control, const QString& field, const QString& view)
{
    add(
        control, field, view,
        [control](const db::FieldDef& f) {
            const bool on = control->isChecked();
            return isNumber(f.type) ? Value{std::int64_t(on ? 1 : 0)}
                                    : Value{std::string(on ? "T" : "F")};
        },
        [control](const Value& v) {
            if (std::holds_alternative<std::string>(v)) {
                const QString t = QString::fromStdString(db::asText(v)).trimmed().toUpper();
                control->setChecked(t == QLatin1String("T") || t == QLatin1String("Y") ||
                                    t == QLatin1String("1"));
            } else {
                control->setChecked(db::asInt(v) != 0);
            }
        });
    connect(control, &Chkbox::toggled, this, [this, control] { writeControl(control); });
}

void FieldBinder::bind(Combo* control, const QString& field, const QString& view)
{
    add(
        control, field, view,
        [control](const db::FieldDef& f) { return fromText(f, control->currentText()); },
        [control](const Value& v) {
            const QString t = shownText(v);
            const int at = control->findText(t.trimmed());
            if (control->isEditable())
                control->setCurrentText(t);
            else
                control->setCurrentIndex(at);
        });
    connect(control, &Combo::currentTextChanged, this, [this, control] { writeControl(control); });
}

void FieldBinder::bind(Spin* control, const QString& field, const QString& view)
{
    add(
        control, field, view,
        [control](const db::FieldDef& f) {
            if (f.type == FieldType::Numeric)
                return Value{text::Decimal::fromDouble(control->value())};
            if (isNumber(f.type))
                return Value{std::int64_t(std::llround(control->value()))};
            return Value{control->textFromValue(control->value()).toStdString()};
        },
        [control](const Value& v) { control->setValue(db::asDecimal(v).toDouble()); });
    connect(control, &Spin::editingFinished, this, [this, control] { writeControl(control); });
}

void FieldBinder::bind(Xbrowse* grid)
{
    grids_.emplace_back(grid);
}

void FieldBinder::bindDate(Getkey* control, const QString& field, const QString& view)
{
    control->text1()->setValueKind(ValueKind::Date);
    bind(control, field, view);
}

void FieldBinder::pickDate(Getkey* control)
{
    pickDateInto(control, &form_);
}

void FieldBinder::bindPicture(QLabel* label, const QString& field, int width, const QString& view)
{
    // The label holds the path it shows; writing it back keeps the row's path.
    add(
        label, field, view,
        [label](const db::FieldDef&) {
            return Value{label->property("photopath").toString().toStdString()};
        },
        [label](const Value& v) {
            showPictureIn(label, QString::fromStdString(db::asText(v)).trimmed());
        });
    bindings_.back().pictureWidth = width;
}

const FieldBinder::Binding* FieldBinder::bindingOf(const QWidget* control) const
{
    for (const Binding& b : bindings_)
        if (b.control == control)
            return &b;
    return nullptr;
}

void FieldBinder::pickPicture(QLabel* label)
{
    if (const std::optional<QString> file = choosePicture(&form_))
        takePicture(label, *file);
}

bool FieldBinder::takePicture(QLabel* label, const QString& path)
{
    const Binding* b = bindingOf(label);
    db::View* v = b ? viewNamed(b->view) : nullptr;
    if (!v || !v->hasRow())
        return false;
    const std::optional<QString> stored = fittingPicturePath(path, b->pictureWidth);
    if (!stored)
        return false;
    v->setValue(b->field, Value{stored->toStdString()});
    showPictureIn(label, *stored);
    return true;
}

void FieldBinder::show()
{
    drawing_ = true;
    for (const Binding& b : bindings_) {
        if (!b.control)
            continue;
        db::View* v = viewNamed(b.view);
        const int field = v ? v->fieldIndex(b.field) : -1;
        if (field < 0) {
            b.draw(Value{std::string()});
            continue;
        }
        b.draw(v->hasRow() ? v->value(field) : db::emptyValue(v->field(field).type));
    }
    drawing_ = false;
    for (const QPointer<Xbrowse>& g : grids_)
        if (g)
            g->refresh();
    emit shown();
}

bool FieldBinder::writable() const
{
    return !drawing_ && form_.isEditable();
}

void FieldBinder::writeOne(const Binding& b)
{
    db::View* v = viewNamed(b.view);
    const int field = v ? v->fieldIndex(b.field) : -1;
    if (field < 0 || !v->hasRow())
        return;
    try {
        v->setValue(field, b.read(v->field(field)), db::Fit::Cut);
    } catch (const db::DbError&) {
        // A value the field refuses (a date that is not whole, a number that does not
        // read) stays in the control only; the row keeps what it held.
    }
}

void FieldBinder::writeControl(QObject* control)
{
    if (!writable())
        return;
    for (const Binding& b : bindings_)
        if (b.control == control)
            writeOne(b);
}

void FieldBinder::write()
{
    if (!writable())
        return;
    for (const Binding& b : bindings_)
        if (b.control)
            writeOne(b);
    carryKeyIntoLines();
}

void FieldBinder::carryKeyIntoLines()
{
    for (const QString& name : form_.views().lines) {
        db::View* lines = viewNamed(name);
        db::View* head = lines ? lines->header() : nullptr;
        if (!head || !head->hasRow() || lines->def().filter != db::ViewFilter::EqualsParent)
            continue;
        const int from = head->fieldIndex(lines->def().parentField);
        const int to = lines->fieldIndex(lines->def().filterField);
        if (from < 0 || to < 0)
            continue;
        const Value key = head->value(from);
        const int at = lines->position();
        for (int i = 0; i < lines->rowCount(); ++i)
            if (db::asText(lines->valueAt(i, to)) != db::asText(key) && lines->moveTo(i))
                lines->setValue(to, key);
        if (at >= 0)
            lines->moveTo(at);
    }
}

bool FieldBinder::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusOut)
        writeControl(watched);
    return QObject::eventFilter(watched, e);
}

} // namespace memberpos::framework
