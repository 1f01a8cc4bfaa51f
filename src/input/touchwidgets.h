#pragma once
// Small controls of the touch dialogs: picture buttons that fall back to a caption when
// their picture is not in the pictures folder, and a read-only box that answers a tap.
#include <QLineEdit>
#include <QSize>
#include <QString>
#include <QToolButton>

#include <initializer_list>
#include <utility>

namespace memberpos::framework {
class Prtseter;
}

namespace memberpos::input {

// The file of the working folder's pictures folder (jpg/<file>); empty when it is absent.
QString pictureFile(const QString& file);

// A box's text set only when it changed: setting a line edit lays its text out again,
// which costs more than the read that found the text.
void showText(QLineEdit* box, const QString& text);

// A button drawn by a picture of the pictures folder. Without the picture it shows
// `fallback` as its caption, so the dialog stays usable on a bare installation. An
// optional second picture is shown while the pointer is over the button or presses it.
class PictureButton : public QToolButton {
    Q_OBJECT

public:
    PictureButton(const QString& name, const QString& picture, const QString& fallback,
                  QWidget* parent = nullptr);

    void setHoverPicture(const QString& picture);
    // Another picture in place of the first (a greyed one while its action is off).
    void setPicture(const QString& picture);
    QString picture() const { return picture_; }
    // The picture shown now (the hover picture while hovered or pressed).
    QString shownPicture() const { return shown_; }

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void showPicture(const QString& picture);
    // Without its picture the caption is drawn at the largest size up to the owner's that
    // fits the button, on two lines where one does not do.
    void fitCaption();
    int captionPoints_ = 18; // the owner's size of the caption
    bool fitting_ = false;
    QString picture_;
    QString hover_;
    QString shown_;
    QString fallback_;
};

// A picture key of a form's picture row: it takes no focus and is at least `minimum`.
PictureButton* pictureKey(QWidget* parent, const char* name, const char* file,
                          const QString& caption, QSize minimum);

// Each picture presses its button, as long as the button is enabled (a refused button's
// picture does nothing).
void pressesWhenEnabled(std::initializer_list<std::pair<QAbstractButton*, QAbstractButton*>> keys);

// The picture row of a report form: print, preview, to file, page setup, export, adjust
// and quit, each pressing its button of the report toolbar while that is enabled.
struct ReportPictures {
    PictureButton* print;
    PictureButton* preview;
    PictureButton* file;
    PictureButton* setup;
    PictureButton* exportPicture;
    PictureButton* adjust;
    PictureButton* quit;
};
ReportPictures reportPictures(QWidget* parent, framework::Prtseter* toolbar, QSize minimum);

// A read-only text box that reports a tap (mouse or touch).
class TapBox : public QLineEdit {
    Q_OBJECT

public:
    explicit TapBox(QWidget* parent = nullptr);

signals:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};

} // namespace memberpos::input
