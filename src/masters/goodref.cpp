/*
 * Asks for one goods code, typed or fetched from the query window, and leaves it in pkeyvalue as
 * the form's answer. The constructor builds the whole window and wires its three pictures to
 * search, ok and cancel. Searching only fills the box; the answer is set when the window closes
 * through ok or cancel.
 */
#include "masters/goodref.h"

#include "core/messages.h"
#include "framework/formregistry.h"
#include "framework/lookupfields.h"
#include "input/touchwidgets.h"
#include "masters/messages.h"
#include "masters/pickers.h"
#include "touchkit/touchform.h"

#include <QLabel>

namespace memberpos::masters {

Goodref::Goodref(QWidget* parent, const QVariantList&) : Stdforms(QStringLiteral("goodref"), parent)
{
    setWindowTitle(core::text(msg::goodrefCaption));
    pxytype = 5;
    setPcondflag(framework::kEditing);
    touchkit::touchDialogTitle(this, core::text(msg::goodrefTitle), 448);

    goodno = goodsCodeField(this, QStringLiteral("fgetkey1"), QStringLiteral("產品代號"));
    goodno->label1()->setFixedWidth(96);
    goodno->setGeometry(16, 70, 96 + 6 + 260, 44);

    searchImage = new input::PictureButton(QStringLiteral("Image1"), QStringLiteral("seekbtn.jpg"),
                                           core::text(msg::search), this);
    searchImage->setGeometry(16 + 96 + 6 + 260 + 6, 70, 64, 44);
    okImage = new input::PictureButton(QStringLiteral("Image2"), QStringLiteral("okbtn.jpg"),
                                       core::text(msg::ok), this);
    cancelImage = new input::PictureButton(QStringLiteral("Image3"), QStringLiteral("exitbtn.jpg"),
                                           core::text(msg::cancel), this);
    okImage->setGeometry(480 - 16 - 2 * 80 - 8, 150, 80, 56);
    cancelImage->setGeometry(480 - 16 - 80, 150, 80, 56);
    connect(searchImage, &QToolButton::clicked, this, &Goodref::search);
    connect(okImage, &QToolButton::clicked, this, &Goodref::ok);
    connect(cancelImage, &QToolButton::clicked, this, &Goodref::cancel);
    setFixedSize(480, 220);
    start();
}

void Goodref::search()
{
    // A closed or blank query leaves the typed code as it was; the focus goes back to the box
    // either way.
    const std::optional<QString> found =
        framework::openForm(QStringLiteral("goodsfmt"), {QString()}, this);
    if (found && !found->trimmed().isEmpty())
        goodno->setText(found->trimmed());
    goodno->text1()->setFocus(Qt::OtherFocusReason);
}

void Goodref::ok()
{
    // Cutting and then padding gives one fixed length: "A1" gains 18 blanks. An empty box answers
    // blanks only, which the goods form treats like a cancel.
    pkeyvalue = goodno->text().left(kGoodnoWidth).leftJustified(kGoodnoWidth, QLatin1Char(' '));
    accept();
}

void Goodref::cancel()
{
    // Cleared before closing, so no earlier value can stand as the answer.
    pkeyvalue.clear();
    reject();
}

} // namespace memberpos::masters
