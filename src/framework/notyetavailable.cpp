/*
 * Builds the whole screen in its constructor: a label with the title and the notice, and one key
 * below it. There is no state and no other method; the key goes straight to accept, so a caller
 * running the dialog modally gets Accepted.
 */
#include "framework/notyetavailable.h"

#include "framework/messages.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace memberpos::framework {

NotYetAvailable::NotYetAvailable(const QString& name, const QString& title, QWidget* parent)
    : Stdforms(name, parent)
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 32, 40, 28);
    layout->setSpacing(24);
    auto* text = new QLabel(title + QLatin1Char('\n') + core::text(msg::notAvailableYet), this);
    text->setObjectName(QStringLiteral("message"));
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("font-size: 24px;"));
    layout->addWidget(text);
    auto* back = new QPushButton(core::text(msg::notAvailableBack), this);
    back->setObjectName(QStringLiteral("cmdBack"));
    // QDialog makes its push buttons auto-default; switched off, its Enter handling does not press
    // this key.
    back->setAutoDefault(false);
    back->setMinimumSize(160, 56);
    back->setStyleSheet(QStringLiteral("font-size: 22px;"));
    layout->addWidget(back, 0, Qt::AlignCenter);
    connect(back, &QPushButton::clicked, this, &QDialog::accept);
    setMinimumSize(480, 240);
    pxytype = 5; // centred
}

} // namespace memberpos::framework
