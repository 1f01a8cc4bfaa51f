#include "app/mainwindow.h"

#include "app/messages.h"
#include "core/globals.h"
#include "core/runtime_options.h"
#include "core/settings_catalogue.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStatusBar>
#include <QTime>
#include <QTimer>

namespace memberpos::app {

namespace marks = core::marks;

namespace {

QString picturePath(const QString& name)
{
    return QDir(core::workDir()).filePath(QStringLiteral("jpg/") + name);
}

QPixmap drawnIcon()
{
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 64, 64);
    g.setColorAt(0, QColor(0x2f, 0x6f, 0xb8));
    g.setColorAt(1, QColor(0x14, 0x3c, 0x6e));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 14, 14);
    QFont f = p.font();
    f.setPixelSize(38);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // The text box is 62 high on a 64 pixel icon, which centres the character one pixel above the
    // middle.
    p.drawText(QRect(0, 0, 64, 62), Qt::AlignCenter, QStringLiteral("會"));
    return pm;
}

} // namespace

QSize screenModeSize(QChar screenMode)
{
    switch (screenMode.unicode()) {
    case '1':
        return {1366, 768};
    case '2':
        return {1280, 800};
    case '3':
        return {1024, 768};
    default:
        return {};
    }
}

QSize dressedSize(QScreen* screen)
{
    const QSize fixed = screenModeSize(core::markChar(marks::screen_mode));
    if (!fixed.isEmpty() || !screen)
        return fixed;
    return screen->availableGeometry().size();
}

TouchClass touchLayoutClass(int w, int s)
{
    // The order of the rules decides. A window 1024 wide on a 1280 screen gets {4, 1280}, because
    // the screen is tested before the width limit of 1100; on a 1920 screen it gets {3, 1024}. A
    // width of 1300 on that screen matches no rule and takes the last line.
    if (w >= 1366)
        return {1, 1366};
    if (s == 1280 || w == 1280)
        return {4, 1280};
    if (w == 1288)
        return {2, 1288};
    if (w <= 1100)
        return {3, 1024};
    return {1, 1366};
}

MainWindow::MainWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mainwindow"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    status_ = new QStatusBar(this);
    status_->setObjectName(QStringLiteral("statusbar"));
    status_->setSizeGripEnabled(false);
    statusClock_ = new QLabel(status_);
    statusClock_->setObjectName(QStringLiteral("statusclock"));
    status_->addPermanentWidget(statusClock_);
    status_->hide();
    auto* tick = new QTimer(this);
    connect(tick, &QTimer::timeout, this, [this] {
        if (status_->isVisible())
            showStatus();
    });
    tick->start(30 * 1000);
}

void MainWindow::applyRuntimeOptions()
{
    status_->setVisible(core::runtimeOptions().statusBar);
    showStatus();
    status_->raise();
}

void MainWindow::showStatus()
{
    const core::RuntimeOptions& o = core::runtimeOptions();
    const QDate today =
        core::globals()._xtoday.isValid() ? core::globals()._xtoday : QDate::currentDate();
    const QString clock = QTime::currentTime().toString(o.hours24 ? QStringLiteral("HH:mm")
                                                                  : QStringLiteral("h:mm AP"));
    statusClock_->setText(core::formatDate(today, o) + QStringLiteral("  ") + clock);
}

void MainWindow::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const int h = status_->sizeHint().height();
    status_->setGeometry(0, height() - h, width(), h);
}

QString MainWindow::caption()
{
    const auto& g = core::globals();
    QString company = g._xtitle;
    company.remove(QLatin1Char(' '));
    company.remove(QChar(0x3000)); // a full-width blank is a blank as well
    return core::text(msg::programName) + core::text(msg::captionCompany) + company +
           core::text(msg::captionVersion) + g._xverno.value_or(QString());
}

QIcon MainWindow::programIcon()
{
    const QString file = picturePath(QStringLiteral("korvane.ico"));
    if (QFileInfo::exists(file)) {
        QIcon icon(file);
        if (!icon.isNull())
            return icon;
    }
    return QIcon(drawnIcon());
}

void MainWindow::dressPictures()
{
    setWindowIcon(programIcon());
    // A missing or unreadable file gives a null pixmap, and paintEvent then draws the gradient
    // instead.
    picture_ = QPixmap(picturePath(QStringLiteral("kvbk.jpg")));
    wallpaper_ = true;
    update();
}

void MainWindow::dress()
{
    setWindowTitle(caption());
    dressPictures();
    // No close box and no frame of its own; without `windowed` no title bar either.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
    if (core::markChar(marks::windowed) == QLatin1Char('0'))
        flags |= Qt::FramelessWindowHint;
    else
        flags |= Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint;
    setWindowFlags(flags);
    if (core::markChar(marks::windowed) != QLatin1Char('0'))
        move(0, 26);
    const QSize fixed = screenModeSize(core::markChar(marks::screen_mode));
    if (fixed.isEmpty()) {
        showMaximized();
    } else {
        setWindowState(Qt::WindowNoState);
        resize(fixed);
        show();
    }
    applyRuntimeOptions();
}

void MainWindow::undress()
{
    setWindowTitle(QString());
    setWindowIcon(QIcon());
    picture_ = QPixmap();
    wallpaper_ = false;
    setWindowFlags(Qt::Window);
    showMaximized();
    applyRuntimeOptions();
    update();
}

void MainWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!wallpaper_) {
        p.fillRect(rect(), palette().window());
        return;
    }
    if (!picture_.isNull()) {
        p.drawPixmap(rect(), picture_);
        return;
    }
    // The drawn wallpaper: a calm blue field with the program's name at the foot.
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0xdc, 0xe8, 0xf7));
    g.setColorAt(1, QColor(0x8f, 0xb1, 0xdc));
    p.fillRect(rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = font();
    // The name grows with the window: 32 pixels at a height of 768, and never less than 18.
    f.setPixelSize(qMax(18, height() / 24));
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(255, 255, 255, 200));
    p.drawText(rect().adjusted(0, 0, -24, -16), Qt::AlignRight | Qt::AlignBottom,
               QString::fromUtf8(kProgramName));
}

void MainWindow::closeEvent(QCloseEvent* e)
{
    // The desktop's close request is refused: the program ends through the login form.
    if (e->spontaneous())
        e->ignore();
    else
        QWidget::closeEvent(e);
}

} // namespace memberpos::app
