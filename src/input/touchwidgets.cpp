#include "input/touchwidgets.h"

#include "core/globals.h"

#include <QDir>
#include <QFile>
#include <QMouseEvent>

namespace memberpos::input {

QString pictureFile(const QString& file)
{
    if (file.isEmpty() || core::workDir().isEmpty())
        return {};
    const QString path = QDir(core::workDir()).filePath(QStringLiteral("jpg/") + file);
    return QFile::exists(path) ? path : QString();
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
        setText(fallback_);
        setToolButtonStyle(Qt::ToolButtonTextOnly);
    } else {
        // The picture is drawn as it is in every state: a greyed look has its own file.
        QIcon icon(path);
        icon.addFile(path, {}, QIcon::Disabled);
        setIcon(icon);
        setToolButtonStyle(Qt::ToolButtonIconOnly);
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
    if (!icon().isNull())
        setIconSize(size() - QSize(4, 4));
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
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit tapped();
}

} // namespace memberpos::input
