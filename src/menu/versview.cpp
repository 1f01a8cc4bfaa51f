#include "menu/versview.h"

#include "core/globals.h"
#include "core/messages.h"
#include "core/msgbox.h"
#include "framework/desktophelpers.h"
#include "framework/formregistry.h"
#include "framework/mailhelpers.h"
#include "input/adjustwindow.h"
#include "input/touchwidgets.h"
#include "menu/messages.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QUrl>
#include <QVBoxLayout>

namespace memberpos::menu {

namespace {

// A label that acts when tapped.
class LinkLabel : public QLabel {
public:
    LinkLabel(const QString& name, const QString& text, std::function<void()> action,
              QWidget* parent)
        : QLabel(text, parent), action_(std::move(action))
    {
        setObjectName(name);
        setCursor(Qt::PointingHandCursor);
        setStyleSheet(QStringLiteral("color: #0645ad; text-decoration: underline;"));
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QLabel::mouseReleaseEvent(e);
        if (action_)
            action_();
    }

private:
    std::function<void()> action_;
};

} // namespace

Versview::Versview(QWidget* parent) : Stdforms(QStringLiteral("versview"), parent)
{
    setWindowTitle(core::text(msg::aboutCaption));
    pscrprg = QStringLiteral("scr_versview");
    psetbackcolor = 0;
    pxytype = 5;
    setStyleSheet(QStringLiteral("QLabel { font-size: 16px; }"));

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(20, 20, 20, 16);
    outer->setSpacing(20);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setFixedSize(180, 220);
    picture->setAlignment(Qt::AlignCenter);
    const QString product = input::pictureFile(QStringLiteral("setup01.bmp"));
    if (!product.isEmpty())
        picture->setPixmap(QPixmap(product).scaled(picture->size(), Qt::KeepAspectRatio,
                                                   Qt::SmoothTransformation));
    outer->addWidget(picture, 0, Qt::AlignTop);

    auto* right = new QVBoxLayout;
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(12);
    auto add = [&](int row, const core::Message& label, QWidget* value) {
        auto* l = new QLabel(core::text(label), this);
        grid->addWidget(l, row, 0, Qt::AlignTop);
        grid->addWidget(value, row, 1);
    };
    auto value = [this](const QString& name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        return l;
    };
    const auto& g = core::globals();
    add(0, msg::softwareLabel, value(QStringLiteral("software"), core::text(msg::softwareName)));
    add(1, msg::versionRow,
        value(QStringLiteral("version"), QStringLiteral("Ver ") + g._xverno.value_or(QString())));
    QString title = g._xtitle;
    title.remove(QLatin1Char(' '));
    title.remove(QChar(0x3000));
    QLabel* company = value(QStringLiteral("company"), title);
    company->setWordWrap(true);
    company->setMinimumWidth(320);
    add(2, msg::licensedTo, company);
    web_ = new LinkLabel(
        QStringLiteral("webLink"), pkorvane_url, [this] { openWeb(); }, this);
    web_->setToolTip(core::text(msg::webTip));
    add(3, msg::webLabel, web_);
    mail_ = new LinkLabel(
        QStringLiteral("mailLink"), pkorvane_mail, [this] { openMail(); }, this);
    mail_->setToolTip(core::text(msg::mailTip));
    add(4, msg::mailLabel, mail_);
    right->addLayout(grid);
    right->addStretch(1);

    auto* buttons = new QHBoxLayout;
    auto* adjust = new input::PictureButton(
        QStringLiteral("Scmdbtn1"), QStringLiteral("adjust.png"), core::text(msg::adjust), this);
    adjust->setVisible(input::adjustKeysShown());
    adjust->setMinimumSize(64, 44);
    connect(adjust, &QAbstractButton::clicked, this, &Versview::adjustProgram);
    auto* quit = new input::PictureButton(QStringLiteral("Image2"), QStringLiteral("exit.png"),
                                          core::text(msg::exit), this);
    quit->setMinimumSize(88, 44);
    connect(quit, &QAbstractButton::clicked, this, &QDialog::accept);
    buttons->addWidget(adjust);
    buttons->addStretch(1);
    buttons->addWidget(quit);
    right->addLayout(buttons);
    outer->addLayout(right, 1);

    start();
}

void Versview::openWeb()
{
    if (!framework::openUrlOnDesktop(QUrl(pkorvane_url)))
        core::msgbox(core::text(msg::webFailed));
}

void Versview::openMail()
{
    // The mail client may change the current folder; the program's paths hang on it.
    const QString folder = QDir::currentPath();
    bool sent = false;
    try {
        sent = framework::kvmail(pkorvane_mail, {}, {}, {});
    } catch (...) {
        sent = false;
    }
    if (!sent)
        core::msgbox(core::text(msg::mailFailed));
    QDir::setCurrent(folder);
}

void Versview::adjustProgram()
{
    const QString path = adjustProgramPath();
    const QString shown = QDir::toNativeSeparators(QDir(core::workDir()).relativeFilePath(path));
    if (!QFile::exists(path)) {
        core::msgbox(core::text(msg::programMissing).arg(shown));
        return;
    }
    framework::openForm(QStringLiteral("editfile"), {path}, this);
    core::msgbox(core::text(msg::compileNow));
    input::compileProgram(path);
}

} // namespace memberpos::menu
