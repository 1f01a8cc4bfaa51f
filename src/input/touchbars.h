#pragma once
// The picture toolbar `toolbar1` and the function bar `funbar` of the touch maintenance
// forms. They drive the form's record toolbar (Cmdmenu) and navigator (Fpointer), which
// stay the one place where the states and the data work live:
//
//   Toolbar1  first, previous, next, last, new, query, edit, delete, save, undo
//   Funbar    keyboard, teaching page, manual, print, adjust, close
//
// Each picture mirrors a button: it acts only while that button is enabled and shows its
// greyed picture (jpg/<name>f.jpg) meanwhile, following every change of the button's
// state; a button the rights refused hides its picture. A '0' at positions 2 to 7 of the
// form's rights string hides the pictures of new, query, edit, delete, print and adjust.
// The function bar's own pictures: the keyboard (adding and editing only) opens the
// on-screen keyboard over the input that last had the focus (`pobjname`) and writes back
// a confirmed entry; the teaching page swf/<form>.htm of the working folder goes to the
// desktop's browser; the manual opens `ebook` with the form's caption.
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QAbstractButton;

namespace memberpos::framework {
class Cmdmenu;
class Fpointer;
class Prtseter;
class Stdforms;
} // namespace memberpos::framework

namespace memberpos::input {

class PictureButton;

// A row of pictures, each mirroring a button or a rule of its own.
class PictureBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPictureWidth = 62;
    static constexpr int kPictureHeight = 52;

    explicit PictureBar(QWidget* parent = nullptr);

    // The greyed picture of a picture file: "f" before the extension (topbtn.jpg ->
    // topbtnf.jpg).
    static QString greyedPicture(const QString& picture);

    // Whether a picture acts now (the state its picture shows).
    bool acts(const PictureButton* picture) const;
    // Draws every picture again from its button's state and the form's rights.
    void sync();

    QSize sizeHint() const override;

protected:
    // `source`: the button mirrored (its enabled state and its refusal), or nullptr for a
    // picture with a rule of its own (`rule`, default: always on). `rightsPos`: the
    // position of the rights string that hides it (0 none). `action`: what a click does
    // (default: the source's click).
    PictureButton* addPicture(const char* name, const QString& caption, QAbstractButton* source,
                              int rightsPos, std::function<void()> action = {},
                              std::function<bool()> rule = {});
    framework::Stdforms* form() const;

    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    struct Entry {
        PictureButton* picture;
        QString file;
        QPointer<QAbstractButton> source;
        int rightsPos;
        std::function<void()> action;
        std::function<bool()> rule;
    };
    void attachForm();
    const Entry* entryOf(const PictureButton* picture) const;
    std::vector<Entry> entries_;
    QPointer<framework::Stdforms> attached_;
};

class Toolbar1 : public PictureBar {
    Q_OBJECT

public:
    Toolbar1(framework::Cmdmenu* cmdmenu, framework::Fpointer* fpointer, QWidget* parent);

    PictureButton* topbtn;
    PictureButton* prevbtn;
    PictureButton* nextbtn;
    PictureButton* endbtn;
    PictureButton* newbtn;
    PictureButton* seabtn;
    PictureButton* editbtn;
    PictureButton* delbtn;
    PictureButton* savebtn;
    PictureButton* undobtn;
};

class Funbar : public PictureBar {
    Q_OBJECT

public:
    Funbar(framework::Cmdmenu* cmdmenu, QWidget* parent);
    // The title strip of a report screen: keyboard, teaching page, manual, adjust (the
    // toolbar's program adjustment, hidden by a '0' at rights position 7) and close (the
    // toolbar's exit). It has no print picture (prnbtn is null); a grid taking the focus
    // leaves the keyboard without an input.
    Funbar(framework::Prtseter* toolbar, QWidget* parent);

    PictureButton* keybtn;
    PictureButton* teachbtn;
    PictureButton* helpbtn;
    PictureButton* prnbtn = nullptr;
    PictureButton* adjbtn;
    PictureButton* closebtn;

    // The input that last had the focus in this bar's window.
    QWidget* pobjname() const { return pobjname_; }

    // The keyboard picture's action: the keyboard over pobjname; true when it wrote back.
    bool keyboard();
    // The teaching page of the form: swf/<form name>.htm of the working folder.
    QString teachingPage() const;

private:
    void addOwnPictures();
    void focusChanged(QWidget* now);
    QPointer<QWidget> pobjname_;
    bool gridClearsInput_ = false;
};

} // namespace memberpos::input
