#pragma once
// The small windows of an e-invoice's carrier and donation code: `loveadd`, which the
// payment dialog opens for the open sale, the search `lovecodesfmt` with its pick list
// `looklovecode`, and `loveimport`, which replaces the donation-code list with the tax
// authority's file.
#include "framework/control_fwd.h"
#include "framework/showgrid.h"
#include "framework/stdforms.h"

#include <QString>

namespace memberpos::invoice {

// "載具愛心碼輸入視窗": the carrier number and donation code of the open sale (the
// caller's `outp_v`), edited on a copy and written into the sale on OK only, after the
// checks. A code picked through the search sets the sale's `donamark` to 1; one typed by
// hand leaves it as it was. The form's result is the picked code (`cLoveid`), blank when
// none was picked or the window was cancelled.
class Loveadd : public framework::Stdforms {
    Q_OBJECT

public:
    // `sale`: the open sale's header view (nullptr: nothing is written, the result alone
    // answers). args: the caller's position, which the window does not use.
    Loveadd(db::View* sale, QWidget* parent, const QVariantList& args);

    QLineEdit* carrierField() const;
    QLineEdit* codeField() const;
    QPushButton* button(const char* objectName) const;

    // What OK found and applied.
    QString carryid() const { return carryid_; }
    QString loveid() const { return loveid_; }

    void search();
    void confirm();

private:
    framework::Getkey* carrier_;
    framework::Getkey* code_;
    db::View* sale_;
    QString picked_;
    QString carryid_;
    QString loveid_;
    QLineEdit* lastField_ = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};

// "愛心碼查詢視窗": a code and a charity name, each a part to look for; OK opens the pick
// list over the hits and closes with the code picked there (blank: none).
class Lovecodesfmt : public framework::Stdforms {
    Q_OBJECT

public:
    Lovecodesfmt(QWidget* parent, const QVariantList& args);

    QLineEdit* codeField() const;
    QLineEdit* nameField() const;
    QPushButton* button(const char* objectName) const;

    void search();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    framework::Getkey* code_;
    framework::Getkey* name_;
    QLineEdit* lastField_ = nullptr;
};

// "愛心碼資料匯入 ": the path of the authority's CSV file, read and put in place of the
// whole list in one transaction.
class Loveimport : public framework::Stdforms {
    Q_OBJECT

public:
    // args: none, or the rights row 39 and 1.
    Loveimport(QWidget* parent, const QVariantList& args);

    QLineEdit* pathField() const;
    QPushButton* button(const char* objectName) const;

    void browse();
    void importFile();

private:
    framework::Getkey* path_;
    int longestSet_ = 0;
};

// The pick list `looklovecode` over a search's hits (the temporary table named by its
// first argument): a double-click on a row, Enter on its code or OK picks its code;
// cancel answers ten blanks.
framework::PickerSpec looklovecodeSpec();

// Registers the four windows under their names.
void registerLoveForms();

} // namespace memberpos::invoice
