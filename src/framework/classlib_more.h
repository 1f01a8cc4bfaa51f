#pragma once
// Smaller members of the class library: pairs and rows of labelled inputs, a slider with
// its value field, an output-choice panel, a photo panel, the two lending-status tiles,
// a list box with the edit menu and a mail button. They follow the library's
// conventions: the form state of their form set decides whether they take input, and
// their texts turn English in English mode.
#include "platform/db/db_fwd.h"

#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QListWidget>
#include <QPointer>
#include <QStyle>

#include <array>
#include <functional>
#include <optional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace memberpos::framework {

class Bgetkey;
class FormStateLink;
class Getkey;
class Stextbox;

// A picture of the pictures folder `jpg` of the working folder; the path is empty and
// the icon the style's `fallback` when the folder holds no such file.
QString libraryPicturePath(const QString& file);
QIcon libraryPicture(const QString& file, QStyle::StandardPixmap fallback);

// --- composite input fields (no behaviour of their own) -------------------------------

// Two labelled text boxes.
class Dbgetkey : public QFrame {
    Q_OBJECT

public:
    explicit Dbgetkey(QWidget* parent = nullptr);
    std::array<Stextbox*, 2> stextbox{};
    std::array<QLabel*, 2> slabel{};
};

// Three labelled text boxes.
class Db3getkey : public QFrame {
    Q_OBJECT

public:
    explicit Db3getkey(QWidget* parent = nullptr);
    std::array<Stextbox*, 3> stextbox{};
    std::array<QLabel*, 3> slabel{};
};

// Two labelled look-up fields.
class Dbfgetkey : public QFrame {
    Q_OBJECT

public:
    explicit Dbfgetkey(QWidget* parent = nullptr);
    std::array<Bgetkey*, 2> bgetkey{};
    std::array<QLabel*, 2> slabel{};
};

// Four buttons without captions, a label and seven text boxes (the third hidden).
class Dbwgetkey : public QFrame {
    Q_OBJECT

public:
    explicit Dbwgetkey(QWidget* parent = nullptr);
    std::array<QPushButton*, 4> scmdbtn{};
    QLabel* slabel1 = nullptr;
    std::array<Stextbox*, 7> stextbox{};
};

// A slider and the field "目前刻度" that shows its value: moving the slider while the
// form is adding or editing writes the value into the field.
class Getslider : public QFrame {
    Q_OBJECT

public:
    explicit Getslider(QWidget* parent = nullptr);
    QSlider* olecontrol1 = nullptr;
    Getkey* getkey1 = nullptr;
};

// --- output choice ----------------------------------------------------------------------

// "輸出方式": printer, screen (chosen at start) or file, with 確 定 (the form's own
// action), 設 定 (printer setup of the report output) and 結 束 (closes the form).
class Pchoice_p : public QFrame {
    Q_OBJECT

public:
    explicit Pchoice_p(QWidget* parent = nullptr);
    // The chosen output: 1 printer, 2 screen, 3 file.
    int device() const;
    QButtonGroup* devset = nullptr;
    QPushButton* goprnbtn = nullptr;
    QPushButton* prnsetbtn = nullptr;
    QPushButton* exitbtn = nullptr;
};

// --- photo panel --------------------------------------------------------------------------

// "照片處理": 新增 takes a BMP file into the picture field of the bound view's current
// row, 修改 opens the picture for editing (the form named `peditform`, the picture editor
// `photoedit`, with the field's name and `pphobjname`), 放大 does nothing. The buttons take
// clicks only while adding or editing. What the panel puts in the field is stored with
// the record, by the form's save.
class Getphoto : public QFrame {
    Q_OBJECT

public:
    explicit Getphoto(QWidget* parent = nullptr);
    QString pphofield = QStringLiteral("gphoto");
    QString pphobjname = QStringLiteral("getphoto1.photokey");
    QString peditform = QStringLiteral("photoedit");
    void setView(db::View* view) { view_ = view; }

