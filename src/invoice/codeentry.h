#pragma once
// The two small dialogs of the sales adjustment: the goods code entry `chogood` (one
// goods code for a line the adjustment adds) and the member search `ctmsfmt2` (one
// member of the shop categories, by code, phone, name, address or birth date).
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "members/ctm_pickers.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QStringList>

namespace memberpos::invoice {

// The width of a goods code and of a member code.
inline constexpr int kGoodsCodeWidth = 20;
inline constexpr int kMemberCodeWidth = 10;

class Chogood : public framework::Stdforms {
    Q_OBJECT

public:
    // args: the caller's cGoodno, the field's first value. Answers the field padded or cut
    // to 20 characters (OK), or '' (cancel).
    Chogood(QWidget* parent, const QVariantList& args);

    framework::Fgetkey* goodno;
    input::PictureButton* searchImage;
    input::PictureButton* keyboardImage;
    input::PictureButton* okImage;
    input::PictureButton* cancelImage;

    void seek();
    void ok();
};

class Ctmsfmt2 : public framework::Stdforms, public members::MemberQueryWidgets {
    Q_OBJECT

public:
    // args: the caller's cCtmno, answered unchanged on cancel and when nothing is found.
    Ctmsfmt2(QWidget* parent, const QVariantList& args);

    // The OK picture: the search, then the window closes.
    void search();
    // The magnifier: seekctm from the first member.
    void seek();
};

// The members of the shop categories (kindno beginning with "店家") meeting every filled
// criterion, in member-code order. Each text is matched anywhere in its field, as a
// pattern of the user's own: '%' and '_' typed stand for any text and any character.
struct ShopMemberQuery {
    QString phone; // within tel1 only
    QString name;
    QString address;
    QDate birthdate;
};
QStringList shopMembersMatching(db::Connection& connection, const ShopMemberQuery& query);

void registerCodeEntryForms();

} // namespace memberpos::invoice
