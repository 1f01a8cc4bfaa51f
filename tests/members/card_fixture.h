#pragma once
// The member fixture with the card forms and pickers registered as they are, the screens
// they open by name that are not under test (calendar, staff and member search, manual)
// standing in.
#include "core/messages.h"
#include "ctm_fixture.h"
#include "framework/showgrid.h"
#include "members/card_pickers.h"
#include "members/lose.h"
#include "members/vipcnast_form.h"
#include "members/vipset.h"
#include "support/picker_driver.h"

namespace memberpos::test {

inline const char* const kCardForms[] = {
    "vipcnast", "vipset", "lose", "seekvipcnast", "lookvipcnast", "lookvipkind", "vipcnastsfmt"};

class CardFixture : public CtmFixture {
public:
    void SetUp() override
    {
        CtmFixture::SetUp();
        for (const char* n : {"vipcnast", "vipset"}) {
            drivers.erase(QString::fromLatin1(n));
            standIns.remove(QString::fromLatin1(n));
        }
        members::registerMembersForms();
        for (const char* n : {"delivery", "seekvipcnast2", "ebook", "seekctm"})
            standIn(QString::fromLatin1(n));
    }
    void TearDown() override
    {
        for (const char* n : kCardForms)
            framework::unregisterForm(QString::fromLatin1(n));
        CtmFixture::TearDown();
    }

    void addCard(const std::string& vipno, const std::string& ctmno = {},
                 const std::string& datadate = {}, const std::string& salesno = {},
                 const std::string& issueday = {}, int losemark = 0)
    {
        store->conn->exec("INSERT INTO vipcnast (vipno, ctmno, datadate, salesno, issueday, "
                          "losemark) VALUES (?, ?, ?, ?, ?, ?)",
                          {vipno, ctmno, datadate, salesno, issueday, std::int64_t{losemark}});
    }
    // The messages shown, as the boxes showed them.
    QStringList shown()
    {
        QStringList out;
        for (const auto& m : msgs->shown())
            out << m.text;
        return out;
    }
    // A picker opened by name answers by `act` on (row, column), after `look` saw it.
    void drivePicker(const QString& name, PickAct act, int row = 0, int column = 0,
                     std::function<void(framework::Pickerform&)> look = {})
    {
        drivers[name] = [act, row, column, look](framework::Stdforms& s) {
            auto* p = qobject_cast<framework::Pickerform*>(&s);
            ASSERT_NE(p, nullptr);
            if (look)
                look(*p);
            pickerAct(*p, act, row, column);
        };
    }
};

inline QString boxText(const core::Message& m)
{
    return core::text(m).mid(1).trimmed();
}

// The texts of a picker's first column.
inline QStringList firstColumn(framework::Pickerform& p)
{
    QStringList out;
    auto* model = p.showgrid1()->model();
    while (model->canFetchMore({}))
        model->fetchMore({});
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->cellText(r, 0).trimmed();
    return out;
}

} // namespace memberpos::test
