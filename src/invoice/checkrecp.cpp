/*
 * Builds the frameless window that asks the invoice printer for its status, and the helper that
 * turns the window's answer into a check code. The answer travels as text in pkeyvalue: the
 * constructor presets it, check() replaces it before accept(), and the close picture puts "0" back
 * before reject(). detectProbeCode() opens the window by name, reads that text and returns the new
 * code, "0", or the text the box already held.
 */
#include "invoice/checkrecp.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "framework/formregistry.h"
#include "input/messages.h"
#include "input/touchwidgets.h"
#include "invoice/messages.h"
#include "platform/device/invoiceprinter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace memberpos::invoice {

namespace {
constexpr char kResultNone[] = "0";
}

Checkrecp::Checkrecp(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("checkrecp"), parent), port_(args.value(0).toInt())
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(core::text(msg::probeTitle));
    pxytype = 5;
    // Preset so that the answer already reads "0" before a probe has finished.
    pkeyvalue = QString::fromLatin1(kResultNone);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 8, 8, 16);
    auto* top = new QHBoxLayout;
    auto* title = new QLabel(core::text(msg::probeTitle), this);
    title->setObjectName(QStringLiteral("Slabel1"));
    QFont tf = title->font();
    tf.setPointSize(16);
    tf.setBold(true);
    title->setFont(tf);
    top->addWidget(title, 1);
    auto* close =
        new input::PictureButton(QStringLiteral("Closebtn"), QStringLiteral("closebtn.jpg"),
                                 core::text(input::msg::barClose), this);
    close->setFixedSize(64, 48);
    top->addWidget(close, 0, Qt::AlignTop);
    outer->addLayout(top);

    auto* body = new QHBoxLayout;
    const QString picture = input::pictureFile(QStringLiteral("checkrecp.jpg"));
    if (!picture.isEmpty()) {
        auto* image = new QLabel(this);
        image->setObjectName(QStringLiteral("Image1"));
        image->setPixmap(
            QPixmap(picture).scaled(120, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        body->addWidget(image);
    }
    auto* right = new QVBoxLayout;
    auto* hint = new QLabel(core::text(msg::probeHint), this);
    hint->setObjectName(QStringLiteral("Slabel2"));
    hint->setWordWrap(true);
    QFont hf = hint->font();
    hf.setPixelSize(16);
    hint->setFont(hf);
    right->addWidget(hint);
    auto* check = new QPushButton(core::text(msg::probeCheck), this);
    check->setObjectName(QStringLiteral("Command1"));
    check->setMinimumSize(140, 52);
    check->setFont(hf);
    right->addWidget(check, 0, Qt::AlignHCenter);
    body->addLayout(right, 1);
    outer->addLayout(body, 1);

    connect(check, &QPushButton::clicked, this, &Checkrecp::check);
    connect(close, &QToolButton::clicked, this, [this] {
        pkeyvalue = QString::fromLatin1(kResultNone);
        reject();
    });

    // Without the picture the body loses its 120 pixel image, so the window shrinks by the same
    // amount, from 540 to 420.
    setFixedSize(picture.isEmpty() ? 420 : 540, 220);
    start();
}

void Checkrecp::check()
{
    // An absent argument ends here too, because args.value(0) of an empty list converts to 0.
    if (port_ == 0) {
        core::msgbox(core::text(msg::probeNoPort));
        return;
    }
    // The window sets no line settings of its own: the port's defaults serve.
    device::Kvmscom control(core::workDir());
    const device::InvoicePrinterProbe r =
        device::probeInvoicePrinter(control, port_, control.handshaking());
    // A port error returns before pkeyvalue is touched and leaves the window open for another try.
    // A silent printer, by contrast, closes the window with "0".
    if (r.outcome == device::InvoicePrinterProbe::Outcome::PortError) {
        core::msgbox(core::text(msg::probePortError));
        return;
    }
    // The status is written in decimal, so a byte of hex 16 answers "22". A status of 0 gives the
    // same text as no answer.
    pkeyvalue = r.outcome == device::InvoicePrinterProbe::Outcome::Answered
                    ? QString::number(r.status)
                    : QString::fromLatin1(kResultNone);
    accept();
}

QString detectProbeCode(int port, const QString& shown, QWidget* parent)
{
    QString answer = framework::openForm(QStringLiteral("checkrecp"), {port}, parent)
                         .value_or(QString::fromLatin1(kResultNone))
                         .trimmed();
    // toInt() also gives 0 for text that is not a number, so such an answer counts as no printer.
    if (answer.toInt() == 0) {
        core::msgbox(core::text(msg::probeNoPrinter));
        return QString::fromLatin1(kResultNone);
    }
    // "22" fits and is returned; "150" has three digits, so the box keeps its text, which is
    // trimmed for the message alone.
    if (answer.size() > kProbeCodeWidth) {
        core::msgbox(core::text(msg::probeCodeTooLong).arg(answer, shown.trimmed()));
        return shown;
    }
    return answer;
}

} // namespace memberpos::invoice
