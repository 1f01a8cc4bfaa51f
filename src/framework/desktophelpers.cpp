/*
 * Hands files and URLs to the desktop, writes .desktop launchers, builds the edit menu and places
 * the member picker. A file goes through openFileOnDesktop to openUrlOnDesktop, which uses the
 * opener held in openerSlot and turns to QDesktopServices only when that is empty. That opener is
 * shared by the whole process, so a caller of setDesktopOpener has to hand the returned one back
 * to restore it.
 */
#include "framework/desktophelpers.h"

#include "framework/messages.h"
#include "framework/stdforms.h"
#include "platform/db/session.h"
#include "platform/db/view.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSaveFile>
#include <QStandardPaths>

namespace memberpos::framework {

namespace {

DesktopOpener& openerSlot()
{
    static DesktopOpener opener;
    return opener;
}

// A value of a launcher's Exec line: quoted, with the characters the launcher format
// reserves escaped.
QString execQuoted(const QString& s)
{
    // Backslashes are added character by character, so an added one is not escaped again. Percent
    // signs are doubled because a single one starts a field code: 50%$x becomes "50%%\$x".
    QString out;
    for (const QChar c : s) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += u'\\';
        out += c;
    }
    out.replace(QStringLiteral("%"), QStringLiteral("%%"));
    return u'"' + out + u'"';
}

// A launcher value on one line.
QString oneLine(QString s)
{
    // A line break inside a value would end it and let the rest be read as a further launcher
    // entry.
    s.replace(u'\n', u' ');
    s.replace(u'\r', u' ');
    return s;
}

} // namespace

bool openUrlOnDesktop(const QUrl& url)
{
    if (openerSlot())
        return openerSlot()(url);
    return QDesktopServices::openUrl(url);
}

bool openFileOnDesktop(const QString& path)
{
    // A file URL carries no working folder, so a relative path is resolved against the current one
    // first.
    return openUrlOnDesktop(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

DesktopOpener setDesktopOpener(DesktopOpener opener)
{
    DesktopOpener previous = std::move(openerSlot());
    openerSlot() = std::move(opener);
    return previous;
}

QString genlnk(const QString& linkName, const QString& target, const QString& icon,
               const QString& workingFolder, const QString& desktopFolder, QString* error)
{
    const QString folder = desktopFolder.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)
                               : desktopFolder;
    // The name names a file in the desktop folder, never a path elsewhere.
    QString name = linkName.trimmed();
    // Both separators are replaced before the checks below: a/b becomes the file a_b.desktop.
    name.replace(u'/', u'_');
    name.replace(u'\\', u'_');
    if (name.isEmpty() || name == u"." || name == u"..") {
        if (error)
            *error = QStringLiteral("the launcher has no name");
        return {};
    }
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".desktop"));
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n");
    text += QStringLiteral("Name=") + oneLine(name) + u'\n';
    text += QStringLiteral("Comment=") + oneLine(core::text(msg::launcherComment)) + u'\n';
    text += QStringLiteral("Exec=") + execQuoted(oneLine(target)) + u'\n';
    if (!workingFolder.trimmed().isEmpty())
        text += QStringLiteral("Path=") + oneLine(workingFolder.trimmed()) + u'\n';
    if (!icon.trimmed().isEmpty())
        text += QStringLiteral("Icon=") + oneLine(icon.trimmed()) + u'\n';
    text += QStringLiteral("Terminal=false\n");
    // QSaveFile replaces the target only at commit, so a failed write leaves an earlier launcher
    // of that name as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit()) {
        if (error)
            *error = f.errorString();
        return {};
    }
    // Desktops start only launchers that may be run.
    QFile::setPermissions(path,
                          QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return path;
}

QMenu* toolMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    struct Entry {
        core::Message caption;
        const char* slot;
    };
    static const Entry entries[] = {
        {{"剪  下", "Cut"}, "cut"},
        {{"覆  製", "Copy"}, "copy"},
        {{"貼 上", "Paste"}, "paste"},
        {{"全 選", "Select All"}, "selectAll"},
    };
    for (const Entry& e : entries) {
        const char* slot = e.slot;
        // The focused widget is looked up when the entry is chosen. The captured name is a string
        // literal, so it outlives this function.
        menu->addAction(core::text(e.caption), menu, [slot] {
            if (QWidget* w = QApplication::focusWidget())
                QMetaObject::invokeMethod(w, slot);
        });
    }
    return menu;
}

void tool_menu_model(QWidget* parent)
{
    QMenu* menu = toolMenu(parent);
    menu->exec(QCursor::pos());
    // The parent may be null, so the menu is released here and not left to an owner.
    menu->deleteLater();
}

void Showinit(Stdforms& form, const QString& key, int top, int left)
{
    form.pkeyvalue = key;
    form.move(left, top);
    // The key and the place are set even without a session; only the view needs one.
    if (!form.hasSession())
        return;
    if (auto* view = form.session().get<db::View>("ctm_sv")) {
        // The parameter goes in before the requery, which reads the rows for it.
        view->setParameter(key.toStdString());
        view->requery();
    }
}

} // namespace memberpos::framework
