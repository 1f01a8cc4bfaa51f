/*
 * Builds and places the controls that card reports share, in steps a derived report calls from its
 * own setup. The two ranges must exist before the pictures are made, because the pickers are bound
 * to them. The kind row can be placed only after both its field and its picture have been made,
 * since placing it dereferences them.
 */
#include "booking/card_report.h"

#include "booking/messages.h"

#include "framework/rangefields.h"
#include "framework/rangepicks.h"
#include "input/rangepictures.h"

#include <tuple>

namespace memberpos::booking {

void CardReport::makeCardRanges(const QString& cardCaption)
{
    cards = framework::codeRange(this, "pchoice_w1", cardCaption, "vipcnast", "vipno", "vipcnastn",
                                 "seekvipcnast", 1, 2);
    members = framework::codeRange(this, "pchoice_w2", QStringLiteral("會員代號 從"), "ctm",
                                   "ctmno", "ctmn", "seekctm", 0, 2);
}

void CardReport::makeCardPictures(const char* layout)
{
    makeKeyboard(input::KeyboardTarget::Entry::Text);
    makePeriodPicks(msg::calendar);
    makeCardPicks(msg::pick);
    makeFoot(layout, msg::keyboard, &msg::help);
}

void CardReport::placeFootAndStart(int x, int y)
{
    placeFoot(x, y);
    // Starting the ranges fills in their ends, so the member start is blanked afterwards; done
    // earlier, the blank would be overwritten.
    framework::startRanges({cards, members});
    members->xbeginno()->setText(QString());
    periodToday();
}

void CardReport::makeKind()
{
    // Label and field are children of the report, which deletes them with itself.
    kindLabel_ = new QLabel(QStringLiteral("卡片類別"), this);
    kind = new QLineEdit(this);
    kind->setObjectName(QStringLiteral("vipkind"));
    kind->setMaxLength(kKindWidth);
}

void CardReport::makeCardPicks(const core::Message& tip)
{
    std::tie(cardFromPick, cardToPick) =
        input::rangePickers(this, cards, "cardfrom", "cardto", tip, "seekvipcnast", kCardWidth);
    std::tie(memberFromPick, memberToPick) =
        input::rangePickers(this, members, "ctmfrom", "ctmto", tip, "seekctm", kMemberWidth);
    kindPick = input::captionedPicture(this, "kindpick", "search2.png", tip);
    // The lambda reads `kind` at the click, so the field may be made after this connection but
    // must exist before the first click.
    connect(kindPick, &QToolButton::clicked, this, [this] {
        framework::pickDistinctInto(kind, session(), QStringLiteral("vipcnast"),
                                    QStringLiteral("vipkind"), QStringLiteral("lookvipkind"), this);
    });
}

void CardReport::placeKind(int x, int y)
{
    // With x = 10 the label spans 10 to 106, the field 110 to 350 and the picture 356 to 420.
    kindLabel_->setGeometry(x, y, 96, 44);
    kind->setGeometry(x + 100, y, 240, 44);
    kindPick->setGeometry(x + 346, y, 64, 44);
}

} // namespace memberpos::booking
