/*
 * Builds the parts that the loan and return dialogs have in common; a derived form calls the goods
 * rows, the keys and their placing in turn and supplies `ok()`.
 */
#include "tiles/loan_form.h"

#include "framework/inputfields.h"
#include "input/touchwidgets.h"
#include "platform/db/session.h"
#include "tiles/messages.h"
#include "touchkit/form_parts.h"

namespace memberpos::tiles {

using touchkit::image;
using touchkit::shownBox;

LoanForm::LoanForm(const QString& name, const core::Message& title, const QString& unanswered,
                   QWidget* parent)
    : Stdforms(name, parent)
{
    pkeyvalue = unanswered;
    touchkit::cardDialogHead(this, title, kWidth);
}

std::optional<LendItem> LoanForm::showGoods(const QString& code)
{
    auto item = lendItem(session().connection(), code);
    goodno = shownBox(this, "goodno", core::text(msg::loanGoods));
    goodno->setText(code);
    goodname = shownBox(this, "goodname", core::text(msg::loanGoodsName));
    // An unknown code still appears in its box with a blank name; the caller learns of it from the
    // nullopt.
    goodname->setText(item ? item->goodname : QString());
    return item;
}

void LoanForm::makeKeys()
{
    okImage = image(this, "Image2", "okbtn.jpg", msg::loanOk);
    cancelImage = image(this, "Image3", "exitbtn.jpg", msg::loanCancel);
    connect(okImage, &QToolButton::clicked, this, [this] { ok(); });
    connect(cancelImage, &QToolButton::clicked, this, &QDialog::reject);
}

// Needs `makeKeys` first, as both key pointers are null until then. The keys start at 620 - 16 -
// 160 - 8 = 436 and at 524, 8 pixels apart.
void LoanForm::placeKeys(int y)
{
    okImage->setGeometry(kWidth - 16 - 2 * 80 - 8, y, 80, 56);
    cancelImage->setGeometry(kWidth - 16 - 80, y, 80, 56);
    setFixedSize(kWidth, y + 56 + 16);
}

} // namespace memberpos::tiles
