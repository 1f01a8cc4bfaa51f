#pragma once
// The goods master over a real store of either engine, with the operation log on, its own
// windows registered and stand-ins for the pickers it opens by name: each stand-in records
// its arguments and answers what the test scripted for it.
#include "core/msgbox.h"
#include "core/oplog.h"
#include "framework/formregistry.h"
#include "framework/lookupfields.h"
#include "framework/stdforms.h"
#include "goods_fixture.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "masters/goods_form.h"
#include "masters/goods_forms.h"

#include <QHash>
#include <QTimer>

#include <functional>
#include <map>

namespace memberpos::test {

struct StandIn {
    QString answer;
    QList<QVariantList> calls;
};

class GoodsFormTest : public GoodsStoreTest {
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
        framework::setOpenObserver([this](framework::Stdforms& f) {
            opened.append(f.formName());
            QTimer::singleShot(5000, &f, [&f] { f.reject(); });
            const auto it = drivers.find(f.formName().toLower());
            if (it != drivers.end()) {
                auto drive = it->second;
                QTimer::singleShot(0, &f, [drive, &f] { drive(f); });
            }
        });
    }
    void TearDown() override
    {
        framework::setOpenObserver({});
        for (const QString& n : standIns.keys())
            framework::unregisterForm(n);
        for (const char* n : {"goods", "goodsfmt", "goodref", "scr_goods", "lookckind"})
            framework::unregisterForm(QString::fromLatin1(n));
        GoodsStoreTest::TearDown();
    }

    // A form of that name that records its arguments and answers standIns[name].answer.
    void standIn(const QString& name)
    {
        standIns[name] = StandIn{};
        drivers[name] = [this, name](framework::Stdforms& s) {
            s.pkeyvalue = standIns[name].answer;
            s.accept();
        };
        framework::registerForm(name, [this, name](QWidget* parent, const QVariantList& args) {
            standIns[name].calls.append(args);
            return new framework::Stdforms(name, parent);
        });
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
    QHash<QString, StandIn> standIns;
    std::map<QString, std::function<void(framework::Stdforms&)>> drivers;
    QStringList opened;
};

} // namespace memberpos::test
