#pragma once
// Driving a form through its widgets as a user does, inside the program's error boundary
// (a test program that includes this delivers its events inside it).
#include "framework/errorboundary.h"
#include "support/box_text.h"
#include "support/testsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

namespace memberpos::test {

inline const bool kErrorBoundaryInstalled = (setUncaughtHandler(&framework::reportUncaught), true);

// Types text into the focused editor: ASCII key by key, anything else as the input
// method commits it.
inline void typeText(QWidget* editor, const QString& text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80) {
            QTest::keyClick(editor, ch.toLatin1());
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(ch));
            QApplication::sendEvent(editor, &commit);
        }
    }
}

// Types into a line input as a user does: focus, select all, erase, type.
inline void typeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    typeText(edit, text);
}

// Shows the form and waits (bounded) until it is active, so shortcuts and focus work.
inline bool showAndActivate(QWidget& w)
{
    w.show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    return QTest::qWaitForWindowActive(&w, 2000);
}

inline void click(QAbstractButton* b)
{
    QTest::mouseClick(b, Qt::LeftButton);
}

// Alt with a button's access key. A button pressed by its access key clicks only after
// its short press animation: this waits (bounded) until no button of the form is down.
inline bool pressAccessKey(QWidget& form, Qt::Key key)
{
    QTest::keyClick(&form, key, Qt::AltModifier);
    return QTest::qWaitFor(
        [&form] {
            for (const QAbstractButton* b : form.findChildren<QAbstractButton*>())
                if (b->isDown())
                    return false;
            return true;
        },
        2000);
}

} // namespace memberpos::test
