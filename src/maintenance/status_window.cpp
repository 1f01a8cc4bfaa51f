/*
 * Shows one line of progress text in a frameless window over its parent form and paints it at
 * once, because the work that reports runs in the same thread.
 */
#include "maintenance/status_window.h"

#include <QHBoxLayout>
#include <QLabel>

namespace memberpos::maintenance {

StatusWindow::StatusWindow(QWidget* parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("displaystatus"));
    setFrameShape(QFrame::Box);
    // The form that runs the work keeps the keyboard focus when this window appears.
    setAttribute(Qt::WA_ShowWithoutActivating);
    label_ = new QLabel(this);
    label_->setMinimumWidth(360);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->addWidget(label_);
}

void StatusWindow::displayStatus(const std::string& text)
{
    const QString t = QString::fromStdString(text);
    history_ << t;
    label_->setText(t);
    // Sized and centred only when about to appear; while it is visible, a new text only replaces
    // the old one.
    if (!isVisible()) {
        adjustSize();
        if (QWidget* p = parentWidget()) {
            const QRect area = p->window()->geometry();
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
        show();
    }
    // The work goes on in this call stack: paint now rather than when the loop comes back.
    label_->repaint();
}

QString StatusWindow::text() const
{
    return label_->text();
}

} // namespace memberpos::maintenance
