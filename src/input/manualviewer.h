#pragma once
// The manual viewer `ebook`: the PDF manual of a form, DOC/<form caption>.pdf below the
// working folder, shown inside the program. The window is made narrower (a tap, or held
// down), full width or back to its starting size, and the manual list `lookpdf` opens
// any other manual of the DOC folder.
//
// Measures are character cells of the form's font (8 x 16 pixels), so that full width is
// the screen width class / 8 - 4 cells.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "input/picklist.h"

#include <QString>
#include <memory>

class QPdfDocument;
class QPdfView;
class QStackedWidget;
class QTimer;

namespace memberpos::input {

class PictureButton;

class Manualviewer : public framework::Stdforms, public WorkAreaOwner {
    Q_OBJECT

public:
    static constexpr int kCellWidth = 8;
    static constexpr int kCellHeight = 16;
    static constexpr double kStartWidth = 40.00;
    static constexpr double kStartHeight = 36.11;
    static constexpr double kNarrowStep = 3;
    static constexpr double kNarrowestByTap = 39.88;
    static constexpr double kNarrowestHeld = 40;
    static constexpr int kHoldIntervalMs = 100;

    // args: the manual name (the calling form's caption).
    Manualviewer(QWidget* parent, const QVariantList& args);
    ~Manualviewer() override;

    // The path of a manual of the DOC folder.
    static QString manualPath(const QString& fileName);

    QString path() const { return path_; }
    QLineEdit* pathBox() const { return stextbox1_; }
    QPdfDocument* document() const { return document_; }
    // True while a manual is on display (false: the error page).
    bool displayed() const;
    QString errorPage() const;

    double widthCells() const { return widthCells_; }
    double heightCells() const { return heightCells_; }
    void setWidthCells(double cells);

    // Shows the manual of the path box (the hidden Browse button).
    void showManual();
    void narrowOnce();
    void fullWidth();
    void resetSize();
    void openList();

private:
    void narrowHeld();
    void applySize();

    QString path_;
    QLineEdit* stextbox1_ = nullptr;
    QStackedWidget* olecontrol1_ = nullptr;
    QPdfView* view_ = nullptr;
    QLabel* errorPage_ = nullptr;
    QPdfDocument* document_ = nullptr;
    QTimer* holdTimer_ = nullptr;
    double widthCells_ = kStartWidth;
    double heightCells_ = kStartHeight;
};

// The manual list: the names of the selected table's field `pdfname`; a tap, Enter or OK
// answers the name, cancel the empty text.
class Pdfpicker : public Picklist {
    Q_OBJECT

public:
    explicit Pdfpicker(db::TableSet* areas, QWidget* parent = nullptr);
};

} // namespace memberpos::input
