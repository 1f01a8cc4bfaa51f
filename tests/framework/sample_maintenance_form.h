#pragma once
// Two maintenance screens put together only from the library's controls, the way the
// system's own screens are:
//   MemberForm   the members (`ctm`) as a buffered table: its own main key, name, phone,
//                the staff member who serves the member (a look-up with its picker and
//                the staff name beside it) and a remark with phrases; record toolbar and
//                navigator over the table.
//   GroupForm    phrase groups (`phmst_v`) with their phrases (`phrase_v`) in the detail
//                grid: header and lines saved as one document.
// Controls sit where the screen places them for the touch layout (no layout manager), so
// that an adjust program may move them and they stay where it put them.
#include "toolbar_fixture.h"

#include "core/messages.h"
#include "framework/fieldbinder.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/layouts.h"
#include "framework/lookupfields.h"
#include "framework/remarkbox.h"
#include "framework/showgrid.h"
#include "framework/stextbox.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <string>

namespace memberpos::test {

// The member screen's messages and captions, as a subsystem keeps them in its messages.h.
namespace samplemsg {
inline constexpr core::Message memberNoBlank{"S會員代號不可空白",
                                             "SThe member number may not be blank"};
inline constexpr core::Message membersTitle{"會員資料維護", "Members"};
inline constexpr core::Message memberNo{"會員代號", "Member no"};
inline constexpr core::Message memberName{"會員姓名", "Name"};
inline constexpr core::Message phone{"電話", "Phone"};
inline constexpr core::Message staffNo{"業務代號", "Staff no"};
inline constexpr core::Message remark{"備註", "Remark"};
} // namespace samplemsg

// The pickers the start-up registers for these screens.
inline void registerMemberPickers()
{
    // The name `seekctm` is the one MemberForm hands to setLookup() for its key field, so the two
    // have to change together. The view `ctm_sv` and the listed fields must exist in the connected
    // store.
    framework::registerPickerForm(QStringLiteral("seekctm"), QStringLiteral("ctm_sv"),
                                  {{QStringLiteral("ctmno"), QStringLiteral("會員代號"), 120},
                                   {QStringLiteral("ctmname"), QStringLiteral("會員姓名"), 0}},
                                  QStringLiteral("會員查詢"));
    // Paired in the same way with the staff field of MemberForm, which asks for `seeksales`.
    framework::registerPickerForm(QStringLiteral("seeksales"), QStringLiteral("sales_sv"),
                                  {{QStringLiteral("salesno"), QStringLiteral("業務代號"), 120},
                                   {QStringLiteral("salesname"), QStringLiteral("業務姓名"), 0}},
                                  QStringLiteral("業務查詢"));
}

// Registration goes by name and not by form object, so each name added in registerMemberPickers()
// needs its line here.
inline void unregisterMemberPickers()
{
    framework::unregisterForm(QStringLiteral("seekctm"));
    framework::unregisterForm(QStringLiteral("seeksales"));
}

// True for an empty string as well as for one of spaces only, since the search returns npos in
// both cases. Only the space character counts: "  " is blank, while " A1" finds 'A' at position 1
// and is not, and neither is a lone tab.
inline bool isBlank(const std::string& s)
{
    return s.find_first_not_of(' ') == std::string::npos;
}

// The member screen's own save: a member needs a code.
class MemberCmdmenu : public framework::Cmdmenu {
public:
    using Cmdmenu::Cmdmenu;
    void saveClick() override
    {
        if (!framework::checkFocusedLookup())
            return;
        db::View* members = masterView();
        if (members && members->hasRow() && isBlank(members->text("ctmno"))) {
            core::msgbox(core::text(samplemsg::memberNoBlank));
            focusKeyInput();
            return;
        }
        Cmdmenu::saveClick();
    }
};

class MemberForm : public framework::Stdforms {
public:
    MemberCmdmenu* cmd;
    framework::Fpointer* nav;
    framework::Fgetkey* key;   // ctmno, the form's own main key
    framework::Getkey* name;   // ctmname
    QLabel* telLabel;          //
    framework::Stextbox* tel;  // tel1
    framework::Fgetkey* sales; // salesno, a staff member
    QLabel* salesName;         // the name of that staff member
    QLabel* remLabel;          //
    framework::Textget* rem;   // rem
    db::View* members = nullptr;

