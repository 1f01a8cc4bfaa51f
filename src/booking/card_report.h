#pragma once
// The door and card reports over ranges of cards and members and one card kind: the card
// and member ranges with their pickers, and the card kind with the list of kinds in use.
#include "touchkit/touch_report.h"

namespace memberpos::framework {
class Pchoice_w;
}

namespace memberpos::booking {

// Widths of the card number, the member code and the card kind (vipcnast.vipno,
// ctm.ctmno, vipcnast.vipkind).
inline constexpr int kCardWidth = 40;
inline constexpr int kMemberWidth = 10;
inline constexpr int kKindWidth = 20;

class CardReport : public touchkit::TouchReport {
    Q_OBJECT

public:
    framework::Pchoice_w* cards = nullptr;
    framework::Pchoice_w* members = nullptr;
    QLineEdit* kind = nullptr; // 卡片類別
    input::PictureButton* cardFromPick = nullptr;
    input::PictureButton* cardToPick = nullptr;
    input::PictureButton* memberFromPick = nullptr;
    input::PictureButton* memberToPick = nullptr;
    input::PictureButton* kindPick = nullptr;

protected:
    using TouchReport::TouchReport;

    // The card range "pchoice_w1" under `caption`, from the smallest card to the largest,
    // and the member range "pchoice_w2", from a blank to the largest member.
    void makeCardRanges(const QString& cardCaption);
    // The card kind field and its caption.
    void makeKind();
    // The pickers of both ranges and the list of the card kinds in use.
    void makeCardPicks(const core::Message& tip);
    // The kind row at `y`.
    void placeKind(int x, int y);
    // The report's pictures: a keyboard for text, the period's calendars, the pickers of
    // the ranges and the kinds, and the foot of the layout `layout`.
    void makeCardPictures(const char* layout);
    // The foot at `y`; the ranges start from their ends, the member range from a blank, and
    // the period is today.
    void placeFootAndStart(int x, int y);

private:
    QLabel* kindLabel_ = nullptr;
};

} // namespace memberpos::booking
