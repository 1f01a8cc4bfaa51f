#pragma once
// A counter's store of either engine with the store table, member C1, an invoice roll of
// the current period, a central server of the test's own on the test PostgreSQL through
// psqlODBC holding the prepaid tables, the cloud-prepaid link pointing at it, a fixed
// workstation clock, and the prepaid receipt window driven through its widgets.
#include "counter/cloud_fixture.h"
#include "counter/counter_fixture.h"
#include "counter/register.h"
#include "database/definitions.h"
#include "instalments/getpremoney.h"
#include "instalments/messages.h"
#include "instalments/register.h"
#include "instalments/settings_positions.h"
#include "invoice/settings_positions.h"
#include "platform/db/creation.h"
#include "sale/settings_positions.h"
#include "sync/settings_positions.h"

#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace memberpos::test {

class PrepaidTest : public WithCloud<CounterTest>, protected FormDriver {
protected:
    void SetUp() override
    {
        WithCloud<CounterTest>::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db::createDatabase(*store->conn, database::gaDatabase());
        server->createTables({"st_cprepay", "st_preout"});
        server->writeInstallation(store->work.path());
        server->pointBlock(core::links::cloudpreconn);
        counter::registerCounterForms();
        instalments::registerInstalmentForms();
        set(marks::prepaid_wizard, "1");
        set(marks::cloud_prepaid_wizard, "1");
        set(marks::prepaid_no_mode, "0");
        set(marks::prepaid_no_prefix, "P");
        set(marks::prepaid_short_code, "PR");
        set(marks::base_currency, "NT ");
        set(marks::dept_code, "D1        ");
        set(marks::amount_decimals, "0");
        set(marks::price_decimals, "0");
        set(marks::qty_decimals, "0");
        set(marks::invoice_wizard, "0");
        set(marks::inv2_printer_on, "0");
        set(marks::inv3_printer_on, "0");
        set(marks::drawer_on, "0");
        set(marks::invoice_serial, "R1");
        set(marks::tax_type, "0");
        set(marks::prepaid_invoice_item, "預收款");
        store->conn->exec("INSERT INTO ctm (ctmno, ctmname, tel1, mobtel) VALUES ('C1', '王小明', "
                          "'02-12345678', '0912345678')");
        store->conn->exec("INSERT INTO company (titleno, titlename, idno, tel1, addresss) VALUES "
                          "('T1', '好運健身', '87654321', '02-2222', '台北市中山路1號')");
        driveForms();
    }
    void TearDown() override
    {
        stopDrivingForms();
        WithCloud<CounterTest>::TearDown();
    }

    // The roll R1 of store T1 for May and June 2024, both tracks from 1 to 50.
    void addRoll(const char* rphead2 = "CD", const char* nowcount2 = "00000000",
                 const char* months = "11305", const char* erecpmoth = "11306")
    {
        store->conn->exec(
            "INSERT INTO recpseq (tradeno, titleno, brecpmoth, erecpmoth, rphead3, rphead2, "
            "init3, init2, final3, final2, nowcount3, nowcount2, rfixmark, clsmark) VALUES "
            "('R1', 'T1', ?, ?, 'AB', ?, '00000001', '00000001', '00000050', '00000050', "
            "'00000000', ?, 0, 0)",
            {std::string(months), std::string(erecpmoth), std::string(rphead2),
             std::string(nowcount2)});
    }

    struct Entry {
        QString cashpay = QStringLiteral("1000");
        QString subpay = QStringLiteral("100");
        QString idno;
        bool invoice = true; // leave the invoice toggle as it starts
        bool receipt = true;
        std::function<void(instalments::Getpremoney&)> before{};
    };
    struct Outcome {
        bool openAfterOk = false;
        std::vector<QString> told;
    };
    // Opens the window for `member` by its name, types the entry and presses " 確定".
    Outcome receipt(const Entry& e, const QString& member = QStringLiteral("C1"))
    {
        Outcome out;
        drivers["getpremoney"] = [&](framework::Stdforms& f) {
            auto& w = dynamic_cast<instalments::Getpremoney&>(f);
            typeInto(w.cashpay, e.cashpay);
            typeInto(w.subpay, e.subpay);
            typeInto(w.idno, e.idno);
            if (!e.invoice)
                click(w.invoiceToggle);
            if (!e.receipt)
                click(w.receiptToggle);
            if (e.before)
                e.before(w);
            forget();
            click(w.okButton);
            out.told = shown();
            out.openAfterOk = w.isVisible();
            if (w.isVisible())
                click(w.cancelButton);
        };
        framework::openForm(QStringLiteral("getpremoney"), {member});
        return out;
    }
    std::string counterValue()
    {
        const auto v = store->column("SELECT preoseqno FROM seqno");
        return v.empty() ? std::string() : v.front();
    }
    QStringList serverColumn(const char* sql) { return server->column(QString::fromUtf8(sql)); }
};

} // namespace memberpos::test
