#pragma once
// Small helpers that reach the desktop: open a file or a mail address with the
// desktop's program for it, put a launcher for the program on the desktop, the edit
// menu at the mouse, and the placement of the member picker.
#include <QString>
#include <QUrl>
#include <functional>

class QMenu;
class QWidget;

namespace memberpos::framework {

class Stdforms;

// Hands a URL (a file, a mailto: address) to the desktop (QDesktopServices). True when
// the desktop took it.
bool openUrlOnDesktop(const QUrl& url);
bool openFileOnDesktop(const QString& path);

// Replaces the hand-off (tests record the URLs so that nothing opens); an empty opener
// puts the desktop back. Returns the opener in force before.
using DesktopOpener = std::function<bool(const QUrl& url)>;
DesktopOpener setDesktopOpener(DesktopOpener opener);

// A launcher "<link name>.desktop" in the user's desktop folder (or `desktopFolder`)
// that starts `target` in `workingFolder` with the icon `icon`; one of that name is
// replaced. Returns the launcher's path, empty on failure (`error` says why).
QString genlnk(const QString& linkName, const QString& target, const QString& icon,
               const QString& workingFolder, const QString& desktopFolder = {},
               QString* error = nullptr);

// The edit menu of the input under the mouse: cut, copy, paste, select all, each
// acting on the focused input.
QMenu* toolMenu(QWidget* parent);
// Shows it at the mouse and returns when it closes.
void tool_menu_model(QWidget* parent = nullptr);

// The member picker from `key` on: the form's key value, its place, and its member
// view ctm_sv read again when the form has it open.
void Showinit(Stdforms& form, const QString& key, int top, int left);

} // namespace memberpos::framework
