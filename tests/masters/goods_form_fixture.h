#pragma once
// The goods master over a real store of either engine, with the operation log on, its own
// windows and pickers registered: each picker it opens by name records its arguments and
// is answered through its list as the test scripted.
#include "core/msgbox.h"
#include "core/oplog.h"
#include "framework/formregistry.h"
#include "framework/lookupfields.h"
#include "framework/stdforms.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "masters/goods_form.h"
#include "masters/goods_forms.h"
#include "masters/register.h"
#include "members/settings_positions.h"
#include "reports/pgoods.h"
#include "support/form_driver.h"
#include "support/goods_fixture.h"
#include "support/picker_driver.h"
#include "support/recorded_form.h"

#include <QHash>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

namespace memberpos::test {

class GoodsFormTest : public GoodsStoreTest, protected FormDriver {
protected:
    void SetUp() override
    {
        GoodsStoreTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        core::ensureKvlogTable(*store->conn);
        core::setMark(core::marks::oplog_on, QStringLiteral("1"));
        // A set never saved reads '0' after the start-up.
        for (const core::MarkPos m : {core::marks::installment_wizard, core::marks::schedule_wizard,
                                      core::marks::point_counter_wizard})
            core::setMark(m, QStringLiteral("0"));
        core::globals()._xtouchmode = QStringLiteral("!");
        core::globals()._xtoday = QDate(2024, 5, 20);
        masters::registerGoodsForms();
        // The pickers are the program's own, each opening recorded and answered through
        // its list: the row of answers[name] chosen, or its cancel key. The goods list
        // print is the reports' own, left at once.
        masters::registerMastersForms();
        for (const char* name : {"seekgood", "lookkind", "lookgood"}) {
            const QString n = QString::fromLatin1(name);
            pickers[n] = std::make_unique<RecordedForm>(n);
            drivers[n] = [this, n](framework::Stdforms& s) { pickIn(s, answers[n]); };
        }
        reports::registerPgoods();
        leaveAtOnce(QStringLiteral("pgoods"));
        driveForms();
    }
    void TearDown() override
    {
        stopDrivingForms();
        pickers.clear();
        for (const char* n : {"goods", "goodsfmt", "goodref", "scr_goods", "lookckind"})
            framework::unregisterForm(QString::fromLatin1(n));
        GoodsStoreTest::TearDown();
    }

    // In the picker that opened: the row whose first column is `code` confirmed, or the
    // cancel key when no row holds it.
    static void pickIn(framework::Stdforms& s, const QString& code)
    {
        auto& p = dynamic_cast<framework::Pickerform&>(s);
        framework::ViewRowsModel* model = p.showgrid1()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            if (!code.trimmed().isEmpty() && model->cellText(r, 0).trimmed() == code.trimmed()) {
                pickerAct(p, PickAct::OkButton, r, 0);
                return;
            }
        pickerAct(p, PickAct::CancelButton, 0, 0);
    }
    QList<QVariantList>& calls(const char* name)
    {
        return pickers[QString::fromLatin1(name)]->calls;
    }

    std::map<QString, std::unique_ptr<RecordedForm>> pickers;
    QHash<QString, QString> answers;

    using GoodsStoreTest::addGoods;
    void addGoods(const std::string& no, const std::string& name, const std::string& kind = {},
                  const std::string& ckind = {}, const std::string& barcode = {},
                  const std::string& sgoodno = {})
    {
        addGoods({.goodno = no,
                  .goodname = name,
                  .kindno = kind,
                  .gbarcode = barcode,
                  .sgoodno = sgoodno,
                  .ckindno = ckind});
    }
    std::vector<std::string> logRemarks() const
    {
        return column("SELECT rem FROM syskvlog WHERE sysname = '貨品基本資料管理系統' AND "
                      "cmdname = '存檔' ORDER BY starttime");
    }

    std::unique_ptr<masters::Goods> openGoods(const QVariantList& args = {})
    {
        auto f = std::make_unique<masters::Goods>(nullptr, args);
        EXPECT_TRUE(showAndActivate(*f));
        return f;
    }

    core::ScopedScriptedMessages msgs;
};

} // namespace memberpos::test
