/*
 * Builds the two-key pager row and passes its clicks on to the derived class's turn(). The frame
 * owns the layout and both keys as their Qt parent.
 */
#include "ordering/pager_keys.h"

#include "core/messages.h"
#include "framework/simplecontrols.h"
#include "framework/stdforms.h"
#include "ordering/messages.h"

#include <QHBoxLayout>

namespace memberpos::ordering {

PagerKeys::PagerKeys(QWidget* parent, int margin, int least) : QFrame(parent)
{
    setObjectName(QStringLiteral("point1"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(margin, margin, margin, margin);
    row->setSpacing(2);
    back_ = new framework::Scmdbtn(core::text(msg::pageBack), this);
    back_->setObjectName(QStringLiteral("backbtn"));
    next_ = new framework::Scmdbtn(core::text(msg::pageNext), this);
    next_->setObjectName(QStringLiteral("nextbtn"));
    for (QPushButton* b : {static_cast<QPushButton*>(back_), static_cast<QPushButton*>(next_)}) {
        b->setMinimumSize(least, least);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Without this a click would pull the keyboard focus away from the widget that has it.
        b->setFocusPolicy(Qt::NoFocus);
        row->addWidget(b);
    }
    // turn() is pure virtual here, so it may run only from a click, after the derived constructor
    // is done; its result is dropped.
    connect(back_, &QPushButton::clicked, this, [this] { turn(false); });
    connect(next_, &QPushButton::clicked, this, [this] { turn(true); });
}

} // namespace memberpos::ordering
