/*
 * Draws buttons from picture files, or from a written caption where the file is absent, and lets
 * them press other buttons. Changes of picture go through showPicture, which asks pictureFile for
 * the path and sets an icon or calls fitCaption. Pointer events swap the hover and plain pictures;
 * resize and font events size the result again. reportPictures builds its row with pictureKey and
 * hands the pairs to pressesWhenEnabled, so a tap ends in the toolbar button's own click.
 */
#include "input/touchwidgets.h"

#include "core/globals.h"
#include "framework/prtseter.h"

#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>

namespace memberpos::input {

QString pictureFile(const QString& file)
{
    // An empty name would give the path of the jpg folder itself, which can exist, and an empty
    // working folder would mean the current directory. Both answer empty, which showPicture takes
    // as a missing picture.
    if (file.isEmpty() || core::workDir().isEmpty())
        return {};
    const QString path = QDir(core::workDir()).filePath(QStringLiteral("jpg/") + file);
    return QFile::exists(path) ? path : QString();
}

void showText(QLineEdit* box, const QString& text)
{
    if (box->text() != text)
        box->setText(text);
}

PictureButton::PictureButton(const QString& name, const QString& picture, const QString& fallback,
                             QWidget* parent)
    : QToolButton(parent), picture_(picture), fallback_(fallback)
{
    setObjectName(name);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    QFont f = font();
    f.setPointSize(18);
    f.setBold(true);
    setFont(f);
    showPicture(picture_);
}

void PictureButton::setHoverPicture(const QString& picture)
{
    hover_ = picture;
}

void PictureButton::setPicture(const QString& picture)
{
    // The same name again returns early, so a hovered button keeps its hover picture and no file
    // is loaded twice.
    if (picture == picture_)
        return;
    picture_ = picture;
    showPicture(picture_);
}

void PictureButton::showPicture(const QString& picture)
{
    shown_ = picture;
    const QString path = pictureFile(picture);
    if (path.isEmpty()) {
        setIcon({});
        setToolButtonStyle(Qt::ToolButtonTextOnly);
        fitCaption();
    } else {
        // The picture is drawn as it is in every state: a greyed look has its own file.
        QIcon icon(path);
        icon.addFile(path, {}, QIcon::Disabled);
        setIcon(icon);
        setToolButtonStyle(Qt::ToolButtonIconOnly);
        // Leaves two pixels free on each side: a button of 62 by 52 draws its picture at 58 by 48.
        setIconSize(size() - QSize(4, 4));
    }
}

void PictureButton::enterEvent(QEnterEvent* e)
{
    if (!hover_.isEmpty())
        showPicture(hover_);
    QToolButton::enterEvent(e);
}

void PictureButton::leaveEvent(QEvent* e)
{
    if (!hover_.isEmpty())
        showPicture(picture_);
    QToolButton::leaveEvent(e);
}

void PictureButton::mousePressEvent(QMouseEvent* e)
{
    // A finger never hovers: the pressed look comes with the press itself.
    if (!hover_.isEmpty())
        showPicture(hover_);
    QToolButton::mousePressEvent(e);
}

void PictureButton::resizeEvent(QResizeEvent* e)
{
    QToolButton::resizeEvent(e);
    // fitCaption starts from captionPoints_ each time, so a caption shrunk for a narrow button
    // grows back when the button widens.
    if (!icon().isNull())
        setIconSize(size() - QSize(4, 4));
    else
        fitCaption();
}

void PictureButton::changeEvent(QEvent* e)
{
    QToolButton::changeEvent(e);
    // fitCaption sets the font itself, which comes back here as a FontChange; without the fitting_
    // test the shrunken size would be stored as the owner's. A font sized in pixels reports -1
    // points and leaves the stored size alone.
    if (e->type() == QEvent::FontChange && !fitting_) {
        captionPoints_ = font().pointSize() > 0 ? font().pointSize() : captionPoints_;
        if (icon().isNull())
            fitCaption();
    }
}

void PictureButton::fitCaption()
{
    if (fitting_)
        return;
    fitting_ = true;
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int roomWide = width() - 2 * frame;
    const int roomHigh = height() - 2 * frame;
    // The caption split once at the blank nearest its middle, for two lines.
    QString twoLines;
    // Of two blanks equally near the middle the first wins: "Print all pages" has 15 characters,
    // so mid is 7, the blanks at 5 and 9 are both 2 away, and the lines are "Print" and "all
    // pages".
    if (const qsizetype mid = fallback_.size() / 2; fallback_.contains(u' ')) {
        qsizetype best = -1;
        for (qsizetype i = 0; i < fallback_.size(); ++i)
            if (fallback_.at(i) == u' ' && (best < 0 || qAbs(i - mid) < qAbs(best - mid)))
                best = i;
        twoLines = fallback_.left(best) + u'\n' + fallback_.mid(best + 1);
    }
    QFont f = font();
    QString text = fallback_;
    constexpr int kSmallest = 7;
    // Size counts before the number of lines: two lines at 16 points beat one line at 12. When
    // nothing fits, the whole caption stays on one line at the smallest size tried.
    for (int points = captionPoints_; points >= kSmallest; --points) {
        f.setPointSize(points);
        const QFontMetrics fm(f);
        if (fm.horizontalAdvance(fallback_) <= roomWide) {
            text = fallback_;
            break;
        }
        if (!twoLines.isEmpty() && 2 * fm.lineSpacing() <= roomHigh) {
            const QStringList lines = twoLines.split(u'\n');
            if (fm.horizontalAdvance(lines.at(0)) <= roomWide &&
                fm.horizontalAdvance(lines.at(1)) <= roomWide) {
                text = twoLines;
                break;
            }
        }
    }
    // Before the button has its size nothing fits: the owner's size stays.
    if (roomWide <= 0)
        f.setPointSize(captionPoints_);
    setFont(f);
    setText(text);
    if (f.pointSize() < captionPoints_ || text != fallback_)
        setToolTip(fallback_);
    fitting_ = false;
}

TapBox::TapBox(QWidget* parent) : QLineEdit(parent)
{
    setReadOnly(true);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
}

void TapBox::mouseReleaseEvent(QMouseEvent* e)
{
    QLineEdit::mouseReleaseEvent(e);
    // The release must lie inside the box, so a finger that slides off before lifting makes no
    // tap.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit tapped();
}

PictureButton* pictureKey(QWidget* parent, const char* name, const char* file,
                          const QString& caption, QSize minimum)
{
    auto* b = new PictureButton(QLatin1String(name), QLatin1String(file), caption, parent);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumSize(minimum);
    return b;
}

void pressesWhenEnabled(std::initializer_list<std::pair<QAbstractButton*, QAbstractButton*>> keys)
{
    // The button is also the connection's context object, so the connection ends when the button
    // is destroyed and b is not used after that.
    for (const auto& [picture, button] : keys)
        QObject::connect(picture, &QAbstractButton::clicked, button, [b = button] {
            if (b->isEnabled())
                b->click();
        });
}

ReportPictures reportPictures(QWidget* parent, framework::Prtseter* toolbar, QSize minimum)
{
    const auto key = [parent, minimum](const char* name, const char* file, const char* caption) {
        return pictureKey(parent, name, file, QString::fromUtf8(caption), minimum);
    };
    // The values go in by position and must follow the field order of ReportPictures, or a picture
    // would press another action's button.
    const ReportPictures p{
        key("printimage", "print.jpg", "列印"),   key("previewimage", "preview.jpg", "預覽"),
        key("fileimage", "tofile.jpg", "轉檔"),   key("setupimage", "prtset.jpg", "設定"),
        key("exportimage", "export.jpg", "匯出"), key("adjustimage", "adjust.jpg", "調整"),
        key("quitimage", "exitbtn.jpg", "離開")};
    pressesWhenEnabled({{p.print, toolbar->prtbtn},
                        {p.preview, toolbar->prvbtn},
                        {p.file, toolbar->trsbtn},
                        {p.setup, toolbar->prtsetbtn},
                        {p.exportPicture, toolbar->exportbtn},
                        {p.adjust, toolbar->prgsetbtn},
                        {p.quit, toolbar->exitbtn}});
    return p;
}

} // namespace memberpos::input
