/*
 * Shows the company header globals in text boxes and writes them back to the settings file. The
 * table from headerFields() drives both directions: the constructor makes one box per row and
 * fills it through the row's member pointer, and save() walks rows and boxes by the same index, so
 * boxes_ must stay in table order. save() changes the globals before it writes the file and puts
 * the old values back when the write fails. The event filter remembers which box last had the
 * focus, for the on-screen keyboard.
 */
#include "settings/settitle.h"

#include "settings/big5box.h"

#include "core/msgbox.h"
#include "core/settings_file.h"
#include "framework/desktophelpers.h"
#include "framework/formregistry.h"
#include "framework/stextbox.h"
#include "input/keyboard.h"
#include "input/touchwidgets.h"
#include "platform/text/big5.h"
#include "settings/messages.h"
#include "settings/page_parts.h"
#include "settings/setmark_table.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QUrl>
#include <QVBoxLayout>

namespace memberpos::settingsforms {

using core::Globals;

const std::vector<HeaderField>& headerFields()
{
    // Built on the first call and shared by reference afterwards. A row's index is also its grid
    // row and its place in boxes_, so a row added here gets a box and is saved without further
    // changes in the constructor or save().
    static const std::vector<HeaderField> fields{
        {QStringLiteral("_xTitle"), QStringLiteral("公司名稱"), 60, &Globals::_xtitle},
        {QStringLiteral("_xAddress"), QStringLiteral("公司地址"), 70, &Globals::_xaddress},
        {QStringLiteral("_xEtitle"), QStringLiteral("英文名稱"), 70, &Globals::_xetitle},
        {QStringLiteral("_xEaddress1"), QStringLiteral("英文地址(一)"), 70, &Globals::_xeaddress1},
        {QStringLiteral("_xEaddress2"), QStringLiteral("英文地址(二)"), 70, &Globals::_xeaddress2},
        {QStringLiteral("_xTel"), QStringLiteral("電話"), 30, &Globals::_xtel},
        {QStringLiteral("_xFax"), QStringLiteral("傳真"), 30, &Globals::_xfax},
        {QStringLiteral("_xMail"), QStringLiteral("電子郵件"), 70, &Globals::_xmail},
        {QStringLiteral("_xIp"), QStringLiteral("網址"), 70, &Globals::_xip},
    };
    return fields;
}

namespace {

// The width counts Big5 bytes, not characters: four Chinese characters take 8 of the 60 bytes of
// _xTitle, which leaves 52 blanks to add.
QString padded(const QString& text, int width)
{
    return QString::fromStdString(text::big5Pad(text.toStdString(), std::size_t(width)));
}

} // namespace

Settitle::Settitle(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("settitle"), parent)
{
    setWindowTitle(core::text(msg::settitleCaption));
    setPcondflag(framework::kEditing);
    pUserright = QStringLiteral("1111111111");
    const Globals& g = core::globals();
    if (g._xtouchset != 0) {
        pxytype = g._checkmode == 1 ? 4 : 5;
    }

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 12, 16, 12);
    auto* bar = new QHBoxLayout;
    QLabel* header = formHeading(core::text(msg::settitleCaption), this);
    header->setObjectName(QStringLiteral("Image3"));
    bar->addWidget(header);
    bar->addStretch(1);
    keyboard_ = new input::PictureButton(QStringLiteral("Keybtn"), QStringLiteral("keybtn.jpg"),
                                         QStringLiteral("鍵盤"), this);
    auto* help = new input::PictureButton(QStringLiteral("Helpbtn"), QStringLiteral("help.jpg"),
                                          QStringLiteral("說明"), this);
    auto* teach = new input::PictureButton(QStringLiteral("Teachbtn"), QStringLiteral("teach.jpg"),
                                           QStringLiteral("教學"), this);
    ok_ = new input::PictureButton(QStringLiteral("Image1"), QStringLiteral("ok.png"),
                                   core::text(core::msg::buttonOk), this);
    cancel_ = new input::PictureButton(QStringLiteral("Image2"), QStringLiteral("del.png"),
                                       core::text(core::msg::buttonCancel), this);
    for (input::PictureButton* b : {keyboard_, help, teach, ok_, cancel_}) {
        b->setFixedSize(62, 52);
        bar->addWidget(b);
    }
    outer->addLayout(bar);

