#pragma once
// Two side panels of the library:
//
//   Fhelp     calculator, help and calendar buttons, each with a picture that does the
//             same: 計算 starts the desktop calculator without waiting for it, 說明 shows
//             the panel's help topic when it has one, 日曆 opens a calendar window.
//   Getimage  a picture-path field (`Getkey1`) with a preview (`Image1`) and a picker
//             button (`Scmdbtn1`) that chooses a JPG file while the form adds or edits.
#include "framework/inputfields.h"
#include "framework/simplecontrols.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QStringList>
#include <functional>

class QDialog;

namespace memberpos::framework {

// A picture that answers a click.
class ClickPicture : public QLabel {
    Q_OBJECT

public:
    explicit ClickPicture(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};

class Fhelp : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString ptopic MEMBER ptopic)

public:
    explicit Fhelp(QWidget* parent = nullptr);

    QString ptopic; // the help topic of 說明; blank: the button does nothing

    Scmdbtn* cacul() const { return cacul_; }
    Scmdbtn* kvhelp() const { return kvhelp_; }
    Scmdbtn* cale() const { return cale_; }
    ClickPicture* image(int number) const; // 1 calculator, 2 calendar, 3 help

    // Starts the first desktop calculator found on the search path; false when none is.
    bool startCalculator();
    // Shows the help topic when one is set (through the viewer the help system installs).
    void showHelp();
    // The calendar window, modal; the form is redrawn when it closes.
    void showCalendar();

    // The calculators tried, in order.
    static QStringList calculatorPrograms();
    // Shows a help topic; installed by the help system.
    using TopicViewer = std::function<void(const QString& topic)>;
    static void setTopicViewer(TopicViewer viewer);

signals:
    // The calendar window is open (tests close it from here).
    void calendarShown(QDialog* window);

private:
    Scmdbtn* cacul_;
    Scmdbtn* kvhelp_;
    Scmdbtn* cale_;
    ClickPicture* images_[3];
};

// The preview of a picture, scaled to its size keeping the proportions.
class PicturePreview : public QLabel {
    Q_OBJECT

public:
    explicit PicturePreview(QWidget* parent = nullptr);
    // An empty path, or a file that cannot be read, shows no picture.
    bool showFile(const QString& path);
    bool hasPicture() const { return !picture_.isNull(); }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void rescale();
    QPixmap picture_;
};

class Getimage : public QWidget {
    Q_OBJECT

public:
    explicit Getimage(QWidget* parent = nullptr);

    Getkey* getkey1() const { return getkey1_; }
    PicturePreview* image1() const { return image1_; }
    Scmdbtn* scmdbtn1() const { return scmdbtn1_; }

    // The picture's path, trimmed.
    QString path() const;
    // Shows the file the field names (forms call it after every move to another record).
    void refresh();
    // The picker button's action: a JPG file chosen in the file-open dialog goes into the
    // field, with its full path. Nothing while the form neither adds nor edits.
    void choosePicture();

signals:
    // After a picture was chosen (the field holds its path).
    void pictureChosen(const QString& path);

protected:
    void showEvent(QShowEvent* e) override;

private:
    Getkey* getkey1_;
    PicturePreview* image1_;
    Scmdbtn* scmdbtn1_;
    FormStateLink* link_;
};

} // namespace memberpos::framework
