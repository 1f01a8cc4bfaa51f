/*
 * Fills and links the two ends of a range. A subclass constructor builds its two boxes and gives
 * them to place(); until that call the base has no field pointers, and copying or setting start
 * values would dereference null. On the first show, or on an earlier applyStartValues(), the base
 * calls startValue() for each end. The subclass reads that box's preset, table and key, and
 * presetOf() fetches the bound through rangeBound() on the default connection.
 */
#include "framework/rangefields.h"

#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/messages.h"
#include "framework/stdforms.h"
#include "platform/db/session.h"
#include "platform/text/rocdate.h"

#include <QContextMenuEvent>
#include <QDate>
#include <QHBoxLayout>

namespace memberpos::framework {

std::optional<QString> rangeBound(db::Connection& connection, const QString& table,
                                  const QString& field, bool largest)
{
    db::FieldType type = db::FieldType::Char;
    const std::optional<db::Value> v = keyBound(connection, table, field, largest, &type);
    // A null value counts as no row here, so callers have a single "nothing found" case to handle.
    if (!v || db::isNull(*v))
        return std::nullopt;
    if (const auto* d = std::get_if<db::Decimal>(&*v))
        return QString::fromStdString(d->toString());
    if (const auto* i = std::get_if<std::int64_t>(&*v))
        return QString::number(*i);
    const QString text = QString::fromStdString(db::asText(*v));
    // A date value is read as ISO text, such as 2024-03-05, and rewritten in the layout of the
    // date-type setting. An empty date skips the conversion and is returned as empty text, not as
    // nullopt.
    if (type == db::FieldType::Date && !text.isEmpty())
        return text::formatDate(QDate::fromString(text, Qt::ISODate),
                                core::markChar(core::marks::date_type));
    return text;
}

namespace {

// Runs one preset; a failure to read shows its message and leaves the field as it was.
std::optional<std::optional<QString>> presetOf(int pdispvalue, const QString& table,
                                               const QString& field)
{
    // The two optionals answer different questions. An empty outer one means leave the field alone
    // (no preset, or the read failed); an empty inner one means the table gave no value, and the
    // subclass then writes its own blank. Preset 2 asks for the largest value, 1 for the smallest.
    if (pdispvalue != 1 && pdispvalue != 2)
        return std::nullopt;
    try {
        return rangeBound(db::defaultConnection(), table, field, pdispvalue == 2);
    } catch (const std::exception& e) {
        // Caught here because the call can come from showEvent(), and an exception must not travel
        // through Qt's event dispatch.
        core::msgbox(core::text(msg::readFailed).arg(QString::fromStdString(e.what())));
        return std::nullopt;
    }
}

} // namespace

// --- both kinds ----------------------------------------------------------------------------

RangeFieldsBase::RangeFieldsBase(const QString& caption, QWidget* parent) : QWidget(parent)
{
    slabel1_ = new Slabel(caption, this);
    slabel1_->setObjectName(QStringLiteral("Slabel1"));
    slabel2_ = new Slabel(QStringLiteral("至"), this);
    slabel2_->setObjectName(QStringLiteral("Slabel2"));
    for (Slabel* l : {slabel1_, slabel2_}) {
        l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        // The labels need the filter for a right click on them to reach eventFilter(); the end
        // field gets its own in place().
        l->installEventFilter(this);
    }
}

// Call once, from the subclass constructor, after both fields exist: the new layout installs
// itself on this widget. The fields share the spare width equally through their stretch of 1,
// while the labels stay at their fixed width.
void RangeFieldsBase::place(QLineEdit* begin, QLineEdit* end)
{
    begin_ = begin;
    end_ = end;
    begin_->setObjectName(QStringLiteral("xbeginno"));
    end_->setObjectName(QStringLiteral("xendno"));
    end_->installEventFilter(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(slabel1_);
    row->addWidget(begin_, 1);
    row->addWidget(slabel2_);
    row->addWidget(end_, 1);
    for (QLineEdit* f : {begin_, end_})
        f->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void RangeFieldsBase::setCaption(const QString& caption)
{
    slabel1_->setText(caption);
}

void RangeFieldsBase::applyStartValues()
{
    if (started_)
        return;
    // Set before the reads, so a call arriving while a failure message is open returns at once. A
    // failed read is therefore not tried again on a later show.
    started_ = true;
    startValue(begin_);
    startValue(end_);
}

void RangeFieldsBase::copyBeginToEnd()
{
    end_->setText(begin_->text());
}

bool RangeFieldsBase::eventFilter(QObject* watched, QEvent* e)
{
    // The begin field is left out and keeps its own menu. Returning true stops the event before
    // the end field sees it.
    if (e->type() == QEvent::ContextMenu &&
        (watched == slabel1_ || watched == slabel2_ || watched == end_)) {
        // Instead of the end field's own menu: a range of one code or date.
        copyBeginToEnd();
        e->accept();
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

// Runs on every show; the started_ flag keeps a hidden and reshown form from overwriting what the
// user typed.
void RangeFieldsBase::showEvent(QShowEvent* e)
{
    applyStartValues();
    QWidget::showEvent(e);
}

// --- plain range ---------------------------------------------------------------------------

Pchoice_x::Pchoice_x(QWidget* parent) : RangeFieldsBase(QStringLiteral("查詢範圍 從"), parent)
{
    xbeginno_ = new Stextbox(this);
    xendno_ = new Stextbox(this);
    place(xbeginno_, xendno_);
}

void Pchoice_x::startValue(QLineEdit* field)
{
    // The cast holds because the base passes only the pointers given to place(), both made as this
    // type in the constructor.
    auto* box = static_cast<Stextbox*>(field);
    if (const auto preset = presetOf(box->pdispvalue, box->pdispselect, box->pdispkey))
        box->setText(preset->value_or(QString())); // no row: no value, an empty box
}

// --- code range ----------------------------------------------------------------------------

Pchoice_w::Pchoice_w(QWidget* parent) : RangeFieldsBase(QStringLiteral("查詢代號 從"), parent)
{
    xbeginno_ = new Bgetkey(this);
    xendno_ = new Bgetkey(this);
    for (Bgetkey* f : {xbeginno_, xendno_})
        f->setMatch(KeyMatch::Prefix);
    place(xbeginno_, xendno_);
}

void Pchoice_w::setLookup(const QString& select, const QString& key, const QString& order,
                          const QString& form)
{
    xbeginno_->setLookup(select, key, order, form);
    xendno_->setLookup(select, key, order, form);
}

// Table, key and preset are read at this moment, so setLookup() and pdispvalue must be set before
// the first show or applyStartValues(); later changes have no effect on the start value.
void Pchoice_w::startValue(QLineEdit* field)
{
    auto* box = static_cast<Bgetkey*>(field);
    if (const auto preset = presetOf(box->pdispvalue, box->pshowselect(), box->pshowkey()))
        box->setText(preset->value_or(QStringLiteral(" "))); // no row: a single blank
}

} // namespace memberpos::framework
