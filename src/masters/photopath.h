#pragma once
// The picture of a master record (goods, staff): the path as it is stored, the chooser
// that offers one, and the label that shows it.
#include <QString>

#include <optional>
#include <string>

class QLabel;
class QWidget;

namespace memberpos::db {
class View;
}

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

// The picture of a master record: the label that shows the path stored in `field` of the
// current row of `rows`, and the pick that puts a chosen file there.
class RecordPhoto {
public:
    // The label ("photo", boxed, the picture centred) on `parent`; `width` is the field's.
    RecordPhoto(QWidget* parent, db::View& rows, int width, std::string field = "photopath");

    QLabel* label() const { return label_; }
    // The chooser, then take(); nothing when it was closed without a file.
    void pick(QWidget* parent);
    // Puts a picture into the row: false (after its message) when its stored path would not
    // fit the field.
    bool take(const QString& path);
    // The label drawn from the current row.
    void show();

private:
    QLabel* label_;
    db::View& rows_;
    int width_;
    std::string field_;
};

} // namespace memberpos::masters
