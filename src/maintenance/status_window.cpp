#include "maintenance/status_window.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace memberpos::maintenance {

// A tool window stays above the form that runs the work, not above the message boxes the
// run shows.
StatusWindow::StatusWindow(QWidget* parent) : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("displaystatus"));
    setFrameShape(QFrame::Box);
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
    if (!isVisible()) {
        adjustSize();
        if (QWidget* p = parentWidget()) {
            const QRect area = p->window()->geometry();
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
        show();
        qApp->installEventFilter(this);
    }
    // The work goes on in this call stack: paint now rather than when the loop comes back.
    label_->repaint();
}

bool StatusWindow::eventFilter(QObject* watched, QEvent* e)
{
    // A message box of the run (a refusal, the end of the run) comes up: the status text
    // has had its say and steps aside, so it never covers the box's buttons.
    if (e->type() == QEvent::Show && watched != this && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        if (w->isWindow() && w->isModal())
            hide();
    }
    return QFrame::eventFilter(watched, e);
}

void StatusWindow::hideEvent(QHideEvent* e)
{
    qApp->removeEventFilter(this);
    QFrame::hideEvent(e);
}

QString StatusWindow::text() const
{
    return label_->text();
}

} // namespace memberpos::maintenance
