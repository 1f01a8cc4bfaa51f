/*
 * Gives a window its caption, takes away its title bar and sets its border and font size.
 */
#include "instalments/counter_window.h"

#include <QWidget>

namespace memberpos::instalments {

void frameOverCounter(QWidget* window, const QString& caption, int px)
{
    window->setWindowTitle(caption);
    window->setWindowFlag(Qt::FramelessWindowHint);
    // The border rule selects by object name, so the window must be named before this call.
    window->setStyleSheet(QStringLiteral("QDialog#%1 { border: 2px solid #1b4f8a; } QWidget { "
                                         "font-size: %2px; }")
                              .arg(window->objectName())
                              .arg(px));
    QFont f = window->font();
    f.setPixelSize(px);
    window->setFont(f);
}

} // namespace memberpos::instalments
