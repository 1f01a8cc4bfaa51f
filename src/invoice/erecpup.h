#pragma once
// The two ways to the e-invoice platform. The export `erecpupt` ("電子發票傳輸系統") lists
// the invoices of a date range (optionally of one shift), issued or voided, and writes the
// ticked ones as message files, marking each sale whose file was written as sent; its
// report names every invoice not written and why. The platform page `erecpup`
// ("電子發票傳輸作業") opens the platform's own page in the desktop's web browser.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "framework/worktable.h"

#include <QString>

#include <set>
#include <string>

namespace memberpos::invoice {

class ExportRowsModel;

class Erecpupt : public framework::WorkTableScreen {
    Q_OBJECT

public:
    // args: none, or the rights row 38 and 1 (every button stays available).
    Erecpupt(QWidget* parent, const QVariantList& args);

    framework::Getkey* fromDate() const { return from_; }
    framework::Getkey* toDate() const { return to_; }
    QLineEdit* shiftName() const { return shift_; }
    QRadioButton* issuedOption() const { return issued_; }
    QRadioButton* voidedOption() const { return voided_; }

    // The grid's columns: the sent mark and the tick.
    static constexpr int kSentColumn = 6;
    static constexpr int kTickColumn = 7;

    void load();
    void clear();
    void exportTicked();

private:
    void newWorkTable();
    void showWorkTable(bool voided);
    void toggle(int row);
    ExportRowsModel* model() const;

    framework::Getkey* from_;
    framework::Getkey* to_;
    QLineEdit* shift_;
    QRadioButton* issued_;
    QRadioButton* voided_;
};

// The platform page: `<einvoice_upload_url>webrecpmp.aspx` handed to the desktop's web
// browser when the window opens; the window itself holds the title, the address and a
// close button.
class Erecpup : public framework::Stdforms {
    Q_OBJECT

public:
    Erecpup(QWidget* parent, const QVariantList& args);

    // The page's address from the settings, empty when no base address is set.
    static QString pageUrl();
    QPushButton* closeButton() const { return close_; }
    QLabel* addressLabel() const { return address_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLabel* address_;
    QPushButton* close_;
    bool opened_ = false;
};

void registerEinvoiceForms();

} // namespace memberpos::invoice
