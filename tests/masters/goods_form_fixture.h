#pragma once
// The goods master over a real store of either engine, with the operation log on, its own
// windows registered and stand-ins for the pickers it opens by name: each stand-in records
// its arguments and answers what the test scripted for it.
#include "core/msgbox.h"
#include "core/oplog.h"
#include "framework/formregistry.h"
#include "framework/lookupfields.h"
#include "framework/stdforms.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "masters/goods_form.h"
#include "masters/goods_forms.h"
#include "support/form_driver.h"
#include "support/goods_fixture.h"

#include <QHash>
#include <QTimer>

#include <functional>
#include <map>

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
        for (const char* name : {"seekgood", "lookkind", "lookgood", "pgoods"})
            standIn(QString::fromLatin1(name));
        driveForms();
    }
    void TearDown() override
    {
        stopDrivingForms();
        for (const char* n : {"goods", "goodsfmt", "goodref", "scr_goods", "lookckind"})
            framework::unregisterForm(QString::fromLatin1(n));
        GoodsStoreTest::TearDown();
    }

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