    explicit MemberForm(db::Connection& c, const QVariantList& args = {})
        : Stdforms(QStringLiteral("ctm"))
    {
        setWindowTitle(core::text(samplemsg::membersTitle));
        useConnection(c);
        declareViews(QStringLiteral("ctm"), QStringLiteral("ctmno"));
        // In member-code order and written back by it: two members may share a name.
        members = &framework::openTableBuffer(session(), "ctm", db::Buffering::Table, "ctmn");

        cmd = new MemberCmdmenu(this);
        nav = new framework::Fpointer(this);

        key = new framework::Fgetkey(this);
        key->setObjectName(QStringLiteral("fgetkey1"));
        key->setCaption(core::text(samplemsg::memberNo));
        key->setPshowform(QStringLiteral("seekctm"));
        key->setPmainkey(true);
        key->text1()->setMaxLength(10);

        name = new framework::Getkey(this);
        name->setObjectName(QStringLiteral("getkey1"));
        name->setCaption(core::text(samplemsg::memberName));
        name->text1()->setMaxLength(25);
        // As tall as the look-up fields around it.
        name->text1()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

        telLabel = new QLabel(core::text(samplemsg::phone), this);
        telLabel->setObjectName(QStringLiteral("lbltel"));
        tel = new framework::Stextbox(this);
        tel->setObjectName(QStringLiteral("stextbox1"));
        tel->setMaxLength(20);

        sales = new framework::Fgetkey(this);
        sales->setObjectName(QStringLiteral("fgetkey2"));
        sales->setCaption(core::text(samplemsg::staffNo));
        sales->setLookup(QStringLiteral("sales"), QStringLiteral("salesno"),
                         QStringLiteral("salesn"), QStringLiteral("seeksales"));
        sales->text1()->setMaxLength(10);
        salesName = new QLabel(this);
        salesName->setObjectName(QStringLiteral("lblsalesname"));

        remLabel = new QLabel(core::text(samplemsg::remark), this);
        remLabel->setObjectName(QStringLiteral("lblrem"));
        remLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        rem = new framework::Textget(this);
        rem->setObjectName(QStringLiteral("textget1"));
        rem->setPenablephrase(true);

        for (QLabel* l : {key->label1(), name->label1(), telLabel, sales->label1(), remLabel})
            l->setFixedWidth(kLabelWidth);

        binder().bind(key, QStringLiteral("ctmno"));
        binder().bind(name, QStringLiteral("ctmname"));
        binder().bind(tel, QStringLiteral("tel1"));
        binder().bind(sales, QStringLiteral("salesno"));
        binder().bind(rem, QStringLiteral("rem"));
        // The staff name follows the code as it is typed, picked or shown.
        connect(sales->text1(), &QLineEdit::textChanged, this, [this] { showSalesName(); });

        const framework::TouchLayout layout = framework::currentLayout();
        resize(layout.size());
        placeControls(layout.width, layout.height);
        binder().show();
        start(args);
    }

    // Where the controls sit on a screen of that size.
    void placeControls(int width, int height)
    {
        const QSize bar = cmd->sizeHint();
        cmd->setGeometry(kMargin, kMargin, bar.width(), bar.height());
        const QSize moves = nav->sizeHint();
        nav->setGeometry(width - kMargin - moves.width(), kMargin, moves.width(), moves.height());

        // boxX is 16 + 96 + 6 = 118. With a toolbar 60 high the first row is at y = 16 + 60 + 20 =
        // 96, and steps of 44 put the following rows at 140, 184, 228 and 272.
        const int boxX = kMargin + kLabelWidth + 6;
        int y = kMargin + bar.height() + 20;
        key->setGeometry(kMargin, y, kLabelWidth + 6 + 180, kRowHeight);
        y += kRowStep;
        name->setGeometry(kMargin, y, kLabelWidth + 6 + 360, kRowHeight);
        y += kRowStep;
        telLabel->setGeometry(kMargin, y, kLabelWidth, kRowHeight);
        tel->setGeometry(boxX, y, 240, kRowHeight);
        y += kRowStep;
        sales->setGeometry(kMargin, y, kLabelWidth + 6 + 180, kRowHeight);
        // The staff field runs from 16 to 16 + 96 + 6 + 180 = 298, and the name starts at 118 +
        // 180 + 12 = 310, which leaves a gap of 12.
        salesName->setGeometry(boxX + 180 + 12, y, 240, kRowHeight);
        y += kRowStep;
        remLabel->setGeometry(kMargin, y + 6, kLabelWidth, kRowHeight);
        // The remark takes what is left of the screen up to 760 by 260. At a width of 800 it gets
        // 800 - 118 - 16 = 666; at 1024 the 890 left over are cut to 760.
        rem->setGeometry(boxX, y, std::min(width - boxX - kMargin, 760),
                         std::min(height - y - kMargin, 260));
    }

private:
    static constexpr int kMargin = 16;
    static constexpr int kLabelWidth = 96;
    static constexpr int kRowHeight = 34;
    static constexpr int kRowStep = 44;

