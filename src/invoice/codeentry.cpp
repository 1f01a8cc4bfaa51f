/*
 * Runs two small entry windows, one for a goods code and one that finds a member by code or by
 * other details. Both take picker answers through answerOf(), have a code still being typed
 * checked before they accept, and leave their result in pkeyvalue. The goods window answers a text
 * of fixed width. The member window answers a typed code directly and, when that field is blank,
 * searches with shopMembersMatching().
 */
#include "invoice/codeentry.h"

#include "core/blanks.h"
#include "core/msgbox.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/lookupfields.h"
#include "input/keyboard.h"
#include "input/touchwidgets.h"
#include "invoice/messages.h"
#include "masters/addrentry.h"
#include "masters/photopath.h"
#include "members/ctm_pickers.h"
#include "platform/db/session.h"
#include "touchkit/form_parts.h"
#include "touchkit/touch_dialog.h"
#include "touchkit/touchform.h"

#include <QLabel>

namespace memberpos::invoice {

using core::blank;

using touchkit::image;
using touchkit::keyField;

namespace {

// A picker's answer: empty for none, a blank or "no show" answer; else trimmed.
QString answerOf(const std::optional<QString>& answer)
{
    if (!answer || blank(*answer) || answer->trimmed() == framework::kNoShow)
        return {};
    return answer->trimmed();
}

// Cuts first and pads afterwards, so the result has exactly the given width: at 20, "A1" gains 18
// blanks and a code of 23 characters loses its last three.
QString fitted(const QString& s, int width)
{
    return s.left(width).leftJustified(width, u' ');
}

} // namespace

// --- the goods code entry ---------------------------------------------------------------

Chogood::Chogood(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("chogood"), parent)
{
    constexpr int width = 560;
    touchkit::startTouchDialog(this, core::text(msg::chogoodTitle), core::text(msg::chogoodTitle),
                               width - 32);
    goodno = keyField(this, "fgetkey1", core::text(msg::chogoodCode), "goods", "goodno", "goodsn",
                      "seekgood", kGoodsCodeWidth);
    goodno->setText(args.value(0).toString().trimmed());
    searchImage = image(this, "Image1", "seekbtn.jpg", msg::codeSearch);
    keyboardImage = image(this, "keyimage", "keybtn.jpg", msg::chkrecpKeyboard);
    okImage = image(this, "Image2", "okbtn.jpg", msg::codeOk);
    cancelImage = image(this, "Image3", "exitbtn.jpg", msg::codeCancel);
    constexpr int x = 16;
    // The sum is 342, which puts the search picture at 16 + 342 + 6 = 364 and the keyboard picture
    // at 434.
    constexpr int field = 96 + 6 + 240;
    goodno->setGeometry(x, 70, field, 44);
    searchImage->setGeometry(x + field + 6, 70, 64, 44);
    keyboardImage->setGeometry(x + field + 6 + 70, 70, 64, 44);
    // Both pictures are placed from the right edge: OK starts at 376 and cancel at 464, which ends
    // at 544 and leaves the 16 pixel margin.
    okImage->setGeometry(width - 16 - 2 * 80 - 8, 136, 80, 56);
    cancelImage->setGeometry(width - 16 - 80, 136, 80, 56);
    connect(searchImage, &QToolButton::clicked, this, &Chogood::seek);
    connect(keyboardImage, &QToolButton::clicked, this, [this] {
        // The keyboard opens empty and not with the present code, and closing it without an answer
        // empties the field.
        const auto answer = input::kvkeyboard(QString(), false, this);
        goodno->setText(answer ? answer->toString() : QString());
        goodno->text1()->setFocus(Qt::OtherFocusReason);
    });
    connect(okImage, &QToolButton::clicked, this, &Chogood::ok);
    connect(cancelImage, &QToolButton::clicked, this, [this] {
        pkeyvalue.clear();
        reject();
    });
    setFixedSize(width, 208);
    start();
}

// The picker starts from the present code. Unlike the keyboard, a cancelled picker leaves the
// field as it was.
void Chogood::seek()
{
    const QString chosen =
        answerOf(framework::openForm(QStringLiteral("seekgood"), {goodno->text(), 5, 20}, this));
    if (!chosen.isEmpty())
        goodno->setText(chosen);
    goodno->text1()->setFocus(Qt::OtherFocusReason);
}

void Chogood::ok()
{
    // The code is taken as the field holds it: a code typed and not yet checked is
    // checked first, as leaving the field would.
    if (!framework::checkFocusedLookup())
        return;
    // An empty field that passes the check answers 20 blanks, which keeps it apart from the empty
    // text of cancel.
    pkeyvalue = fitted(goodno->text(), kGoodsCodeWidth);
    accept();
}

// --- the member search ------------------------------------------------------------------

QStringList shopMembersMatching(db::Connection& c, const ShopMemberQuery& q)
{
    // The shop category is the one fixed condition; filled criteria are joined to it with AND. A
    // phone of 0912 adds "tel1 LIKE ?" with the value %0912%, and with no criteria the whole shop
    // category is returned.
    std::string sql = "SELECT ctmno FROM ctm WHERE kindno LIKE ?";
    std::vector<db::Value> params{std::string("店家%")};
    // The field name is pasted into the statement, so it must be a column name fixed in the code,
    // as in the three calls below. The user's text is bound as a parameter.
    const auto contains = [&](const char* field, const QString& text) {
        const QString t = text.trimmed();
        if (t.isEmpty())
            return;
        sql += std::string(" AND ") + field + " LIKE ?";
        params.emplace_back(("%" + t + "%").toStdString());
    };
    contains("tel1", q.phone);
    contains("ctmname", q.name);
    contains("addressc", q.address);
    if (q.birthdate.isValid()) {
        sql += " AND birthdate = ?";
        params.emplace_back(q.birthdate.toString(Qt::ISODate).toStdString());
    }
    sql += " ORDER BY ctmno";
    QStringList out;
    auto cur = c.query(sql, params);
    while (cur->next())
        out << QString::fromStdString(db::asText(cur->value(0)));
    return out;
}

Ctmsfmt2::Ctmsfmt2(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("ctmsfmt2"), parent)
{
    // The caller's code is stored first, because search() leaves pkeyvalue alone when it finds
    // nobody.
    pkeyvalue = args.value(0).toString();
    constexpr int width = 620;
    touchkit::startTouchDialog(this, core::text(msg::ctmsfmt2Caption),
                               core::text(msg::ctmsfmt2Title), width - 32);
    // The window is itself a MemberQueryWidgets. Assigning through the base reference fills its
    // inherited widget pointers, which must happen before the connects below use them.
    members::MemberQueryWidgets& widgets = *this;
    widgets = members::buildMemberQuery(
        this,
        keyField(this, "fgetkey1", QStringLiteral("會員代號"), "ctm", "ctmno", "ctmn", "seekctm",
                 kMemberCodeWidth),
        width,
        {msg::codeSearch, msg::codeAddress, msg::chkrecpCalendar, msg::codeOk, msg::codeCancel});
    connect(searchImage, &QToolButton::clicked, this, &Ctmsfmt2::seek);
    connect(okImage, &QToolButton::clicked, this, &Ctmsfmt2::search);
    start();
}

void Ctmsfmt2::seek()
{
    const QString chosen = answerOf(framework::openForm(
        QStringLiteral("seekctm"), {QString(20, QLatin1Char(' ')), 5, 20}, this));
    if (!chosen.isEmpty())
        ctmno->setText(chosen);
    ctmno->text1()->setFocus(Qt::OtherFocusReason);
}

void Ctmsfmt2::search()
{
    if (!framework::checkFocusedLookup())
        return;
    // A filled code decides alone: the other fields are not read and no search runs.
    if (!blank(ctmno->text())) {
        pkeyvalue = ctmno->text().trimmed();
        accept();
        return;
    }
    ShopMemberQuery q;
    q.phone = tel->text();
    q.name = ctmname->text();
    q.address = addressc->text();
    // Text that is not an ISO date gives an invalid QDate, and the search then leaves the birth
    // date out.
    q.birthdate = QDate::fromString(birthdate->text().trimmed(), Qt::ISODate);
    db::Connection& c = session().connection();
    const QStringList found = shopMembersMatching(c, q);
    // A single hit is taken without asking and several go to the list. With none, the caller's
    // code stays in pkeyvalue, and the window still closes as accepted.
    if (found.size() == 1) {
        pkeyvalue = found.first();
    } else if (found.size() > 1) {
        // lookctm lists the members found, in code order.
        const QString chosen = answerOf(members::chooseAmongMembers(this, found));
        // A cancelled list answers '', which the adjustment takes as no change.
        pkeyvalue = chosen;
    }
    accept();
}

// Has to run before openForm() is asked for either window by these names.
void registerCodeEntryForms()
{
    framework::registerFormClass<Chogood>(QStringLiteral("chogood"));
    framework::registerFormClass<Ctmsfmt2>(QStringLiteral("ctmsfmt2"));
}

} // namespace memberpos::invoice
