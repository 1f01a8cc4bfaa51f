#pragma once
// The one boundary between the program and an error raised under a click or a key: no
// db::DbError or other std::exception escapes into Qt's event loop. Every event the
// application delivers runs inside it (the program and the test programs make their
// application a GuardedApplication); an error becomes the system's own message in the
// user's language, its detail goes to the operation log, and the form it broke off in is
// put back into a set of buttons it can go on from.
#include <QApplication>
#include <QString>

#include <exception>

class QObject;

namespace memberpos::framework {

// The message the user sees for an error: an update conflict names the table and the key
// of the row, a broken connection says that the store cannot be reached, a busy store
// asks to try again later; any other error says the action was not finished.
QString errorMessage(const std::exception& error);

// Handles the error being caught (call it inside a catch block only) for an event that was
// delivered to `receiver`: shows the message, writes the detail to the operation log and
// puts the receiver's form back into a usable state. Never throws.
void reportUncaught(QObject* receiver) noexcept;

// The application whose event delivery runs inside the boundary.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace memberpos::framework
