/*
 * Renders widgets into PNG files in the folder named by an environment variable, and writes
 * nothing while that variable is empty. takeShots walks the touch layouts and takeShot keeps the
 * present size; both create the folder, then share grabTo.
 */
#include "framework/screenshots.h"

#include "framework/layouts.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace memberpos::framework {

QString shotsFolder()
{
    return qEnvironmentVariable("MEMBERPOS_SHOTS");
}

static bool grabTo(QWidget* widget, const QString& file)
{
    widget->show();
    // Layout and paint events are queued, and handling them can queue more, so a few rounds run
    // before the grab.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    return widget->grab().save(file, "PNG");
}

int takeShots(QWidget* widget, const QString& name,
              const std::function<void(int width, int height)>& prepare)
{
    const QString folder = shotsFolder();
    if (folder.isEmpty() || !widget)
        return 0;
    QDir().mkpath(folder);
    const QSize original = widget->size();
    int written = 0;
    for (const TouchLayout& layout : kTouchLayouts) {
        if (prepare)
            prepare(layout.width, layout.height);
        widget->resize(layout.size());
        if (grabTo(widget,
                   QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(name).arg(layout.width))))
            ++written;
    }
    // The caller gets its widget back at its former size, though still shown.
    widget->resize(original);
    return written;
}

bool takeShot(QWidget* widget, const QString& name)
{
    const QString folder = shotsFolder();
    if (folder.isEmpty() || !widget)
        return false;
    QDir().mkpath(folder);
    return grabTo(widget, QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace memberpos::framework
