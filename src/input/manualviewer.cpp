/*
 * Shows a PDF of the DOC folder in a window measured in character cells, with picture buttons that
 * resize it, close it or open a list of the folder's PDFs. The constructor builds the widgets,
 * sizes and starts the form, then loads the manual named by its first argument. A later choice
 * takes the same route: path_ is set, the path box repeats it and showManual loads it. The stacked
 * widget then shows either the PDF view or an error label, and displayed and errorPage answer from
 * that.
 */
#include "input/manualviewer.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "framework/formregistry.h"
#include "input/messages.h"
#include "input/touchwidgets.h"
#include "platform/db/session.h"
#include "platform/db/tablehelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace memberpos::input {

using core::globals;

Manualviewer::Manualviewer(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("ebook"), parent), WorkAreaOwner(static_cast<Stdforms&>(*this))
{
    // A normal window without maximise or minimise buttons, where the menu left it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(core::text(msg::manualTitle));
    pxytype = 1;
    setPcondflag(framework::kEditing);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(4);

    auto* pathRow = new QHBoxLayout;
    auto* label = new QLabel(core::text(msg::manualFilePath), this);
    stextbox1_ = new QLineEdit(this);
    stextbox1_->setObjectName(QStringLiteral("Stextbox1"));
    stextbox1_->setEnabled(false);
    pathRow->addWidget(label);
    pathRow->addWidget(stextbox1_, 1);
    outer->addLayout(pathRow);

    auto* pictures = new QHBoxLayout;
    struct Pic {
        const char* name;
        const char* file;
        const char* fallback;
    };
    // The table's order is the order on screen from left to right, so Image5 stands before Image4.
    // The connections below find the buttons by these names; an entry renamed here alone would
    // leave its button without an action.
    static const Pic pics[] = {
        {"Image1", "ebook1.jpg", "＞＜"}, {"Image2", "ebook4.jpg", "＜＞"},
        {"Image3", "ebook2.jpg", "□"},    {"Image5", "ebook5.jpg", "☰"},
        {"Image4", "ebook3.jpg", "×"},
    };
    for (const Pic& p : pics) {
        auto* b = new PictureButton(QString::fromLatin1(p.name), QString::fromLatin1(p.file),
                                    QString::fromUtf8(p.fallback), this);
        b->setFixedSize(52, 40);
        pictures->addWidget(b);
    }
    pictures->addStretch(1);
    outer->addLayout(pictures);

    olecontrol1_ = new QStackedWidget(this);
    olecontrol1_->setObjectName(QStringLiteral("Olecontrol1"));
    document_ = new QPdfDocument(this);
    view_ = new QPdfView(olecontrol1_);
    view_->setDocument(document_);
    view_->setPageMode(QPdfView::PageMode::MultiPage);
    view_->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    errorPage_ = new QLabel(olecontrol1_);
    errorPage_->setObjectName(QStringLiteral("errorPage"));
    errorPage_->setAlignment(Qt::AlignCenter);
    errorPage_->setWordWrap(true);
    errorPage_->setAutoFillBackground(true);
    errorPage_->setMargin(12);
    olecontrol1_->addWidget(view_);
    olecontrol1_->addWidget(errorPage_);
    outer->addWidget(olecontrol1_, 1);

    auto* browse = new QPushButton(QStringLiteral("Browse"), this);
    browse->setObjectName(QStringLiteral("Scmdbtn2"));
    browse->hide();

    // Pressing Image1 starts the timer and releasing it stops it, while clicked comes with a
    // release over the button. A tap shorter than 100 ms therefore narrows once, through
    // narrowOnce; a longer hold narrows at each tick and once more on release.
    holdTimer_ = new QTimer(this);
    holdTimer_->setInterval(kHoldIntervalMs);
    connect(holdTimer_, &QTimer::timeout, this, &Manualviewer::narrowHeld);
    auto* image1 = findChild<PictureButton*>(QStringLiteral("Image1"));
    connect(image1, &QToolButton::pressed, holdTimer_, qOverload<>(&QTimer::start));
    connect(image1, &QToolButton::released, holdTimer_, &QTimer::stop);
    connect(image1, &QToolButton::clicked, this, &Manualviewer::narrowOnce);
    connect(findChild<PictureButton*>(QStringLiteral("Image2")), &QToolButton::clicked, this,
            &Manualviewer::fullWidth);
    connect(findChild<PictureButton*>(QStringLiteral("Image3")), &QToolButton::clicked, this,
            &Manualviewer::resetSize);
    connect(findChild<PictureButton*>(QStringLiteral("Image4")), &QToolButton::clicked, this,
            &QDialog::accept);
    connect(findChild<PictureButton*>(QStringLiteral("Image5")), &QToolButton::clicked, this,
            &Manualviewer::openList);
    connect(browse, &QPushButton::clicked, this, &Manualviewer::showManual);

    // The window has its size before start runs: 40 x 36.11 cells become 320 x 578 pixels, 36.11 *
    // 16 = 577.76 being rounded.
    applySize();
    start();
    // The frame placed the window; the opening keeps the path and shows the manual.
    path_ = manualPath(args.value(0).toString().trimmed() + QStringLiteral(".pdf"));
    stextbox1_->setText(QDir::toNativeSeparators(path_));
    showManual();
}