    // Begins with an empty text and sets the label in every case, so a blank code, a code without
    // a staff record or a database error clears the name instead of leaving that of the previous
    // code.
    void showSalesName()
    {
        QString shown;
        const std::string code = sales->text().trimmed().toStdString();
        if (!code.empty()) {
            try {
                // Runs at each change of the box, so typing "S01" asks for "S", "S0" and "S01".
                // The code is passed as a parameter and never becomes part of the SQL text.
                if (auto v = session().connection().scalar(
                        "SELECT salesname FROM sales WHERE salesno = ?", {code}))
                    shown = QString::fromStdString(db::asText(*v));
            } catch (const db::DbError&) {
            }
        }
        salesName->setText(shown);
    }
};

// The phrase-group screen's own rule: a group needs its title.
class GroupCmdmenu : public framework::Cmdmenu {
public:
    using Cmdmenu::Cmdmenu;
    void saveClick() override
    {
        db::View* head = masterView();
        if (!head || !framework::checkFocusedLookup())
            return;
        if (isBlank(head->text("phmstno"))) {
            core::msgbox(QStringLiteral("S片語類別不可空白"));
            focusKeyInput();
            return;
        }
        Cmdmenu::saveClick();
    }
};

class GroupForm : public framework::Stdforms {
public:
    GroupCmdmenu* cmd;
    framework::Fpointer* nav;
    framework::Fgetkey* key;   // phmstno
    QLabel* dateLabel;         //
    framework::Stextbox* date; // datadate
    framework::Xbrowse* lines; // the phrases of the group
    db::View* head = nullptr;
    db::View* items = nullptr;

    explicit GroupForm(db::Connection& c, const QVariantList& args = {})
        : Stdforms(QStringLiteral("phrase"))
    {
        setWindowTitle(QStringLiteral("片語資料維護"));
        useConnection(c);
        declareViews(QStringLiteral("phmst_v"), QStringLiteral("phmstno"),
                     {QStringLiteral("phrase_v")});
        head = &db::View::open(session(), "phmst_v");
        items = &db::View::open(session(), "phrase_v");
        head->requery();

        cmd = new GroupCmdmenu(this);
        nav = new framework::Fpointer(this);

        key = new framework::Fgetkey(this);
        key->setObjectName(QStringLiteral("fgetkey1"));
        key->setCaption(QStringLiteral("片語類別"));
        key->setPshowform(QString());
        key->setPmainkey(true);
        key->text1()->setMaxLength(20);
        dateLabel = new QLabel(QStringLiteral("建檔日期"), this);
        dateLabel->setObjectName(QStringLiteral("lbldate"));
        date = new framework::Stextbox(this);
        date->setObjectName(QStringLiteral("stextbox1"));
        date->setValueKind(framework::ValueKind::Date);
        for (QLabel* l : {key->label1(), dateLabel})
            l->setFixedWidth(96);

        lines = new framework::Xbrowse(this);
        lines->setObjectName(QStringLiteral("xbrowse1"));
        lines->setView(items);
        lines->setColumns({{QStringLiteral("pkno"), QStringLiteral("序號"), 70},
                           {QStringLiteral("phraseno"), QStringLiteral("片語代號"), 160},
                           {QStringLiteral("phrasename"), QStringLiteral("片語內容"), 460}});

        binder().bind(key, QStringLiteral("phmstno"));
        binder().bind(date, QStringLiteral("datadate"));
        binder().bind(lines);

        const framework::TouchLayout layout = framework::currentLayout();
        resize(layout.size());
        placeControls(layout.width, layout.height);
        binder().show();
        start(args);
    }

    // The key field ends at 16 + 96 + 6 + 260 = 378; 40 further, at 418, the date label begins,
    // and its box follows at 520, which is 418 + 96 + 6. The grid starts 54 below that row and
    // fills the rest, with a margin of 16 on each side and at the bottom.
    void placeControls(int width, int height)
    {
        const QSize bar = cmd->sizeHint();
        cmd->setGeometry(16, 16, bar.width(), bar.height());
        const QSize moves = nav->sizeHint();
        nav->setGeometry(width - 16 - moves.width(), 16, moves.width(), moves.height());
        int y = 16 + bar.height() + 20;
        key->setGeometry(16, y, 96 + 6 + 260, 34);
        dateLabel->setGeometry(16 + 96 + 6 + 260 + 40, y, 96, 34);
        date->setGeometry(16 + 2 * (96 + 6) + 260 + 40, y, 140, 34);
        y += 54;
        lines->setGeometry(16, y, width - 32, height - y - 16);
    }
};

} // namespace memberpos::test
