#pragma once
// The settlement of instalment periods at the counter `lookoutinstpay` ("分期付款處理"):
// the day panel lists the unpaid periods of the sale's member in a work table and opens
// this window over it. "選取" toggles a period's mark ('V'); confirm stamps the marked
// periods paid on the working date in one transaction, each only while it is still
// unpaid: a period another workstation settled meanwhile keeps its own date and is named
// in the closing message. A confirm whose commit answer was lost with the shared store
// and not found out in time keeps the window, its marks fixed, and the next confirm asks
// the store for it before anything is written again. Every other way out writes nothing.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "ledger/savecheck.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include "platform/text/decimal.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace memberpos::instalments {

class Lookoutinstpay : public framework::Stdforms {
    Q_OBJECT

public:
    // args: the name of the work table the day panel filled.
    Lookoutinstpay(QWidget* parent, const QVariantList& args);

    QTableWidget* grid;
    QPushButton* topButton;
    QPushButton* upButton;
    QPushButton* downButton;
    QPushButton* endButton;
    input::PictureButton* okImage;
    input::PictureButton* cancelImage;

    // The "選取" button of a row.
    QPushButton* selectButton(int row) const;
    // The row's mark as the "付款" column shows it.
    QString mark(int row) const;

    void confirm();

private:
    struct Period {
        QString tradeno, due, month, goodname, rem;
        text::Decimal amount;
        std::int64_t pkno = 0;
        bool marked = false;
    };
    void toggle(int row);
    void moveTo(int row);
    void page(int direction);
    void setMarking(bool on);
    // Tells the settlement stored, naming the periods it left, and closes the window.
    void settled(const QStringList& elsewhere);
    std::vector<Period> periods_;
    // The last confirm, whose commit answer was lost and not yet looked up: its save's
    // mark and the periods it found settled elsewhere.
    struct Unconfirmed {
        ledger::SaveToken token;
        QStringList elsewhere;
    };
    std::optional<Unconfirmed> unconfirmed_;
};

void registerLookoutinstpay();

} // namespace memberpos::instalments
