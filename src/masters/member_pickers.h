#pragma once
// The card and member pickers:
//   seekvipcnast2  the opened cards not yet issued and not lost (vipcnast2_sv) from a start
//                  card number, with the name of the staff member who opened each; a tap
//                  on any column answers the card number, 40 positions; both cancels the
//                  empty text
//   chooctm        the members of one card in the caller's scratch list (ctmno, ctmname,
//                  tel1, birthdate, addressc); a double-click on any column, Enter on the
//                  number or OK answers the member number, 10 positions, which the caller
//                  keeps as its lcCtmno; both cancels the empty text, so the caller keeps
//                  the member it had
//   delivery       the member search window: finds members by number, phone, name or
//                  address into its own list (delivery_tv, never written back); a tap on
//                  the number or OK answers it, 10 positions; its cancel image 10 blanks
#include "framework/control_fwd.h"
#include "framework/showgrid.h"

#include <QList>
#include <QString>

namespace memberpos::masters {

// Widths of the card number and the member number (vipcnast.vipno, ctm.ctmno).
inline constexpr int kVipnoWidth = 40;
inline constexpr int kCtmnoWidth = 10;
// The search text of the member search holds this many positions.
inline constexpr int kDeliveryTextWidth = 100;

framework::PickerSpec seekvipcnast2Spec();
framework::PickerSpec chooctmSpec();

// The search modes of the member search, as its mode list names them; any other text
// searches the address.
enum class MemberSearch { Number, Phone, Name, Address };
MemberSearch memberSearchMode(const QString& modeText);
QStringList memberSearchModes(); // "編號", "電話", "姓名", "地址"

struct FoundMember {
    QString ctmno;
    QString ctmname;
    QString tel1;
    QString addressc;
};

// The members that a search finds, in the order of its mode. Number: the member number
// equals the first 10 positions of the text as typed, leading blanks counting, in stored
// order. Phone, name: the field begins with the trimmed text, ordered by that field.
// Address: the address contains the trimmed text, ordered by address. In the three text
// modes a '%' of the text stands for any run of characters and a '_' for any one, and
// letters keep their case. A blank text finds every member by name.
QList<FoundMember> findMembers(db::Connection& connection, MemberSearch mode, const QString& typed);

class Delivery : public framework::Pickerform {
    Q_OBJECT

public:
    // args: a search text; when it is not blank the window opens searching phones with it.
    Delivery(QWidget* parent = nullptr, const QVariantList& args = {});
    ~Delivery() override;

    QComboBox* modeBox() const { return modeBox_; }
    QLineEdit* searchBox() const { return searchBox_; }
    QToolButton* searchButton() const { return searchButton_; }
    QPushButton* clearButton() const { return clearButton_; }
    QToolButton* keyboardButton() const { return keyboardButton_; }
    db::View& list() const { return *list_; }

    // The search of the mode chosen with the text in the search box (blank: every member
    // by name); the members found replace the list.
    void search();
    // Empties the search text and the list.
    void clear();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void fill(const QList<FoundMember>& members);

    db::View* list_ = nullptr;
    QComboBox* modeBox_ = nullptr;
    QLineEdit* searchBox_ = nullptr;
    QToolButton* searchButton_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    QToolButton* keyboardButton_ = nullptr;
};

framework::PickerSpec deliverySpec();

void registerMemberPickers();

} // namespace memberpos::masters
