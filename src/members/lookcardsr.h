#pragma once
// lookcardsr: the choice of one card when a look-up finds several card rows. It lists the
// caller's scratch list (argument 0: its name) with the fields vipno, ctmno, ctmname,
// eatvdate, pointqty, tel1 and addressc, in the caller's order. A double-click on the
// card number, member number, member name, validity end or balance, Enter on the card
// number, or OK chooses; the caller's LookcardsrVars (argument 1) then holds the chosen
// vipno, and the empty text after a cancel. The balance column is hidden while the points
// are kept on the central server.
#include "framework/showgrid.h"

#include <QMetaType>
#include <QString>

namespace memberpos::members {

struct LookcardsrVars {
    QString lcVipno = QString(40, QLatin1Char(' '));
};

framework::PickerSpec lookcardsrSpec();

class Lookcardsr : public framework::Pickerform {
    Q_OBJECT

public:
    Lookcardsr(QWidget* parent = nullptr, const QVariantList& args = {});
    void done(int r) override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    LookcardsrVars* vars_ = nullptr;
};

} // namespace memberpos::members

Q_DECLARE_METATYPE(memberpos::members::LookcardsrVars*)
