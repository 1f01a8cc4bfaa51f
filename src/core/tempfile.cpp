#include "core/tempfile.h"

#include "core/globals.h"
#include "core/settings_catalogue.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace memberpos::core {

namespace {

constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

std::function<void(const QString&)>& tempTableCloser()
{
    static std::function<void(const QString&)> closer;
    return closer;
}

// Eight base-36 digits of milliseconds since 2000 (enough until 2089), bumped by one
// when the clock has not moved since the last name, and one digit of the process so
// two workstations sharing a temp folder rarely meet.
QString newName()
{
    static qint64 last = -1;
    static const QDateTime epoch(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
    qint64 t = epoch.msecsTo(QDateTime::currentDateTimeUtc());
    if (t <= last)
        t = last + 1;
    last = t;
    QString name(10, QLatin1Char('0'));
    name[0] = QLatin1Char('_');
    for (int i = 8; i >= 1; --i) {
        name[i] = QLatin1Char(kDigits[t % 36]);
        t /= 36;
    }
    name[9] = QLatin1Char(kDigits[QCoreApplication::applicationPid() % 36]);
    return name;
}

QString withSeparator(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) &&
        !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

QString tempfile(const QString& type)
{
    QString name = newName();
    if (markChar(marks::time_suffix_names) == QLatin1Char('!'))
        name += QTime::currentTime().toString(QStringLiteral("HHmmss"));
    globals()._xalias = name;
    // Without a temp folder the scratch file goes in the working folder, where erasetemp
    // looks for it, whatever the current folder is.
    if (type.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0)
        return withSeparator(globals()._xtemppath.isEmpty() ? workDir() : globals()._xtemppath) +
               name;
    return name;
}

void erasetemp(const QString& name)
{
    if (name.isEmpty())
        return;
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo info(path);
    const QString base = info.fileName();
    // Only scratch names are ever erased: a name with wildcards or an empty base
    // would reach files that are not ours.
    if (base.isEmpty() || base.contains(QLatin1Char('*')) || base.contains(QLatin1Char('?')) ||
        base.contains(QLatin1Char('[')))
        return;
    if (tempTableCloser())
        tempTableCloser()(base);
    QDir dir = path.contains(QLatin1Char('/'))
                   ? info.absoluteDir()
                   : QDir(globals()._xtemppath.isEmpty() ? workDir() : globals()._xtemppath);
    const QStringList files =
        dir.entryList({base, base + QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    for (const QString& f : files)
        dir.remove(f);
}

void setTempTableCloser(std::function<void(const QString& alias)> closer)
{
    tempTableCloser() = std::move(closer);
}

} // namespace memberpos::core
