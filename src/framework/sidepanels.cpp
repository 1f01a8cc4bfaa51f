/*
 * Provides a help panel that opens a calculator, a calendar and the help topic, and a picture-path
 * field with a scaled preview. In the panel a tap on a picture is turned into a click of the
 * button below it, so the button handlers are the one place where an action starts. Help goes
 * through a viewer function shared by the whole program, which does nothing until one has been
 * set. In the path field the text is the source of truth: choosing a file writes the text, and
 * refresh() reads it back to load the preview.
 */
#include "framework/sidepanels.h"

#include "core/globals.h"
#include "framework/messages.h"
#include "framework/stdforms.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace memberpos::framework {

namespace {

// Hands out a reference to one function-local static, so setTopicViewer() replaces the same object
// that showHelp() calls, and it is constructed on first use whatever the start-up order.
Fhelp::TopicViewer& topicViewer()
{
    static Fhelp::TopicViewer viewer;
    return viewer;
}

// The panel's pictures, drawn so the panel needs no picture files.
QPixmap drawPicture(int kind)
{
    QPixmap pm(28, 28);
    // A new pixmap has undefined contents, so it is cleared before the painter starts; the corners
    // around the drawing stay see-through.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    switch (kind) {
    case 1: // calculator
        p.setBrush(QColor(235, 235, 235));
        p.drawRoundedRect(QRectF(5, 2, 18, 24), 2, 2);
        p.setBrush(QColor(180, 220, 180));
        p.drawRect(QRectF(8, 5, 12, 5));
        p.setBrush(QColor(90, 90, 90));
        // Nine keys at x = 8, 12.5, 17 and y = 13, 17, 21. The last one ends at 19.5 by 23.5,
        // still within the body, which reaches 23 by 26.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                p.drawRect(QRectF(8 + c * 4.5, 13 + r * 4, 2.5, 2.5));
        break;
    case 2: // calendar
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3, 5, 22, 20));
        p.setBrush(QColor(200, 60, 60));
        p.drawRect(QRectF(3, 5, 22, 6));
        p.setPen(QColor(40, 40, 40));
        p.setFont(QFont(p.font().family(), 7, QFont::Bold));
        p.drawText(QRectF(3, 11, 22, 14), Qt::AlignCenter, QStringLiteral("31"));
        break;
    default: // help
        p.setBrush(QColor(70, 110, 200));
        p.drawEllipse(QRectF(3, 3, 22, 22));
        p.setPen(Qt::white);
        p.setFont(QFont(p.font().family(), 12, QFont::Bold));
        p.drawText(QRectF(3, 3, 22, 22), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    return pm;
}

} // namespace

// --- picture ----------------------------------------------------------------------------------

ClickPicture::ClickPicture(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
}

void ClickPicture::mouseReleaseEvent(QMouseEvent* e)
{
    // Only a left release inside the label counts, so a user can press, drag off the picture and
    // let go without starting anything.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(e);
}

// --- help panel --------------------------------------------------------------------------------

