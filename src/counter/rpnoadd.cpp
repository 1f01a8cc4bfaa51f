/*
 * Builds a small keypad window of fixed size whose one text field is tied to the `recpno` of an
 * open sale. The constructor first copies the sale's number into held_ and the box, and only then
 * connects the box to write(), so filling it changes nothing in the sale. From there each change
 * of the text goes to the sale at once, which leaves finish() nothing to store for OK and one
 * value to put back for cancel.
 */
#include "counter/rpnoadd.h"

#include "core/messages.h"
#include "counter/messages.h"
#include "framework/inputfields.h"
#include "input/keypad.h"
#include "input/keypad_messages.h"
#include "platform/db/view.h"

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace memberpos::counter {

Rpnoadd::Rpnoadd(const QVariantList& args, QWidget* parent)
    : input::KeypadForm(QStringLiteral("stdforms"), parent)
{
    // Without a view as the first argument sale_ stays null: the window still opens, and write()
    // and finish() then touch no data.
    if (!args.isEmpty() && args.front().canConvert<db::View*>())
        sale_ = args.front().value<db::View*>();
    setWindowTitle(QString());
    keypadWindow();

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setSpacing(8);
    title_ = input::keypadTitle(core::text(msg::rpnoTitle), this);
    grid->addWidget(title_, 0, 0, 1, 3);

    getkey2_ = new framework::Getkey(this);
    getkey2_->setObjectName(QStringLiteral("Getkey2"));
    getkey2_->setCaption(core::text(msg::rpnoLabel));
    QLineEdit* box = getkey2_->text1();
    box->setMaxLength(kMaxLength);
    box->setMinimumHeight(48);
    box->setMinimumWidth(220);
    QFont bf = box->font();
    bf.setPixelSize(20);
    box->setFont(bf);
    getkey2_->label1()->setFont(bf);
    grid->addWidget(getkey2_, 1, 0, 1, 3);

    if (sale_ && sale_->hasRow()) {
        // held_ takes the text uncut while the box holds at most kMaxLength characters, so a
        // cancel does not depend on what the box could show.
        held_ = QString::fromStdString(sale_->text("recpno"));
        box->setText(held_);
    }
    // The field edits the sale in place: what it holds is the sale's number.
    connect(box, &QLineEdit::textChanged, this, [this] { write(); });

    auto* keyboard =
        new input::KeypadKey(QStringLiteral("keyKeyboard"), core::text(msg::keyKeyboard), this);
    connect(keyboard, &QPushButton::clicked, this,
            [this] { input::keypadKeyboard(getkey2_->text1()); });
    auto* ok = new input::KeypadKey(QStringLiteral("keyOk"), core::text(input::msg::ok), this);
    connect(ok, &QPushButton::clicked, this, [this] { finish(true); });
    auto* cancel =
        new input::KeypadKey(QStringLiteral("keyCancel"), core::text(input::msg::cancel), this);
    connect(cancel, &QPushButton::clicked, this, [this] { finish(false); });
    grid->addWidget(keyboard, 2, 0);
    grid->addWidget(ok, 2, 1);
    grid->addWidget(cancel, 2, 2);

    // The size is taken once the last widget is in the grid, because the next line fixes it.
    adjustSize();
    setFixedSize(size());
    start();
    box->setFocus();
    // With the whole number selected, the first character typed replaces it.
    box->selectAll();
}

void Rpnoadd::write()
{
    if (!sale_ || !sale_->hasRow())
        return;
    // The keyboard key can bring a longer text than the box takes by typing.
    sale_->setValue("recpno", getkey2_->text().left(kMaxLength).toStdString(), db::Fit::Cut);
}

void Rpnoadd::finish(bool accepted)
{
    // write() has already stored each edit, so a cancel has to undo them here, before the window
    // closes. The old number goes straight to the sale and not through the box.
    if (!accepted && sale_ && sale_->hasRow())
        sale_->setValue("recpno", held_.toStdString(), db::Fit::Cut);
    closeKeypad(accepted);
}

} // namespace memberpos::counter
