#pragma once
// The binder of a form's controls to the fields of its views, both ways:
//   shown    every bound control is drawn from its view's current row on every move and
//            requery (the toolbars and the navigator ask for it);
//   written  a control's value goes into its view's row buffer when the control is left
//            (a look-up field once its check accepted it; an option, check box or combo
//            as it is chosen) and every control is written again before a save.
// Nothing is written unless the form adds or edits, and drawing writes nothing. Fields
// default to the form's declared master view; a control may name another view of the
// form (a line view's current row, a second table).
//
// Before a save the binder also carries the master's key into the rows of the form's
// line views that hang on it, so lines added before the key was typed belong to the
// document.
#include "platform/db/connection.h"
#include "platform/db/db_fwd.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QWidget;

namespace memberpos::framework {

class Chkbox;
class Combo;
class Fgetkey;
class Getkey;
class Opkey;
class Spin;
class Stdforms;
class Textget;
class Xbrowse;

// --- date fields -----------------------------------------------------------------------
// The calendar of the date fields is the form registered as "calendar" (formregistry.h;
// the input library registers it at start): opened on `date`, the date it answers (the
// null date for the blank one), or `date` again when it was closed without one.
QDate pickDate(const QDate& date, QWidget* parent = nullptr);
// The calendar for a date field: the picked date goes in (none clears it) and the field
// takes the focus back.
void pickDateInto(Getkey* field, QWidget* parent);

// --- picture fields --------------------------------------------------------------------
// The picture path as it is stored: relative to the working folder when the file lies
// inside it, else as given.
QString storedPicturePath(const QString& path);
// The JPG file the user picks in the picture chooser (opened in the working folder);
// nothing when the chooser was closed without one.
std::optional<QString> choosePicture(QWidget* parent);
// `path` as it would be stored, when it fits a field `width` wide; a longer one is
// refused with the message (cut, it would name another file or none).
std::optional<QString> fittingPicturePath(const QString& path, int width);
// Shows the stored picture path `stored` (relative to the working folder, or whole) in
// `label`, scaled to it; an empty path or a file that is no picture clears it. The label
// keeps the path in its "photopath" property.
void showPictureIn(QLabel* label, const QString& stored);
// The label of a picture field ("photo", boxed, the picture centred) on `parent`.
QLabel* pictureLabel(QWidget* parent);

class FieldBinder : public QObject {
    Q_OBJECT

public:
    explicit FieldBinder(Stdforms& form);

    // `field` of the view named `view` (empty: the form's master view).
    void bind(Fgetkey* control, const QString& field, const QString& view = {});
    void bind(Getkey* control, const QString& field, const QString& view = {});
    // Any one-line box of the library: Stextbox, a date field, a look-up's box.
    void bind(QLineEdit* control, const QString& field, const QString& view = {});
    void bind(Textget* control, const QString& field, const QString& view = {});
    // The number of the chosen option (a text field takes it as text).
    void bind(Opkey* control, const QString& field, const QString& view = {});
    // A logical field (or a text field as "T"/"F").
    void bind(Chkbox* control, const QString& field, const QString& view = {});
    // The chosen text.
    void bind(Combo* control, const QString& field, const QString& view = {});
    void bind(Spin* control, const QString& field, const QString& view = {});
    // A detail grid shown anew with the controls.
    void bind(Xbrowse* grid);
    // A date field: bound as a box, typed and shown as a date; pickDate() opens its
    // calendar.
    void bindDate(Getkey* control, const QString& field, const QString& view = {});
    void pickDate(Getkey* control);
    // A picture field: `label` shows the picture whose path `field` holds, drawn with the
    // controls; `width` is the field's. A picture is put in by pickPicture (the chooser)
    // or takePicture (a file the form got otherwise, a camera's).
    void bindPicture(QLabel* label, const QString& field, int width, const QString& view = {});
    void pickPicture(QLabel* label);
    // False (after its message) when the stored path would not fit the field or the label
    // is bound to no row.
    bool takePicture(QLabel* label, const QString& path);

    // Draws every control from its view's current row (a view without a row: empty).
    void show();
    // Writes every control into its view's current row, and the master's key into the
    // lines; nothing unless the form adds or edits.
    void write();
    // The view a binding names, nullptr when it is not open.
    db::View* viewNamed(const QString& view) const;

signals:
    // After the controls were drawn: a screen shows what it derives from them.
    void shown();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct Binding {
        QPointer<QWidget> control;
        QString view;
        std::string field;
        std::function<db::Value(const db::FieldDef&)> read;
        std::function<void(const db::Value&)> draw;
        int pictureWidth = 0; // a picture field's width, 0 for any other control
    };
    const Binding* bindingOf(const QWidget* control) const;
    void add(QWidget* control, const QString& field, const QString& view,
             std::function<db::Value(const db::FieldDef&)> read,
             std::function<void(const db::Value&)> draw);
    void writeOne(const Binding& b);
    void writeControl(QObject* control);
    bool writable() const;
    void carryKeyIntoLines();

    Stdforms& form_;
    std::vector<Binding> bindings_;
    std::vector<QPointer<Xbrowse>> grids_;
    bool drawing_ = false;
};

} // namespace memberpos::framework
