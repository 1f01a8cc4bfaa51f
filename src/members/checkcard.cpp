/*
 * Tests the card reader: one picture reads a card and closes with the reply, the other closes
 * empty. The result is left in pkeyvalue.
 */
#include "members/checkcard.h"

#include "members/chip_messages.h"
#include "members/chipcard.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>

namespace memberpos::members {

Checkcard::Checkcard(QWidget* parent, const QVariantList& args)
    : ChipDialog(QStringLiteral("checkcard"), msg::checkcardTitle, parent)
{
    auto* note = new QLabel(core::text(msg::checkcardText), this);
    note->setObjectName(QStringLiteral("Label2"));
    note->setAlignment(Qt::AlignCenter);
    note->setMinimumHeight(48);
    // Places the note at index 1 of the dialog's layout; the cast relies on ChipDialog using a box
    // layout.
    static_cast<QBoxLayout*>(layout())->insertWidget(1, note);
    check_ = addPicture("cmdCheck", msg::checkcardRun, QStringLiteral("chkbtn.jpg"), [this] {
        pkeyvalue = readcard(QStringLiteral("1"));
        // Accepts even when the reply is empty.
        accept();
    });
    // The close picture carries no caption of its own.
    close_ = addPicture("cmdClose", core::Message{"", ""}, QStringLiteral("exitbtn.jpg"), [this] {
        pkeyvalue.clear();
        reject();
    });
    close_->setToolTip(core::text(core::msg::buttonCancel));
    // Without its image the button would be blank, so it gets a sign.
    if (close_->icon().isNull())
        close_->setText(QStringLiteral("✕"));
    finish(args);
}

} // namespace memberpos::members
