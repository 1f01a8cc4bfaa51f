/*
 * Turns what the user enters into one goods code, left in pkeyvalue when the window closes. The
 * constructor puts the caller's argument there first, so a path that finds or chooses nothing
 * simply leaves it alone. A filled code box decides by itself; otherwise goodsContaining prepares
 * a list in the window's session, and the number found decides whether its single row is read or
 * lookgood asks the user.
 */
#include "masters/goodsfmt.h"

#include "core/messages.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "input/touchwidgets.h"
#include "masters/goods.h"
#include "masters/messages.h"
#include "masters/pickers.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"
#include "touchkit/touchform.h"

#include <QLabel>

namespace memberpos::masters {

namespace {

// Cuts or fills on the right to kGoodnoWidth characters, so an answer has the full key width. An
// empty code would come out as all blanks, not as an empty string.
QString padded(const QString& code)
{
    return code.left(kGoodnoWidth).leftJustified(kGoodnoWidth, QLatin1Char(' '));
}

} // namespace

Goodsfmt::Goodsfmt(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("goodsfmt"), parent)
{
    setWindowTitle(core::text(msg::goodsfmtCaption));
    // With no arguments value(0) is an invalid variant, which gives an empty string.
    pkeyvalue = args.value(0).toString();
    pxytype = 5;
    setPcondflag(framework::kEditing);
    touchkit::touchDialogTitle(this, core::text(msg::goodsfmtTitle), 588);

    goodno = goodsCodeField(this, QStringLiteral("fgetkey1"), QStringLiteral("產品代號"));
    goodno->label1()->setFixedWidth(96);
    const auto box = [this](const char* name, const QString& caption, int width, bool phrases) {
        return touchkit::queryBox(this, name, caption, width, phrases);
    };
    goodname = box("goodname", QStringLiteral("產品名稱"), 98, true);
    spec = box("spec", QStringLiteral("產品規格"), 98, true);
    gbarcode = box("gbarcode", QStringLiteral("條碼編號"), 25, false);
    sgoodno = box("sgoodno", QStringLiteral("原廠貨號"), 30, false);
    int y = 60;
    goodno->setGeometry(16, y, 96 + 6 + 260, 44);
    // The four boxes land at y 110, 160, 210 and 260; the last ends at 304, clear of the buttons
    // at 330.
    for (QWidget* w : std::initializer_list<QWidget*>{goodname, spec, gbarcode, sgoodno}) {
        y += 50;
        w->setGeometry(16, y, 588, 44);
    }

    searchImage = new input::PictureButton(QStringLiteral("Image1"), QStringLiteral("seekbtn.jpg"),
                                           core::text(msg::search), this);
    searchImage->setGeometry(16 + 96 + 6 + 260 + 6, 60, 64, 44);
    okImage = new input::PictureButton(QStringLiteral("Image2"), QStringLiteral("okbtn.jpg"),
                                       core::text(msg::ok), this);
    cancelImage = new input::PictureButton(QStringLiteral("Image3"), QStringLiteral("exitbtn.jpg"),
                                           core::text(msg::cancel), this);
    okImage->setGeometry(620 - 16 - 2 * 80 - 8, 330, 80, 56);
    cancelImage->setGeometry(620 - 16 - 80, 330, 80, 56);
    connect(searchImage, &QToolButton::clicked, this, &Goodsfmt::seek);
    connect(okImage, &QToolButton::clicked, this, &Goodsfmt::search);
    connect(cancelImage, &QToolButton::clicked, this, &QDialog::reject);
    // A code picked on the code field stands alone: the other boxes wait until it is
    // blank again.
    connect(goodno->text1(), &framework::LookupBox::lookupDone, this, [this] {
        const bool free = goodno->text().trimmed().isEmpty();
        for (framework::Getkey* g : {goodname, spec, gbarcode, sgoodno})
            g->setEnabled(free);
    });
    setFixedSize(620, 400);
    start();
}

void Goodsfmt::seek()
{
    pickGoodsCode(goodno, this);
}

void Goodsfmt::search()
{
    // Trimming serves the test only: blanks in front of a typed code stay in the answer.
    const QString code = goodno->text();
    if (!code.trimmed().isEmpty()) {
        pkeyvalue = padded(code);
        accept();
        return;
    }
    // The items found, in code order: the list lookgood shows when there are several.
    db::Session& s = session();
    std::int64_t found = 0;
    // The result is the name of the prepared list, and found receives its row count. With 0
    // neither branch below runs, and the window still closes through accept.
    const std::string list = goodsContaining(
        s, {goodname->text(), spec->text(), gbarcode->text(), sgoodno->text()}, found);
    if (found == 1) {
        db::Connection& c = s.connection();
        const std::optional<db::Value> only =
            c.scalar("SELECT goodno FROM " + c.dialect().quoteIdent(list));
        pkeyvalue = padded(QString::fromStdString(db::asText(only.value_or(db::Value{}))));
    } else if (found > 1) {
        // No value means lookgood gave no answer, and pkeyvalue stays; a blank answer replaces it
        // with an empty string instead of padded blanks.
        const std::optional<QString> chosen =
            framework::openForm(QStringLiteral("lookgood"), {QString::fromStdString(list)}, this);
        if (chosen)
            pkeyvalue = chosen->trimmed().isEmpty() ? QString() : padded(chosen->trimmed());
    }
    // The list goes now (the window's session would drop it as it closes in any case).
    s.close(list);
    accept();
}

} // namespace memberpos::masters
