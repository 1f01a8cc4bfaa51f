/*
 * Keeps the process's one Globals object and its working folder in function-local statics, built
 * on first use; an unset folder reads as the current directory.
 */
#include "core/globals.h"

#include <QDir>

namespace memberpos::core {

namespace {
QString& workDirStore()
{
    static QString dir;
    return dir;
}
} // namespace

Globals& globals()
{
    static Globals g;
    return g;
}

QString workDir()
{
    QString& d = workDirStore();
    return d.isEmpty() ? QDir::currentPath() : d;
}

void setWorkDir(const QString& path)
{
    workDirStore() = QDir(path).absolutePath();
}

} // namespace memberpos::core
