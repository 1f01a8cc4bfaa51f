/*
 * Builds one number pad that serves two form names, which differ in title and in whether there is
 * a decimal point key. The digit, point and back keys edit the text box; OK turns its text into a
 * number and cancel sets 0. Both put the answer into pkeyvalue as text before they close the form.
 */
#include "tiles/peopleadd.h"

#include "core/messages.h"
#include "framework/formregistry.h"
#include "tiles/thobjps_messages.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace memberpos::tiles {

using text::Decimal;
namespace pm = msg::pics;

TileNumberPad::TileNumberPad(const QString& name, bool decimals, const QVariantList& args,
                             QWidget* parent)
    : KeypadForm(name, parent)
{
    keypadWindow();
    QGridLayout* grid = keypadGrid();
    grid->addWidget(
        input::keypadTitle(core::text(decimals ? pm::tareTitle : pm::peopleTitle), this), 0, 0, 1,
        4);
    box_ = new QLineEdit(this);
    box_->setObjectName(QStringLiteral("Stextbox1"));
    box_->setMinimumHeight(48);
    box_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box_->setStyleSheet(QStringLiteral("font-size: 22px;"));
    grid->addWidget(box_, 1, 0, 1, 4);
    // The helper hands back the zero key, and the form places it itself because the bottom row is
    // laid out differently on the two pads.
    input::KeypadKey* zero =
        input::addDigitKeys(this, grid, 2, [this](QChar d) { input::keypadDigit(box_, d, 12); });
    grid->addWidget(zero, 5, 0);
    auto* back = new input::KeypadKey(QStringLiteral("keyBack"), core::text(pm::back), this);
    connect(back, &QAbstractButton::clicked, this, [this] { input::keypadDelete(box_); });
    // With decimals the bottom row is zero, point, back; without them the back key spans columns 1
    // and 2, so no gap is left.
    if (decimals) {
        auto* point = new input::KeypadKey(QStringLiteral("keyPoint"), core::text(pm::point), this);
        // A point is taken only while the box has none, so a touch on it after 1.5 changes
        // nothing.
        connect(point, &QAbstractButton::clicked, this, [this] {
            if (!box_->text().contains(u'.'))
                input::keypadDigit(box_, u'.', 12);
        });
        grid->addWidget(point, 5, 1);
        grid->addWidget(back, 5, 2);
    } else {
        grid->addWidget(back, 5, 1, 1, 2);
    }
    auto* ok = new input::KeypadKey(QStringLiteral("keyOk"), core::text(pm::ok), this);
    auto* cancel = new input::KeypadKey(QStringLiteral("keyCancel"), core::text(pm::cancel), this);
    grid->addWidget(ok, 2, 3, 2, 1);
    grid->addWidget(cancel, 4, 3, 2, 1);
    connect(ok, &QAbstractButton::clicked, this, &TileNumberPad::confirm);
    connect(cancel, &QAbstractButton::clicked, this, [this] {
        pkeyvalue = QStringLiteral("0");
        closeKeypad(false);
    });
    pkeyvalue = QStringLiteral("0");
    resize(420, 420);
    start(args);
    box_->setFocus();
}

void TileNumberPad::confirm()
{
    // A number that is not above zero is answered as 0, so the caller gets 0 or a positive number:
    // 2.5 stays 2.5, while an entry of 0 gives 0.
    const Decimal n = input::keypadNumber(box_->text());
    pkeyvalue = QString::fromStdString((n.sign() > 0 ? n : Decimal()).toString());
    closeKeypad(true);
}

void registerTileNumberPads()
{
    framework::registerForm(QStringLiteral("peopleadd"),
                            [](QWidget* parent, const QVariantList& args) -> framework::Stdforms* {
                                return new TileNumberPad(QStringLiteral("peopleadd"), false, args,
                                                         parent);
                            });
    framework::registerForm(QStringLiteral("gettare"),
                            [](QWidget* parent, const QVariantList& args) -> framework::Stdforms* {
                                return new TileNumberPad(QStringLiteral("gettare"), true, args,
                                                         parent);
                            });
}

} // namespace memberpos::tiles