    // The captions are part of the installation's background picture; without it the
    // form draws them itself.
    const QString picture = QDir(core::workDir()).filePath(QStringLiteral("jpg/settitle.jpg"));
    drawsCaptions_ = !QFileInfo::exists(picture);
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("Body"));
    // A plain QWidget paints its Window brush only with autoFillBackground on. The brush repeats
    // the picture and does not scale it when the body is larger.
    if (!drawsCaptions_) {
        body->setAutoFillBackground(true);
        QPalette p = body->palette();
        p.setBrush(QPalette::Window, QBrush(QPixmap(picture)));
        body->setPalette(p);
    }
    auto* grid = new QGridLayout(body);
    grid->setVerticalSpacing(10);
    const QFontMetrics fm(font());
    for (std::size_t i = 0; i < headerFields().size(); ++i) {
        const HeaderField& f = headerFields()[i];
        auto* label = new QLabel(f.caption, body);
        label->setVisible(drawsCaptions_);
        label->setMinimumWidth(110);
        auto* box = new framework::Stextbox(body);
        box->setObjectName(f.name);
        // This sets only the size on screen; limitToBig5() is given the byte limit. With an M 12
        // pixels wide, a 30-byte box gets 360 pixels, while a 70-byte box would need 840 and is
        // held to 760.
        box->setMinimumWidth(std::min(fm.horizontalAdvance(QLatin1Char('M')) * f.width, 760));
        const int width = f.width;
        limitToBig5(box, width);
        box->setText(padded(g.*f.member, f.width));
        // setText() leaves the cursor at the end, behind the padding blanks, so it is moved back
        // to the first character.
        box->setCursorPosition(0);
        box->installEventFilter(this);
        boxes_.push_back(box);
        grid->addWidget(label, int(i), 0);
        grid->addWidget(box, int(i), 1, Qt::AlignLeft);
    }
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(int(headerFields().size()), 1);
    outer->addWidget(body, 1);

    connect(ok_, &QToolButton::clicked, this, [this] { save(); });
    connect(cancel_, &QToolButton::clicked, this, &QDialog::reject);
    connect(keyboard_, &QToolButton::clicked, this, [this] {
        // target_ is null until a box has had the focus, and then the button does nothing.
        // Clicking the button does not clear it, since the filter reacts only to a line edit
        // gaining focus.
        if (target_)
            input::keyboardInto(target_);
    });
    connect(help, &QToolButton::clicked, this, [this] {
        framework::openForm(QStringLiteral("ebook"), {core::text(msg::settitleCaption)}, this);
    });
    connect(teach, &QToolButton::clicked, this, [] {
        framework::openUrlOnDesktop(QUrl::fromLocalFile(
            QDir(core::workDir()).filePath(QStringLiteral("swf/settitle.htm"))));
    });
    resize(900, 560);
    start(args);
}

bool Settitle::eventFilter(QObject* watched, QEvent* e)
{
    // The focus change is only noted. The event still goes on to the base class, whose result is
    // returned, so the box gets its normal focus handling.
    if (e->type() == QEvent::FocusIn)
        if (auto* b = qobject_cast<QLineEdit*>(watched))
            target_ = b;
    return Stdforms::eventFilter(watched, e);
}

// The name must match a row's name exactly, case included, as in "_xTitle". Any other name gives
// nullptr, so callers have to check.
QLineEdit* Settitle::box(const QString& name) const
{
    for (QLineEdit* b : boxes_)
        if (b->objectName() == name)
            return b;
    return nullptr;
}

bool Settitle::save()
{
    Globals& g = core::globals();
    // All old values are copied before the first one is overwritten, in table order, so that
    // before[i] belongs to row i when they are put back.
    std::vector<QString> before;
    for (const HeaderField& f : headerFields())
        before.push_back(g.*f.member);
    for (std::size_t i = 0; i < headerFields().size(); ++i) {
        const HeaderField& f = headerFields()[i];
        // The text is padded again because the user may have deleted the trailing blanks:
        // "02-1234" in the 30-byte phone box gets 23 blanks.
        g.*f.member = padded(boxes_[i]->text(), f.width);
    }
    if (!core::saveSettingsFile()) {
        // The file still holds the old header (its writer named it to the user): memory
        // keeps it too, and the form stays open with what was typed.
        for (std::size_t i = 0; i < headerFields().size(); ++i)
            g.*headerFields()[i].member = before[i];
        return false;
    }
    core::msgbox(core::text(msg::settitleSaved));
    accept();
    return true;
}

} // namespace memberpos::settingsforms