Fhelp::Fhelp(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    cacul_ = new Scmdbtn(QStringLiteral("計算(&X)"), this);
    cacul_->setObjectName(QStringLiteral("cacul"));
    cacul_->setToolTip(QStringLiteral("計算機"));
    cale_ = new Scmdbtn(QStringLiteral("日曆(&Y)"), this);
    cale_->setObjectName(QStringLiteral("cale"));
    cale_->setToolTip(QStringLiteral("萬年曆"));
    kvhelp_ = new Scmdbtn(QStringLiteral("說明(&Z)"), this);
    kvhelp_->setObjectName(QStringLiteral("kvhelp"));
    kvhelp_->setToolTip(QStringLiteral("操作說明"));
    // The order here fixes everything that is numbered: index i is the grid column, while i + 1 is
    // the picture kind and the number in the object name. The tooltips are copied in the loop, so
    // the buttons must have theirs before it.
    Scmdbtn* buttons[3] = {cacul_, cale_, kvhelp_};
    for (int i = 0; i < 3; ++i) {
        images_[i] = new ClickPicture(this);
        images_[i]->setObjectName(QStringLiteral("Image%1").arg(i + 1));
        images_[i]->setPixmap(drawPicture(i + 1));
        images_[i]->setToolTip(buttons[i]->toolTip());
        grid->addWidget(images_[i], 0, i);
        grid->addWidget(buttons[i], 1, i);
        // Each picture does what its button does.
        connect(images_[i], &ClickPicture::clicked, buttons[i], &QPushButton::click);
    }
    connect(cacul_, &QPushButton::clicked, this, [this] { startCalculator(); });
    connect(kvhelp_, &QPushButton::clicked, this, &Fhelp::showHelp);
    connect(cale_, &QPushButton::clicked, this, &Fhelp::showCalendar);
}

// Numbers run from 1 to 3, like the object names; any other number gives nullptr.
ClickPicture* Fhelp::image(int number) const
{
    return number >= 1 && number <= 3 ? images_[number - 1] : nullptr;
}

QStringList Fhelp::calculatorPrograms()
{
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
            QStringLiteral("galculator"),       QStringLiteral("mate-calc"),
            QStringLiteral("qalculate-gtk"),    QStringLiteral("xcalc")};
}

// Tries the names in list order and starts the first one installed. Its start result is returned
// as it is: when that start fails, the later names are not tried. The calculator runs detached, so
// it outlives this program.
bool Fhelp::startCalculator()
{
    for (const QString& name : calculatorPrograms()) {
        const QString program = QStandardPaths::findExecutable(name);
        if (!program.isEmpty())
            return QProcess::startDetached(program, {});
    }
    qWarning("no desktop calculator found");
    return false;
}

// Replaces the viewer for every panel; an empty function turns help off again.
void Fhelp::setTopicViewer(TopicViewer viewer)
{
    topicViewer() = std::move(viewer);
}

void Fhelp::showHelp()
{
    const QString topic = ptopic.trimmed();
    if (topic.isEmpty() || !topicViewer())
        return;
    topicViewer()(topic);
}

