#pragma once
// The picture of a master record (goods, staff): the path as it is stored, the chooser
// that offers one, and the label that shows it.
#include <QString>

#include <optional>

class QLabel;
class QWidget;

namespace memberpos::framework {
class Getkey;
}

namespace memberpos::masters {

// The picture path as it is stored: relative to the working folder when the file lies
// inside it, else as given.
QString storedPhotoPath(const QString& path);

// The JPG file the user picks in the picture chooser (opened in the working folder);
// nothing when the chooser was closed without one.
std::optional<QString> choosePhoto(QWidget* parent);

// `path` as it would be stored, when it fits a field `width` wide; a longer one is
// refused with the message (cut, it would name another file or none).
std::optional<QString> fittingPhotoPath(const QString& path, int width);

// Shows the stored picture path `stored` (relative to the working folder, or whole) in
// `photo`, scaled to it; an empty path or a file that is no picture clears it.
void showPhotoIn(QLabel* photo, const QString& stored);

// The calendar for a date field: the picked date goes in (none clears it) and the
// field takes the focus back.
void pickDateInto(framework::Getkey* field, QWidget* parent);

} // namespace memberpos::masters
