/*
 * Builds one popup class in three shapes and fills it from the stored bill. The constructor
 * creates only the fields its kind has, and fill() later reads a null change_ or points_ as the
 * sign to leave that part out. fill() finds the bill's row in outp by its number, then takes the
 * card's balance from the local card table or from the cloud query. The closing timer starts after
 * the fill, and both it and OK end in accept(). registerDispret() binds three form names to the
 * three kinds through one factory.
 */
#include "counter/dispret.h"

#include "core/globals.h"
#include "core/settings_catalogue.h"
#include "framework/formregistry.h"
#include "framework/showgrid.h"
#include "framework/title_label.h"
#include "ledger/billread.h"
#include "platform/db/connection.h"
#include "platform/db/lookups.h"
#include "platform/db/session.h"
#include "sale/afterprint_messages.h"
#include "sync/balances.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace memberpos::counter {

namespace marks = core::marks;
using text::Decimal;

namespace {

// Without a picture in the globals the amount falls back to a whole-number one; the trim drops any
// padding blanks, so the right-aligned text ends at the edge of the box.
QString amountText(const Decimal& d)
{
    return framework::pictureText(
               d, core::globals().camopic.value_or(QStringLiteral("99999999999999")))
        .trimmed();
}

QString qtyText(const Decimal& d)
{
    return framework::pictureText(
               d, core::globals().cqtypic.value_or(QStringLiteral("9999999999.999")))
        .trimmed();
}

// The card's balance in the local card table; 0 for a card that has no row.
Decimal localBalance(db::Connection& c, const QString& card)
{
    const db::Value v =
        db::getfldname(c, db::Value(ledger::storedKey(card)), "vipcnast", "vipno", "pointqty");
    return db::isNull(v) ? Decimal() : db::asDecimal(v);
}

} // namespace

Dispret::Dispret(Kind kind, const QVariantList& args, QWidget* parent)
    : Stdforms(kind == Kind::Balance      ? QStringLiteral("dispret2")
               : kind == Kind::ChangeOnly ? QStringLiteral("dispreto")
                                          : QStringLiteral("dispret"),
               parent)
{
    const core::Message& caption =
        kind == Kind::Balance ? sale::msg::dispret2Caption : sale::msg::dispretCaption;
    setWindowTitle(core::text(caption));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setPcondflag(framework::kBrowsing);
    pxytype = 5;

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 12, 16, 16);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    auto* title = framework::titleLabel(core::text(caption), this);
    grid->addWidget(title, 0, 0, 1, 2);

    int row = 1;
    // Adds one label and box pair and moves `row` on, which it holds by reference. OK therefore
    // lands just below the last box: row 4 for Change, 3 for Balance, 2 for ChangeOnly.
    const auto field = [&](const char* name, const core::Message& label) {
        auto* l = new QLabel(core::text(label), this);
        QFont f = l->font();
        f.setPixelSize(20);
        l->setFont(f);
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        box->setMinimumSize(220, 48);
        QFont b = box->font();
        b.setPixelSize(24);
        box->setFont(b);
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(l, row, 0);
        grid->addWidget(box, row, 1);
        ++row;
        return box;
    };
    if (kind != Kind::Balance)
        change_ = field("Text1", sale::msg::lblChange);
    if (kind != Kind::ChangeOnly) {
        points_ = field("Text2", sale::msg::lblSalePoints);
        balance_ = field("Text3", sale::msg::lblRemainingPoints);
    }

    ok_ = new QPushButton(core::text(core::msg::buttonOk), this);
    ok_->setObjectName(QStringLiteral("cmdOk"));
    ok_->setMinimumSize(140, 56);
    QFont of = ok_->font();
    of.setPixelSize(20);
    of.setBold(true);
    ok_->setFont(of);
    ok_->setDefault(true);
    grid->addWidget(ok_, row, 0, 1, 2, Qt::AlignCenter);
    connect(ok_, &QAbstractButton::clicked, this, &QDialog::accept);

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setSingleShot(true);
    timer_->setInterval(kDispretCloseMs);
    connect(timer_, &QTimer::timeout, this, &QDialog::accept);

    // QVariantList::value() gives an invalid QVariant past the end of the list, so a missing link
    // flag reads as false and a missing bill number as an empty string.
    fill(kind, args.value(0).toString(), args.value(1).toBool());

    adjustSize();
    setFixedSize(size());
    // Started only now, so that the time the queries in fill() take is not cut from the ten
    // seconds the cashier has to read the figures.
    timer_->start();
    start();
}

void Dispret::fill(Kind kind, const QString& tradeno, bool linkUp)
{
    db::Connection& c = session().connection();
    auto bill = c.query("SELECT retcash, addpoint, vipno FROM outp WHERE tradeno = ?",
                        {ledger::storedKey(tradeno)});
    // With no such bill the boxes stay empty, but the popup still opens and closes as usual.
    if (!bill->next())
        return;
    const Decimal retcash = db::asDecimal(bill->value(0));
    const Decimal addpoint = db::asDecimal(bill->value(1));
    const QString card = QString::fromStdString(db::asText(bill->value(2))).trimmed();
    // The values are copied out above, so the cursor can be closed before the balance lookup uses
    // the same connection.
    bill.reset();
    if (change_)
        change_->setText(amountText(retcash));
    // points_ and balance_ are created together, so this test also guards the use of balance_ at
    // the end.
    if (!points_)
        return;
    points_->setText(qtyText(addpoint));
    if (card.isEmpty())
        return;

    // For Change the cloud mark decides first: with it on, linkUp chooses between the cloud's
    // answer and 0, and the local figure is dropped. For Balance linkUp alone chooses between
    // cloud and local. ChangeOnly has returned before this point.
    const bool cloud = core::markChar(marks::cloud_point_wizard) == u'1';
    std::optional<Decimal> balance;
    if (kind == Kind::Change) {
        balance = localBalance(c, card);
        if (cloud)
            balance = linkUp ? sync::getctmcpoint(card) : Decimal();
    } else {
        balance = linkUp ? sync::getctmcpoint(card) : localBalance(c, card);
    }
    // A cloud query that failed has shown its message; the field then stays empty rather
    // than showing a balance the card may not have.
    if (balance)
        balance_->setText(qtyText(*balance));
}

void registerDispret()
{
    // The factory runs long after this function has returned, so it captures `kind` by value.
    const auto reg = [](const char* name, Dispret::Kind kind) {
        framework::registerForm(
            QString::fromLatin1(name),
            [kind](QWidget* parent, const QVariantList& args) -> framework::Stdforms* {
                return new Dispret(kind, args, parent);
            });
    };
    reg("dispret", Dispret::Kind::Change);
    reg("dispret2", Dispret::Kind::Balance);
    reg("dispreto", Dispret::Kind::ChangeOnly);
}

} // namespace memberpos::counter