Manualviewer::~Manualviewer() = default;

// The file name must bring its extension: the constructor appends .pdf to the manual name, while
// openList passes names read from the folder, which have it already. Whether the file exists is
// left to showManual.
QString Manualviewer::manualPath(const QString& fileName)
{
    return QDir(core::workDir()).filePath(QStringLiteral("DOC/") + fileName);
}

bool Manualviewer::displayed() const
{
    return olecontrol1_->currentWidget() == view_;
}

QString Manualviewer::errorPage() const
{
    return displayed() ? QString() : errorPage_->text();
}

// Loads path_ and not the text of the box, so whoever changes the manual sets path_ first.
void Manualviewer::showManual()
{
    core::msgbox(core::text(msg::readingFile));
    document_->close();
    const QPdfDocument::Error error =
        QFileInfo(path_).isFile() ? document_->load(path_) : QPdfDocument::Error::FileNotFound;
    // Taken down before the result is looked at, because two of the three outcomes below return
    // early.
    core::clearWaitWindows();
    if (error == QPdfDocument::Error::None) {
        view_->setDocument(document_);
        olecontrol1_->setCurrentWidget(view_);
        return;
    }
    if (error == QPdfDocument::Error::FileNotFound) {
        // Like a browser, the viewer shows its own page for a file that is not there.
        errorPage_->setText(core::text(msg::fileNotFound).arg(QDir::toNativeSeparators(path_)));
        olecontrol1_->setCurrentWidget(errorPage_);
        return;
    }
    // Any other load error, such as a damaged or password-protected file, gets a page with its own
    // text and a message box on top; a missing file gets the page alone.
    errorPage_->setText(core::text(msg::fileNotShown).arg(QDir::toNativeSeparators(path_)));
    olecontrol1_->setCurrentWidget(errorPage_);
    core::msgbox(
        QStringLiteral("S 因無安裝 Adobe Reader，故無法正常顯示，請先至Adobe官方網站下載"));
}

void Manualviewer::setWidthCells(double cells)
{
    widthCells_ = cells;
    applySize();
}

void Manualviewer::applySize()
{
    resize(int(std::lround(widthCells_ * kCellWidth)),
           int(std::lround(heightCells_ * kCellHeight)));
}

// From 124 cells a tap gives 121. From the starting 40 the step would give 37, so the floor of
// 39.88 holds: 319 pixels instead of 320.
void Manualviewer::narrowOnce()
{
    setWidthCells(std::max(widthCells_ - kNarrowStep, kNarrowestByTap));
}

// One timer tick. The floor is 40 here, so a tick at 39.88 cells goes back up to 40, and the click
// on release brings 39.88 again.
void Manualviewer::narrowHeld()
{
    setWidthCells(std::max(widthCells_ - kNarrowStep, kNarrowestHeld));
}

// A _helpwidth of 1024 gives 1024 / 8 - 4 = 124 cells, or 992 pixels. Height and position stay as
// they are.
void Manualviewer::fullWidth()
{
    setWidthCells(globals()._helpwidth / 8.0 - 4);
}

void Manualviewer::resetSize()
{
    const auto& g = globals();
    // Set directly, ahead of setWidthCells, whose applySize then resizes with both starting
    // measures at once.
    heightCells_ = kStartHeight;
    move(g._xleft1, g._xtop1 + kCellHeight / 2);
    setWidthCells(kStartWidth);
}

void Manualviewer::openList()
{
    // Stays empty after a cancel, and the manual on display is then left as it was.
    QString chosen;
    try {
        WorkTableRows rows;
        rows.fieldDefinition = "pdfname C(100)";
        const QDir doc(QDir(core::workDir()).filePath(QStringLiteral("DOC")));
        for (const QString& f : doc.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
            rows.values.emplace_back(f.toStdString());
        // The answer is copied out while the work table exists; the table is removed before
        // showManual runs. The viewer is passed as the list's parent, so workAreasOf climbing from
        // there arrives at this same table set.
        withWorkTable(workAreas(), rows, [&] {
            const std::optional<QString> answer =
                framework::openForm(QStringLiteral("lookpdf"), {}, this);
            chosen = answer ? answer->trimmed() : QString();
        });
    } catch (const db::DbError& e) {
        core::msgbox(core::text(msg::manualListUnreadable).arg(QString::fromStdString(e.what())));
    }
    if (!chosen.isEmpty()) {
        path_ = manualPath(chosen);
        stextbox1_->setText(QDir::toNativeSeparators(path_));
        showManual();
    }
}

namespace {
// The field must be the one openList defines for its work table, and the form name the one it
// opens. With another field name readRows would find nothing and the list would be empty.
PicklistSpec pdfSpec()
{
    PicklistSpec s;
    s.formName = QStringLiteral("lookpdf");
    s.caption = core::text(msg::manualPickTitle);
    s.field = QStringLiteral("pdfname");
    s.header = core::text(msg::manualColumn);
    s.rowHeight = 40;
    s.markCurrent = true;
    return s;
}
} // namespace

Pdfpicker::Pdfpicker(db::TableSet* areas, QWidget* parent) : Picklist(pdfSpec(), areas, parent) {}

} // namespace memberpos::input
