#pragma once
// The member fixture with the card forms and pickers registered as they are; the screens
// they open by name that are not under test (calendar, staff and member search, manual)
// are the program's own, left as soon as they show.
#include "core/messages.h"
#include "framework/showgrid.h"
#include "members/card_pickers.h"
#include "members/lose.h"
#include "members/vipcnast_form.h"
#include "members/vipset.h"
#include "support/box_text.h"
#include "support/ctm_fixture.h"
#include "support/picker_driver.h"

#include <cstddef>
#include <functional>
#include <type_traits>

namespace memberpos::test {

inline QStringList firstColumn(framework::Pickerform& p);

// One search through a form's query button and its note query dialog: what the dialog is
// filled with, whether it is left with OK, what its result list answers (when it opens)
// and listed, the note the form shows after, and whether "no data" was said.
template <class Query> struct NoteSearch {
    const char* name;
    std::function<void(Query&)> fill;
    bool ok;
    PickAct list;
    QStringList listed;
    const char* shows;
    bool nothingFound = false;
};

inline const char* const kCardForms[] = {
    "vipcnast", "vipset", "lose", "seekvipcnast", "lookvipcnast", "lookvipkind", "vipcnastsfmt"};

class CardFixture : public CtmFixture {
public:
    void SetUp() override
    {
        CtmFixture::SetUp();
        if (IsSkipped())
            return;
        for (const char* n : {"vipcnast", "vipset"}) {
            drivers.erase(QString::fromLatin1(n));
            standIns.remove(QString::fromLatin1(n));
        }
        members::registerMembersForms();
        for (const char* n : {"delivery", "seekvipcnast2", "ebook", "seekctm"})
            leaveAtOnce(QString::fromLatin1(n));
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
                     const std::function<void(framework::Pickerform&)>& look = {})
    {
        drivers[name] = [act, row, column, look](framework::Stdforms& s) {
            auto* p = qobject_cast<framework::Pickerform*>(&s);
            ASSERT_NE(p, nullptr);
            if (look)
                look(*p);
            pickerAct(*p, act, row, column);
        };
    }

    // Runs each search on a fresh form from `open`, moved to its note "N3" first: the
    // dialog `queryForm` (seen by `onOpen` as it opens) is filled and left, its result
    // list `listForm` answers on the second row in `listColumn`; `noData` is the message
    // of an empty result.
    template <class Query, class Open, std::size_t N>
    void runNoteSearches(const NoteSearch<Query> (&cases)[N], Open open, const QString& queryForm,
                         const QString& listForm, int listColumn, const core::Message& noData,
                         std::type_identity_t<std::function<void(Query&)>> onOpen = {})
    {
        for (const NoteSearch<Query>& c : cases) {
            SCOPED_TRACE(c.name);
            auto f = open();
            click(f->toolbar1->nextbtn);
            click(f->toolbar1->nextbtn);
            ASSERT_EQ(f->tradeno->text().trimmed(), QStringLiteral("N3"));
            drivers[queryForm] = [&c, onOpen](framework::Stdforms& s) {
                auto& q = dynamic_cast<Query&>(s);
                if (onOpen)
                    onOpen(q);
                c.fill(q);
                click(c.ok ? q.okImage : q.cancelImage);
            };
            QStringList listed;
            drivePicker(listForm, c.list, 1, listColumn,
                        [&listed](framework::Pickerform& p) { listed = firstColumn(p); });
            opened.clear();
            const auto before = msgs->shown().size();
            click(f->toolbar1->seabtn);
            EXPECT_EQ(f->tradeno->text().trimmed(), QString::fromLatin1(c.shows));
            EXPECT_EQ(opened.contains(listForm), c.list != PickAct::None);
            EXPECT_EQ(listed, c.listed);
            EXPECT_EQ(msgs->shown().size() > before && shown().last() == boxText(noData),
                      c.nothingFound);
        }
    }
};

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