void Fhelp::showCalendar()
{
    QWidget* caller = window();
    QDialog dialog(caller, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    dialog.setObjectName(QStringLiteral("calendarwindow"));
    dialog.setWindowTitle(core::text(msg::calendarTitle));
    dialog.setWindowIcon(QApplication::windowIcon());
    auto* box = new QVBoxLayout(&dialog);
    box->setContentsMargins(0, 0, 0, 0);
    auto* calendar = new QCalendarWidget(&dialog);
    calendar->setObjectName(QStringLiteral("calendar"));
    QPalette pal = calendar->palette();
    pal.setColor(QPalette::Window,
                 caller ? caller->palette().color(QPalette::Window) : formColor());
    calendar->setPalette(pal);
    calendar->setAutoFillBackground(true);
    calendar->setFixedSize(300, 192);
    box->addWidget(calendar);
    dialog.setFixedSize(300, 192);
    // Stays invalid when there is no screen, and the dialog is then not moved.
    QRect area;
    if (QScreen* s =
            caller && caller->screen() ? caller->screen() : QGuiApplication::primaryScreen())
        area = s->availableGeometry();
    // Half of the fixed 300 by 192 size, so both must change together. On a free area of 1920 by
    // 1080 at the origin the centre is (959, 539) and the dialog goes to (809, 443).
    if (area.isValid())
        dialog.move(area.center() - QPoint(150, 96));
    // Must come before exec(), which blocks until the dialog closes. The dialog lives on the
    // stack, so a receiver may not keep the pointer after that.
    emit calendarShown(&dialog);
    dialog.exec();
    if (caller)
        caller->update();
}

// --- picture preview
// -------------------------------------------------------------------------------

PicturePreview::PicturePreview(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setMinimumSize(40, 40);
}

bool PicturePreview::showFile(const QString& path)
{
    // Dropping the old picture first makes an empty path end with a null one, and so with a
    // cleared label and a false result.
    picture_ = QPixmap();
    if (!path.isEmpty())
        picture_.load(path);
    // A path that names no readable picture shows an empty preview; the path stays
    // visible as the tooltip so the user sees what is missing.
    setToolTip(path);
    rescale();
    return !picture_.isNull();
}

void PicturePreview::resizeEvent(QResizeEvent* e)
{
    QLabel::resizeEvent(e);
    rescale();
}

// Scales from the full-size picture each time, so repeated resizing does not add blur. A 400 by
// 200 picture in a 100 by 100 contents area is shown as 100 by 50.
void PicturePreview::rescale()
{
    if (picture_.isNull()) {
        clear();
        return;
    }
    setPixmap(
        picture_.scaled(contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// --- picture-path field
// ----------------------------------------------------------------------------

Getimage::Getimage(QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    image1_ = new PicturePreview(this);
    image1_->setObjectName(QStringLiteral("Image1"));
    scmdbtn1_ = new Scmdbtn(QStringLiteral("..."), this);
    scmdbtn1_->setObjectName(QStringLiteral("Scmdbtn1"));
    scmdbtn1_->setToolTip(QStringLiteral("請選一張圖形檔:"));
    getkey1_ = new Getkey(this);
    getkey1_->setObjectName(QStringLiteral("Getkey1"));
    getkey1_->setCaption(core::text(msg::imagePath));
    getkey1_->setText(QString(40, QLatin1Char(' ')));
    grid->addWidget(image1_, 0, 0, 1, 2);
    grid->addWidget(getkey1_, 1, 0);
    grid->addWidget(scmdbtn1_, 1, 1);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);
    connect(scmdbtn1_, &QPushButton::clicked, this, &Getimage::choosePicture);
    link_ = new FormStateLink(this, [this] {
        // The picker button is usable only while the form adds or edits.
        const bool open = inputAllowed(this);
        scmdbtn1_->setEnabled(open);
        // Without a focus policy the closed button is also passed over by Tab.
        scmdbtn1_->setFocusPolicy(open ? Qt::StrongFocus : Qt::NoFocus);
    });
    refresh();
}

QString Getimage::path() const
{
    return trimBlanks(getkey1_->text());
}

void Getimage::refresh()
{
    const QString p = path();
    // A relative path is taken from the work folder and an absolute one is kept: with /data as
    // work folder, jpg/a.jpg becomes /data/jpg/a.jpg. The empty path is handled first because it
    // would otherwise resolve to the folder itself.
    image1_->showFile(p.isEmpty() ? QString() : QDir(core::workDir()).absoluteFilePath(p));
}

void Getimage::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The text may have been set since construction, so the preview is loaded again at each
    // showing.
    refresh();
}

void Getimage::choosePicture()
{
    link_->attach();
    // Asked again here, so the dialog does not open on a form closed to input even when the
    // button's state lags behind.
    if (!inputAllowed(this))
        return;
    QFileDialog dialog(window(), QStringLiteral("請選一張圖形檔:"));
    dialog.setObjectName(QStringLiteral("picturedialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("JPG (*.jpg *.jpeg *.JPG *.JPEG)"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("選擇"));
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    if (chosen) {
        const QString file = QFileInfo(dialog.selectedFiles().first()).absoluteFilePath();
        // The text goes first because refresh() reads the path from it; the signal goes last, so
        // receivers find both field and preview up to date. A cancelled dialog leaves all three
        // alone.
        getkey1_->setText(file);
        refresh();
        emit pictureChosen(file);
    }
    // The form shows its values anew whether or not a picture was chosen.
    if (QWidget* w = window())
        w->update();
}

} // namespace memberpos::framework
