#pragma once
// The staff split of a stored bill `optsadj`, opened by the back-office sales adjustment
// with the bill's number: the bill's operator, bonus kind and staff shares are edited on
// a work list and written to the bill on OK. The write is one transaction: the bill's
// operator and bonus kind and the replaced shares (numbered 1 … n in list order, rows
// without a staff number dropped) all go in, or nothing does. It is refused with the
// store's conflict message when another workstation changed the bill's operator, bonus
// kind, amount or shares since the dialog read them, and refused for a number that names
// no stored bill. The bill's amount is never changed here: a bill of amount 0 (a
// store-value transaction, say) accepts any split and keeps 0.
#include "counter/chocomm.h"

#include <string>
#include <vector>

class QTableWidget;

namespace memberpos::counter {

class Optsadj : public StaffSplitForm {
    Q_OBJECT

public:
    // args: the bill number (the caller's lcTradeno). The dialog works on the connection
    // of the form that opens it.
    Optsadj(QWidget* parent, const QVariantList& args);
    ~Optsadj() override;

    QTableWidget* grid1 = nullptr;

    text::Decimal listTotal() override;
    // The work list's name (a scratch table of the connection).
    const std::string& workTable() const { return workTable_; }

protected:
    void addStaff(const std::vector<StaffPick>& picked) override;
    void removeCurrent() override;
    void clearRows() override;
    void confirm() override;
    std::optional<text::Decimal> currentAmount() override;
    void setCurrentAmount(text::Decimal amount) override;
    QAbstractItemView* gridView() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int r) override;

private:
    struct Share {
        QString salesno;
        text::Decimal comm;
        std::int64_t pkno = 0;
        bool operator==(const Share&) const = default;
    };
    // Writes the bill in one transaction; throws db::DbError (a conflict among them).
    void store();
    std::vector<Share> storedShares() const;
    void appendRow(const QString& salesno, const QString& salesname, text::Decimal comm);
    void showRows();
    std::int64_t currentKey() const;
    void cellEdited(int row, int column);
    void dropWorkTable();

    QString tradeno_;
    bool found_ = false;
    // The bill as read at opening, to tell whether another workstation changed it since.
    std::string readSalesno_;
    std::string readBonkind_;
    text::Decimal amount_;
    std::vector<Share> readShares_;
    std::string workPath_;
    std::string workTable_;
    bool showing_ = false;
};

} // namespace memberpos::counter