    // Stores the picture file in the picture field (a text field gets its path, a memo
    // field the picture itself, base64-encoded). False when there is no row or field.
    bool storePicture(const QString& file);
    // A picture made here (turned by the editor) into a memo picture field, as BMP; a text
    // field names a file and takes none. False when there is no row or field.
    bool storeImage(const QImage& image);
    // Empties the picture field. False when there is no row or field.
    bool removePicture();
    // The picture the field of the current row holds or names; null when there is none.
    QImage picture() const;
    // True when the field holds the picture itself (a memo field), false when it holds a
    // file's path.
    bool holdsPicture() const;
    // Draws the current row's picture in photokey.
    void showPicture();
    // The file dialog for a BMP picture (新增, and the editor's 換圖); tests replace it.
    using FileChooser = std::function<QString(QWidget* parent)>;
    static void setFileChooser(FileChooser chooser);
    static QString chooseFile(QWidget* parent);

    QLabel* photokey = nullptr;
    QPushButton* addbtn = nullptr;
    QPushButton* editbtn = nullptr;
    QPushButton* zoombtn = nullptr;

protected:
    bool event(QEvent* e) override;

private:
    void refreshButtons();
    // The picture field of the current row, -1 without a row or such a field.
    int pictureField() const;
    // Writes `value` into the picture field while the form takes input; false (after the
    // storage's message) when it cannot.
    bool writeField(const std::string& value);
    db::View* view_ = nullptr;
};

// --- lending-status tiles ---------------------------------------------------------------------

// A goods item, free or lent, with the member who holds it and the end date. A click
// opens the lending form `borrowadd` (free) or the return form `retboradd` (lent) by
// name; a program without those forms does nothing. The forms answer "F" once the item
// is lent and "T" once it is returned.
class Gobj : public QFrame {
    Q_OBJECT

public:
    explicit Gobj(QWidget* parent = nullptr);

    QString pgoodno, pgoodname, pctmno, pctmname, pbedate, ptradeno;
    QString prgb = QStringLiteral("255,255,255");
    bool pgstatus = false; // the item is free
    bool pshow = false;

    void refresh();
    // The click on the tile (Shape3).
    void clicked();

    std::array<QLineEdit*, 4> text{}; // goods number, goods name, member, end date
    QFrame* shape3 = nullptr;

protected:
    // What the goods row says of its borrower once it was lent; false when the store
    // could not be asked (the tile then stays as it was).
    struct Borrower {
        QString ctmno, btradeno, bedate, goodname, ctmname;
    };
    virtual std::optional<Borrower> readBorrower();
    // The goods name after a return.
    virtual QString goodsNameAfterReturn() { return {}; }
    bool eventFilter(QObject* watched, QEvent* e) override;
};

// The same tile over the central server's goods and members.
class Gobjs : public Gobj {
    Q_OBJECT

public:
    using Gobj::Gobj;

protected:
    std::optional<Borrower> readBorrower() override;
    QString goodsNameAfterReturn() override;
};

// --- list box and mail --------------------------------------------------------------------------

// A list box whose right click opens the edit menu.
class Lbox : public QListWidget {
    Q_OBJECT

public:
    explicit Lbox(QWidget* parent = nullptr);

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;
};

// "傳郵件": hands a message (recipient, subject, text, attachment) to the desktop's mail
// client, which shows it for sending. The form's pkeyvalue becomes "T" when the hand-off
// worked and "F" when it failed.
class Msmail : public QFrame {
    Q_OBJECT

public:
    explicit Msmail(QWidget* parent = nullptr);
    QString pmailaddr, pmaisub, pmailtext, pmailattach;
    QPushButton* scmdbtn1 = nullptr;

    // Sends; true when the mail client took the message.
    bool send();
    // The program that hands the message on ("xdg-email" by default).
    static void setMailProgram(const QString& program);
};

} // namespace memberpos::framework
