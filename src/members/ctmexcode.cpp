#include "members/ctmexcode.h"

#include "core/globals.h"
#include "core/init.h"
#include "core/msgbox.h"
#include "core/runtime_options.h"
#include "core/settings_catalogue.h"
#include "framework/formregistry.h"
#include "framework/lookupfields.h"
#include "framework/rangefields.h"
#include "input/keyboard.h"
#include "input/touchwidgets.h"
#include "members/form_common.h"
#include "members/messages.h"
#include "members/settings_positions.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"
#include "platform/text/big5.h"
#include "touchkit/dialog_foot.h"
#include "touchkit/form_parts.h"
#include "touchkit/touchform.h"

#include <zint.h>

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cstring>
#include <memory>

namespace memberpos::members {

using namespace parts;

namespace {

constexpr int kRangeWidth = 10;

struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

} // namespace

bool writeBarcodeJpeg(const QString& code, const QString& file, QString* error)
{
    std::unique_ptr<zint_symbol, SymbolDeleter> s(ZBarcode_Create());
    if (!s) {
        if (error)
            *error = QStringLiteral("no memory");
        return false;
    }
    s->symbology = BARCODE_CODE128;
    s->scale = 2;
    const QByteArray data = code.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer(
        s.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()), 0);
    if (rc >= ZINT_ERROR || !s->bitmap) {
        if (error)
            *error = QString::fromLatin1(s->errtxt);
        return false;
    }
    QImage image(s->bitmap_width, s->bitmap_height, QImage::Format_RGB888);
    const int rowBytes = s->bitmap_width * 3;
    for (int y = 0; y < s->bitmap_height; ++y)
        std::memcpy(image.scanLine(y), s->bitmap + std::size_t(y) * rowBytes, rowBytes);
    // The picture is read by scanners: a high quality keeps the bars' edges clean.
    if (!image.save(file, "JPG", 95)) {
        if (error)
            *error = file;
        return false;
    }
    return true;
}

bool exportableCode(const QString& code)
{
    return std::all_of(code.begin(), code.end(), [](QChar c) {
        return (c.unicode() < 128 && c.isLetterOrNumber()) || c == u'-' || c == u'_';
    });
}

Ctmexcode::Ctmexcode(QWidget* parent, const QVariantList&)
    : Stdforms(QStringLiteral("ctmexcode"), parent)
{
    setWindowTitle(core::text(msg::excodeTitle));
    // The dialog's own set of open tables with the run-time options of a form start.
    core::RuntimeOptions options = core::runtimeOptions();
    core::init(2, &options);
    setPcondflag(framework::kEditing);
    constexpr int width = 600;
    titleLabel = touchkit::touchDialogTitle(this, core::text(msg::excodeTitle), width - 32);

    range = new framework::Pchoice_w(this);
    range->setObjectName(QStringLiteral("pchoice_w1"));
    range->setCaption(core::text(msg::excodeRange));
    range->setLookup(QStringLiteral("ctm"), QStringLiteral("ctmno"), QStringLiteral("ctmn"),
                     QStringLiteral("seekctm"));
    range->xbeginno()->pdispvalue = 1;
    range->xendno()->pdispvalue = 2;
    for (QLineEdit* end : {range->beginField(), range->endField()}) {
        end->setMaxLength(kRangeWidth);
        end->installEventFilter(this);
    }
    beginSearch = touchkit::image(this, "beginsearch", "seekbtn.jpg", msg::search);
    endSearch = touchkit::image(this, "endsearch", "seekbtn.jpg", msg::search);
    keyboard = touchkit::image(this, "keyboard", "keybtn.jpg", msg::excodeKeyboard);
    okImage = touchkit::image(this, "okimage", "okbtn.jpg", msg::ok);
    cancelImage = touchkit::image(this, "cancelimage", "exitbtn.jpg", msg::cancel);

    // Each end's search button right beside it in the range's row.
    if (auto* row = qobject_cast<QHBoxLayout*>(range->layout())) {
        row->insertWidget(2, beginSearch);
        row->addWidget(endSearch);
    }
    for (input::PictureButton* b : {beginSearch, endSearch})
        b->setFixedSize(56, 44);

    constexpr int x = 16;
    int y = 72;
    range->setGeometry(x, y, width - 2 * x, 44);
    y += 72;
    keyboard->setGeometry(x, y, 80, 56);
    const int height = touchkit::placeOkCancel(okImage, cancelImage, width, y);
    setFixedSize(width, height);

    connect(beginSearch, &QToolButton::clicked, this, [this] { search(range->beginField()); });
    connect(endSearch, &QToolButton::clicked, this, [this] { search(range->endField()); });
    connect(keyboard, &QToolButton::clicked, this, [this] {
        if (lastEnd_)
            input::keyboardInto(lastEnd_);
    });
    connect(okImage, &QToolButton::clicked, this, [this] { exportCodes(); });
    connect(cancelImage, &QToolButton::clicked, this, [this] { reject(); });
}

