// Returns, the daily panel, the drawer and the service keys.
#include "counter/dateopt.h"
#include "counter/messages.h"
#include "counter/output4.h"
#include "input/tiles.h"
#include "sale/poledisplay.h"

#include "core/globals.h"
#include "core/markon.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/settings_values.h"
#include "core/tempfile.h"
#include "counter/settings_positions.h"
#include "framework/detailgrid.h"
#include "framework/formregistry.h"
#include "input/adjustwindow.h"
#include "invoice/settings_positions.h"
#include "platform/db/view.h"
#include "platform/device/kvmscom.h"
#include "platform/device/rawprinter.h"
#include "platform/script/scripthost.h"
#include "sale/settings_positions.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

namespace memberpos::counter {

namespace marks = core::marks;
using text::Decimal;

namespace {

// The drawer's own form, with a blank after the "0".
const QByteArray kKickOwn("\x1b\x70\x30\x20\x32\xfa", 6);

} // namespace

void Output4::connectServiceKeys()
{
    connect(returnKey_, &QAbstractButton::clicked, this, &Output4::returnKey);
    connect(dailyKey_, &QAbstractButton::clicked, this, &Output4::dailyPanel);
    connect(drawerKey_, &QAbstractButton::clicked, this, &Output4::drawerKey);
    connect(rollsKey_, &QAbstractButton::clicked, this, &Output4::rollsKey);
    connect(punchKey_, &QAbstractButton::clicked, this, &Output4::punchKey);
    connect(shiftKey_, &QAbstractButton::clicked, this, &Output4::shiftKey);

    // The adjust key stands over the banner's end, for the sites that adapt the screen.
    auto* image2 = new input::TouchKey(QStringLiteral("Image2"), core::text(msg::adjustTip), this);
    image2->setOverPicture(!background_.isNull());
    image2->setToolTip(core::text(msg::adjustTip));
    image2->setVisible(input::adjustKeysShown());
    placed_.push_back({image2, {300, 4, 30, 48}});
    connect(image2, &QAbstractButton::clicked, this, &Output4::adjustKey);
}

// --------------------------------------------------------------------------- returns

void Output4::returnKey()
{
    parkFocus();
    // Returns are taken on an empty sale only.
    if (opitem_->rowCount() > 0 &&
        !QString::fromStdString(db::asText(opitem_->valueAt(0, opitem_->fieldIndex("goodno"))))
             .trimmed()
             .isEmpty()) {
        core::msgbox(core::text(msg::saleHasLines));
        return;
    }
    if (!chkmanager())
        return;

    // The work table of the return browser: a line of a stored sale with the ticket's
    // figures beside it.
    std::vector<db::FieldDef> fields = opitem_->table().fields;
    const auto add = [&fields](const char* name, db::FieldType type, int width, int decimals) {
        for (const db::FieldDef& f : fields)
            if (f.name == name)
                return;
        fields.push_back({name, type, width, decimals});
    };
    add("goodname", db::FieldType::Char, 98, 0);
    add("tradeqty2", db::FieldType::Numeric, 13, 3);
    add("chomark", db::FieldType::Numeric, 1, 0);
    add("deptno", db::FieldType::Char, 10, 0);
    add("salesno", db::FieldType::Char, 10, 0);
    add("schno", db::FieldType::Char, 10, 0);
    add("discount", db::FieldType::Numeric, 14, 4);
    add("tamount", db::FieldType::Numeric, 14, 4);
    add("bdiscount", db::FieldType::Numeric, 14, 4);
    add("taxmark", db::FieldType::Numeric, 1, 0);
    add("recpno2", db::FieldType::Char, 10, 0);
    const std::string alias = core::tempfile(QStringLiteral("C")).toStdString();
    const std::string work = session().createTempCursor(alias, fields);
    QString lcBadtno;
    try {
        lcBadtno = framework::openForm(QStringLiteral("backoutp"),
                                       {QString::fromStdString(outp_->text("salesno")),
                                        QString::fromStdString(work)},
                                       this)
                       .value_or(QString());
    } catch (...) {
        session().close(alias);
        throw;
    }
    session().close(alias);
    if (!lcBadtno.trimmed().isEmpty())
        reopenTicket(lcBadtno.trimmed());
    showCardPoints();
    backToInput();
}

void Output4::reopenTicket(const QString& tradeno)
{
    if (!sale_->copyTicketLines(tradeno))
        return;
    if (opitem_->rowCount() > 0)
        opitem_->moveTo(0);
    xbrowse1_->refresh();
    showCurrentLine(false);
    calctotal(1, 5);
    backToInput();
}

void Output4::showCardPoints()
{
    const bool chipCards = core::markOn(marks::chip_card_wizard) &&
                           core::markChar(marks::counter_card_machine) == u'0';
    const std::string card = outp_->text("vipno");
    if (chipCards || QString::fromStdString(card).trimmed().isEmpty())
        return;
    auto cur =
        session().connection().query("SELECT pointqty FROM vipcnast WHERE vipno = ?", {card});
    const Decimal points = cur->next() ? db::asDecimal(cur->value(0)) : Decimal();
    chipPointsBox_->setText(QString::fromStdString(points.toString(qtyDec_)));
}

// --------------------------------------------------------------------------- daily panel

void Output4::dailyPanel()
{
    parkFocus();
    auto& g = core::globals();
    g.lcquitmk = QStringLiteral("0");
    const DateoptAnswer a =
        dateoptAnswer(framework::openForm(QStringLiteral("dateopt"), {}, this).value_or(QString()));
    if (g.lcquitmk == u"1" && a.lcQffmk == u"1") {
        // The points desk was ended with its end key: the counter ends as well.
        exitCounter();
        return;
    }
    if (g.lcquitmk == u"1") {
        // A panel form that changed the main window was ended. The counter stays, so the
        // signal is spent here: left in place it would end the back-office menu when the
        // counter is later left by its own exit key.
        takeScreenLayout();
        backToInput();
        g.lcquitmk = QStringLiteral("0");
    }
    if (a.nQuery == 1) {
        calctotal(1, 5);
        backToInput();
        emptyInput();
        showHeader();
        xbrowse1_->refresh();
    }
}

// --------------------------------------------------------------------------- drawer

void Output4::drawerKey()
{
    // Printer and port failures are not reported: the drawer is opened by hand then.
    if (kickViaInvoicePrinter() || !core::markOn(marks::drawer_on))
        return;
    if (core::markChar(marks::drawer_via_printer) == u'0') {
        sale::sendToPort(*kvmscom_, pboxport, kKickOwn);
        return;
    }
    const QString printer = core::markText(marks::receipt1_printer);
    if (!printer.isEmpty() && core::markOn(marks::receipt1_on))
        device::rawPrinter().send(printer, kKickOwn, QStringLiteral("drawer"));
}

// --------------------------------------------------------------------------- service keys

void Output4::rollsKey()
{
    parkFocus();
    if (core::markChar(marks::invoice_wizard) == u'0') {
        backToInput();
        return;
    }
    framework::openForm(QStringLiteral("recpall"), {sale::taxKindText(sale_->taxKind)}, this);
    // The roll in use may have changed.
    nextInvoiceBox_->setText(nextInvoiceShown());
    backToInput();
}

void Output4::punchKey()
{
    parkFocus();
    if (core::markChar(marks::punch_wizard) != u'0')
        framework::openForm(QStringLiteral("punch"), {}, this);
    backToInput();
}

void Output4::shiftKey()
{
    parkFocus();
    auto& g = core::globals();
    // The dialog answers the account (10 positions) followed by the shift.
    const QString answer =
        framework::openForm(QStringLiteral("class2"), {}, this).value_or(QString());
    const struct {
        QString cUserno, cSchno;
    } a{answer.left(10), answer.mid(10)};
    if (a.cUserno.trimmed().isEmpty() || a.cSchno.trimmed().isEmpty()) {
        core::msgbox(core::text(msg::shiftRefused));
    } else {
        setHeader("salesno", a.cUserno.toStdString());
        setHeader("schno", a.cSchno.left(10).toStdString());
        g._xschno = a.cSchno;
        salesnoBox_->setText(QString::fromStdString(outp_->text("salesno")));
    }
    shiftBox_->setText(g._xschno == u"NOSHOW" ? QString() : g._xschno);
    backToInput();
}

void Output4::adjustKey()
{
    // The counter's own rights string stays blank at the counter; the logged-in account's
    // rights decide, and a position without a grant refuses.
    if (core::markChar(marks::rights_check) == u'1') {
        const std::optional<QString>& rights = core::globals()._xur.at(1, 1);
        const QChar adjust =
            rights ? rights->leftJustified(10, u' ').at(framework::kRightAdjust - 1) : QChar(u' ');
        if (adjust == u'0' || adjust == u' ') {
            core::msgbox(core::text(msg::adjustRefused));
            return;
        }
    }
    const QString path = adjustProgramPath();
    const QString shown = QDir::toNativeSeparators(QDir(core::workDir()).relativeFilePath(path));
    if (!QFile::exists(path)) {
        core::msgbox(core::text(msg::adjustMissing).arg(shown));
        return;
    }
    framework::openForm(QStringLiteral("editfile"), {path}, this);
    core::msgbox(core::text(msg::adjustCompile).arg(shown));
    QFile f(path);
    const bool read = f.open(QIODevice::ReadOnly);
    if (!read || !script::checkSyntax(QString::fromUtf8(f.readAll())).ok)
        core::msgbox(core::text(msg::adjustBroken).arg(shown));
}

} // namespace memberpos::counter
