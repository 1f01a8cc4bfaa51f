#pragma once
// The status window of the long runs: one line of text that replaces the previous one,
// shown without waiting for the user, on top of the form that runs the work. It steps
// aside while a message box is up and comes back with the next text.
#include "platform/db/creation.h"

#include <QFrame>
#include <QStringList>

class QLabel;

namespace memberpos::maintenance {

class StatusWindow : public QFrame, public db::StatusSink {
    Q_OBJECT

public:
    explicit StatusWindow(QWidget* parent = nullptr);

    void displayStatus(const std::string& text) override;
    QString text() const;
    // Every text shown since the window was made, in order.
    const QStringList& history() const { return history_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    QLabel* label_;
    QStringList history_;
};

} // namespace memberpos::maintenance