bool Ctmexcode::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn &&
        (watched == range->beginField() || watched == range->endField()))
        lastEnd_ = static_cast<QLineEdit*>(watched);
    return Stdforms::eventFilter(watched, e);
}

void Ctmexcode::search(QLineEdit* end)
{
    const QString chosen = answerOf(framework::openForm(
        QStringLiteral("seekctm"), {QString(kRangeWidth, QLatin1Char(' '))}, this));
    if (!chosen.isEmpty())
        end->setText(chosen);
    end->setFocus(Qt::OtherFocusReason);
}

void Ctmexcode::exportCodes()
{
    // A bound typed and not yet checked is checked first, as leaving the field would.
    if (!framework::checkFocusedLookup())
        return;
    const QString setting = core::mark(marks::ctm_barcode_export_path);
    const QString folder = rightTrimmed(setting);
    const bool neverSet = folder.isEmpty() || folder.count(QLatin1Char('0')) == folder.size();
    // A folder set without its root lies in the working folder.
    const QString dir = QDir(core::workDir()).absoluteFilePath(folder);
    if (neverSet || !QFileInfo(dir).isDir()) {
        core::msgbox(core::text(msg::excodeNoFolder).arg(folder));
        return;
    }
    const bool byCard = core::markChar(marks::ctm_barcode_export_by) == QLatin1Char('1');
    const std::string from = text::big5Cut(range->beginField()->text().toStdString(), kRangeWidth);
    const std::string to = text::big5Cut(range->endField()->text().toStdString(), kRangeWidth);

    db::Connection& c = session().connection();
    const db::Dialect& d = c.dialect();
    QStringList codes;
    {
        auto r = c.query("SELECT ctmno, vipno FROM ctm WHERE " + d.machineOrder("ctmno") +
                             " >= " + d.machineOrder("?") + " AND " + d.machineOrder("ctmno") +
                             " <= " + d.machineOrder("?") + " ORDER BY " + d.machineOrder("ctmno"),
                         {rightTrimmed(QString::fromStdString(from)).toStdString(),
                          rightTrimmed(QString::fromStdString(to)).toStdString()});
        while (r->next())
            codes << QString::fromStdString(db::asText(r->value(byCard ? 1 : 0))).trimmed();
    }
    QStringList skipped;
    const QDir target(dir);
    for (const QString& code : codes) {
        if (code.isEmpty())
            continue;
        if (!exportableCode(code)) {
            if (!skipped.contains(code))
                skipped << code;
            continue;
        }
        const QString file = target.filePath(code + QStringLiteral(".jpg"));
        if (!writeBarcodeJpeg(code, file)) {
            core::msgbox(core::text(msg::excodeWriteFailed).arg(file));
            return;
        }
    }
    core::msgbox(skipped.isEmpty() ? core::text(msg::excodeDone)
                                   : core::text(msg::excodeSkipped).arg(skipped.join(u'、')));
    accept();
}

void registerCtmexcode()
{
    framework::registerForm(
        QStringLiteral("ctmexcode"),
        [](QWidget* parent, const QVariantList& args) { return new Ctmexcode(parent, args); });
}

} // namespace memberpos::members
