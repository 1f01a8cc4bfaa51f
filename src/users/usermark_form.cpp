/*
 * Maintains the login accounts of the staff: one account in entry boxes, beside a list of
 * accounts. Three views carry the data: `accounts` for the account being shown, `items` for its
 * rights rows and `listRows` for the list. The list and the boxes keep separate positions, so
 * choosing in the list means finding the same number in `accounts` and moving there. The base form
 * runs adding, editing and saving and calls back through the hooks given to declareViews, with
 * hashMade_ remembering between them whether the current entry's password has been hashed. After
 * `accounts` has moved, binder().show() refills the boxes and syncNavigator() sets the navigation
 * buttons.
 */
#include "users/usermark_form.h"

#include "core/accounts.h"
#include "core/blanks.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/fieldbinder.h"
#include "framework/formregistry.h"
#include "framework/fpointer.h"
#include "framework/layouts.h"
#include "framework/lookupfields.h"
#include "framework/showgrid.h"
#include "framework/simplecontrols.h"
#include "framework/stextbox.h"
#include "framework/uniquekey.h"
#include "input/touchbars.h"
#include "input/touchwidgets.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"
#include "platform/db/view.h"
#include "touchkit/touchform.h"
#include "users/account_cells.h"
#include "users/chgfunauth.h"
#include "users/messages.h"
#include "users/usermark_pickers.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

namespace memberpos::users {

using core::blank;

using enum framework::FormState;

namespace {

// Must stay the index of the smark column in the column list the constructor gives the model;
// data() decides by it where to draw a box.
constexpr int kListAdminColumn = 3;

// The account list: number, the staff member's name and phone, and the administrator mark
// as a box.
class AccountListModel : public framework::ViewRowsModel {
public:
    using ViewRowsModel::ViewRowsModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (index.column() == kListAdminColumn && index.row() < rowCount()) {
            if (role == Qt::CheckStateRole)
                return db::asInt(rowAt(index.row()).value("smark")) == 1 ? Qt::Checked
                                                                         : Qt::Unchecked;
            // The empty text keeps the stored number from being drawn beside the box. Other roles,
            // and the other columns, are left to the base class.
            if (role == Qt::DisplayRole)
                return {};
        }
        return ViewRowsModel::data(index, role);
    }
};

// The row of the account `number` among the rows of `view` read in their order, -1 when
// none has it. (A keyed seek would leave a list's positions good for stepping only, and
// the list's grid reads its rows by position.)
int rowOfAccount(db::View& view, const QString& number)
{
    const int field = view.fieldIndex("logno");
    // Both sides lose their trailing blanks only, so a padded stored number matches a picked one,
    // while leading blanks and letter case still count.
    const std::string key = rightTrimmed(number).toStdString();
    for (int i = 0; i < view.rowCount(); ++i)
        if (rightTrimmed(QString::fromStdString(db::asText(view.valueAt(i, field))))
                .toStdString() == key)
            return i;
    return -1;
}

} // namespace

// An account takes its number from the staff picker, so with an empty sales table none could be
// added. The message is shown here, and the caller only has to give up opening the form.
bool usermarkMayOpen(db::Connection& c)
{
    const auto n = c.scalar("SELECT count(*) FROM sales");
    if (n && db::asInt(*n) > 0)
        return true;
    core::msgbox(core::text(msg::usermarkNoStaff));
    return false;
}

// --- the form -------------------------------------------------------------------------------

Usermark::Usermark(QWidget* parent, const QVariantList& args)
    : TouchRecordForm(QStringLiteral("usermark"), parent), staff_(std::make_unique<StaffNames>())
{
    setWindowTitle(core::text(msg::usermarkCaption));
    QFont ff = font();
    ff.setPixelSize(16);
    setFont(ff);
    // A blank account would confirm a blank entry in the staff dialogs; another workstation
    // may have made this staff member's account since the pick.
    declareViews({.master = QStringLiteral("usermark_v"),
                  .key = QStringLiteral("logno"),
                  .lines = {QStringLiteral("useritem_v")},
                  .blankKey = msg::usermarkLognoMissing,
                  .checkSave =
                      [this] {
                          // The typed password has to be in the row as its hash before the row is
                          // stored. This hook never refuses a save itself.
                          protectTypedPassword();
                          return true;
                      },
                  .saved =
                      [this](bool) {
                          hashMade_ = false;
                          // The number is read before showAccount may requery the view, since the
                          // saved row can stand at another position afterwards.
                          showAccount(
                              rightTrimmed(QString::fromStdString(accounts->text("logno"))));
                      },
                  .query = [this] { query(); },
                  .keyTaken = core::text(msg::usermarkTaken),
                  .added =
                      [this] {
                          // A new entry has no hash of its own yet, so even an empty password box
                          // gets hashed at the first save.
                          hashMade_ = false;
                          pickStaff();
                      },
                  .editing =
                      [this] {
                          hashMade_ = false;
                          password->setFocus(Qt::OtherFocusReason);
                          password->end(false);
                      },
                  .left =
                      [this] {
                          hashMade_ = false;
                          reloadList();
                          syncNavigator();
                      }});
    peoffile = QStringLiteral("usermark");
    pxytype = 4;
    pgetkey = QStringLiteral("Form1.password");
    accounts = &db::View::open(session(), "usermark_v", db::Buffering::Row);
    items = &db::View::open(session(), "useritem_v");
    // The list has a view of its own, so searching and paging it does not disturb the position of
    // the account being edited.
    listRows = &db::View::open(session(), "usermark_bv");
    // Replaces the unconnected object from the initializer list, which kept staff_ from being null
    // until here.
    staff_ = std::make_unique<StaffNames>(&session().connection());

    // The two settings choose between three forms. Without the '1' in rights_wizard neither the
    // refusal boxes nor the rights list is offered; with it, '0' in rights_by_function shows the
    // boxes, and any other character, a blank too, shows the picture that opens the rights list.
    const bool wizard = core::markChar(core::marks::rights_wizard) == QLatin1Char('1');
    const bool perFunction = core::markChar(core::marks::rights_by_function) != QLatin1Char('0');
    refusalsShown_ = wizard && !perFunction;
    rightsListShown_ = wizard && perFunction;

    cmd = new framework::Cmdmenu(this);
    // The accounts have no printout.
    framework::refuseToolbarButton(cmd->prnbtn);
    touchkit::takeTouchBars(this, core::text(msg::usermarkBarLabel));

    const auto box = [this](const char* name, int width) {
        auto* b = new framework::Stextbox(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setMaxLength(width);
        return b;
    };
    logno = box("logno", core::kAccountWidth);
    // Set only by the staff picker.
    logno->setKeepReadOnly(true);
    salesname = box("salesname", 50);
    salesname->setKeepReadOnly(true);
    tel = box("tel", 20);
    tel->setKeepReadOnly(true);
    password = box("password", core::kPasswordWidth);
    password->setEchoMode(QLineEdit::Password);
    smark = new framework::Chkbox(QStringLiteral("管理人員"), this);
    smark->setObjectName(QStringLiteral("smark"));

    rightsGroup = new QGroupBox(core::text(msg::usermarkRightsGroup), this);
    rightsGroup->setObjectName(QStringLiteral("rightsgroup"));
    const char* const refusalNames[] = {"ok1", "ok2", "ok3",      "ok4",
                                        "ok5", "ok6", "dateopmk", "dategdmk"};
    const char* const refusalCaptions[] = {"不可新增",
                                           "不可查詢",
                                           "不可修改",
                                           "不可刪除",
                                           "不可列印",
                                           "不可調整",
                                           "不可修改日銷貨統計日期",
                                           "不可修改日商品統計日期"};
    // The arrays of names and captions are read with the index of `refusals`, so all three must
    // keep the same order and length. A name serves twice, as the object name and as the field the
    // box is bound to further down.
    for (std::size_t i = 0; i < refusals.size(); ++i) {
        refusals[i] = new framework::Chkbox(QString::fromUtf8(refusalCaptions[i]), rightsGroup);
        refusals[i]->setObjectName(QString::fromLatin1(refusalNames[i]));
    }
    // Hiding the group changes nothing in the binding: the boxes are bound to their fields whether
    // they can be seen or not.
    rightsGroup->setVisible(refusalsShown_);

    list = new QTableView(this);
    list->setObjectName(QStringLiteral("grid1"));
    // Name and phone are no fields of the list's view. Their columns have an empty field name and
    // a function that asks staff_ by the account number, which is also the staff number. The
    // functions run whenever the grid wants a text, so staff_ has to be in place before the model
    // is loaded.
    listModel_ = new AccountListModel(
        *listRows,
        {framework::PickColumn{QStringLiteral("logno"), QStringLiteral("員工帳號"), 120},
         framework::PickColumn{
             QString(),
             QStringLiteral("員工姓名"),
             150,
             false,
             false,
             {},
             [this](const framework::PickRow& r) { return staff_->name(r.text("logno")); }},
         framework::PickColumn{
             QString(),
             QStringLiteral("員工電話"),
             150,
             false,
             false,
             {},
             [this](const framework::PickRow& r) { return staff_->tel(r.text("logno")); }},
         framework::PickColumn{QStringLiteral("smark"), QStringLiteral("管理人員"), 90}},
        this);
    list->setModel(listModel_);
    auto* checks = new CentredCheckDelegate(list);
    checks->greyWhenLocked = false;
    list->setItemDelegate(checks);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setStyleSheet(QStringLiteral(
        "QTableView::item:selected { background: rgb(128,255,255); color: black; }"));
    list->verticalHeader()->hide();
    list->verticalHeader()->setDefaultSectionSize(36);
    list->setColumnWidth(0, 120);
    list->setColumnWidth(1, 150);
    list->setColumnWidth(2, 150);
    list->horizontalHeader()->setStretchLastSection(true);
    connect(list, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { listTapped(index.row()); });
    pageUpButton = new QPushButton(QStringLiteral("上頁(&B)"), this);
    pageUpButton->setObjectName(QStringLiteral("pageupbtn"));
    pageDownButton = new QPushButton(QStringLiteral("下頁(&N)"), this);
    pageDownButton->setObjectName(QStringLiteral("pagedownbtn"));
    for (QPushButton* b : {pageUpButton, pageDownButton}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(pageUpButton, &QPushButton::clicked, this, [this] { pageList(false); });
    connect(pageDownButton, &QPushButton::clicked, this, [this] { pageList(true); });

    makePictures();

    // The password, name and phone boxes are left unbound on purpose of their content: the
    // password may reach the row only as a hash, through protectTypedPassword, and the other two
    // are filled by showStaff each time the binder has shown a row.
    auto& b = binder();
    b.bind(logno, QStringLiteral("logno"));
    b.bind(smark, QStringLiteral("smark"));
    for (std::size_t i = 0; i < refusals.size(); ++i)
        b.bind(refusals[i], QString::fromLatin1(refusalNames[i]));
    connect(&b, &framework::FieldBinder::shown, this, &Usermark::showStaff);
    connect(this, &Stdforms::condflagChanged, this, &Usermark::followState);

    const framework::TouchLayout layout = framework::currentLayout();
    resize(layout.size());
    placeControls(layout.width, layout.height);
    // The rows have to be read before b.show() puts the current one into the boxes and before
    // start() takes over.
    accounts->requery();
    listRows->requery();
    listModel_->reload();
    b.show();
    start(args);
    pUserright = touchkit::touchFormRights(args, kUsermarkFunction);
    applyRights();
    syncNavigator();
    reloadList();
    // The connection above calls this only when the state changes, so the paging buttons get their
    // first setting here.
    followState();
    toolbar1->sync();
    funbar->sync();
}

// A unique_ptr can delete its object only where the type is complete, as StaffNames is in this
// file.
Usermark::~Usermark() = default;

void Usermark::makePictures()
{
    auto* pages = new touchkit::OwnPictures(this);
    pages->setObjectName(QStringLiteral("pagebar"));
    // The same condition that pageList tests, so the paging pictures and the method agree on when
    // paging is possible.
    const auto browsing = [this] { return pcondflag() == kBrowsing; };
    pageUpImage = pages->add(
        "pageupimage", core::text(msg::listPageUp), [this] { pageList(false); }, browsing);
    pageDownImage = pages->add(
        "pagedownimage", core::text(msg::listPageDown), [this] { pageList(true); }, browsing);
    pageBar = pages;

    auto* rights = new touchkit::OwnPictures(this);
    rights->setObjectName(QStringLiteral("rightsbar"));
    // Offered in every state: openRightsList itself looks at the state and creates rights rows
    // only while the form can be edited.
    rightsListImage = rights->add(
        "funauthbtn", core::text(msg::usermarkRightsList), [this] { openRightsList(); },
        [] { return true; });
    rightsBar = rights;
    rightsBar->setVisible(rightsListShown_);

    staffSearch =
        new input::PictureButton(QStringLiteral("staffsearch"), QStringLiteral("seekbtn.jpg"),
                                 core::text(msg::usermarkStaffSearch), this);
    staffSearch->setToolTip(core::text(msg::usermarkStaffSearch));
    connect(staffSearch, &QToolButton::clicked, this, &Usermark::pickStaff);
}

void Usermark::placeControls(int width, int height)
{
    using C = touchkit::TouchColumns;
    constexpr int step = 50;
    // Comes first because the positions below are worked out from the bars it places, among them
    // the geometry of funbar.
    const touchkit::TouchFrame frame = touchkit::placeFormBars(this, width, height);
    const QSize pages = pageBar->sizeHint();
    pageBar->setGeometry(C::kMargin + toolbar1->sizeHint().width() + 16, 8, pages.width(),
                         pages.height());
    // The picture goes 8 pixels to the left of funbar, and funLabel is narrowed by the picture's
    // width so that it ends 8 pixels plus a margin before it.
    if (rightsListShown_) {
        const QSize r = rightsBar->sizeHint();
        const QRect fun = funbar->geometry();
        rightsBar->setGeometry(fun.x() - 8 - r.width(), fun.y(), r.width(), r.height());
        funLabel->setGeometry(C::kMargin, fun.y(), fun.x() - 16 - r.width() - 2 * C::kMargin,
                              fun.height());
    }

    // The left column takes half of what three margins leave, but no more than 460 pixels; on a
    // wide screen the rest goes to the list.
    const int leftW = std::min(460, (width - 3 * C::kMargin) / 2);
    const int top = frame.top + 12;
    const int boxX = C::kMargin + C::kLabel + 6;
    const int boxW = leftW - C::kLabel - 6;
    const auto caption = [&](const char* name, const QString& text, int row) {
        // Looked up by name before being created, so placing the controls again for another size
        // moves the labels instead of stacking new ones.
        auto* l = findChild<QLabel*>(QString::fromLatin1(name));
        if (!l) {
            l = new QLabel(text, this);
            l->setObjectName(QString::fromLatin1(name));
        }
        l->setGeometry(C::kMargin, top + row * step, C::kLabel, C::kRowHeight);
    };
    caption("lbllogno", QStringLiteral("員工帳號"), 0);
    logno->setGeometry(boxX, top, 160, C::kRowHeight);
    staffSearch->setGeometry(boxX + 160 + 6, top, C::kImage, C::kRowHeight);
    caption("lblsalesname", QStringLiteral("員工名稱"), 1);
    salesname->setGeometry(boxX, top + step, boxW, C::kRowHeight);
    caption("lbltel", QStringLiteral("員工電話"), 2);
    tel->setGeometry(boxX, top + 2 * step, std::min(boxW, 260), C::kRowHeight);
    caption("lblpassword", QStringLiteral("員工密碼"), 3);
    password->setGeometry(boxX, top + 3 * step, std::min(boxW, 260), C::kRowHeight);
    // A box answers a tap on its box and caption only: no wider than they are.
    smark->setGeometry(boxX, top + 4 * step, std::min(boxW, smark->sizeHint().width()),
                       C::kRowHeight);

    const int groupY = top + 5 * step;
    constexpr int checkH = 36;
    rightsGroup->setGeometry(C::kMargin, groupY, leftW, 30 + 5 * checkH + 8);
    const int colW = (leftW - 24) / 2;
    const auto fit = [](QWidget* w, int most) { return std::min(most, w->sizeHint().width()); };
    // The first six boxes fill two columns row by row: index 3 lands in the second column of the
    // second row, at x = 12 + colW and y = 28 + 36 = 64. The last two have long captions and take
    // a whole row each, which makes the five rows the group's height allows for.
    for (std::size_t i = 0; i < 6; ++i)
        refusals[i]->setGeometry(12 + int(i % 2) * colW, 28 + int(i / 2) * checkH,
                                 fit(refusals[i], colW), checkH);
    refusals[6]->setGeometry(12, 28 + 3 * checkH, fit(refusals[6], leftW - 24), checkH);
    refusals[7]->setGeometry(12, 28 + 4 * checkH, fit(refusals[7], leftW - 24), checkH);

    const int listX = 2 * C::kMargin + leftW;
    const int listW = width - listX - C::kMargin;
    const int buttonsY = frame.bottom - 10 - C::kRowHeight;
    list->setGeometry(listX, top, listW, buttonsY - 8 - top);
    pageUpButton->setGeometry(listX, buttonsY, 110, C::kRowHeight);
    pageDownButton->setGeometry(listX + 118, buttonsY, 110, C::kRowHeight);
}

void Usermark::followState()
{
    // Never a stored password, and nothing typed outlives the state it was typed in.
    password->clear();
    const bool browsing = pcondflag() == kBrowsing;
    pageUpButton->setEnabled(browsing);
    pageDownButton->setEnabled(browsing);
    pageBar->sync();
}

void Usermark::showStaff()
{
    // Without a current account the look-up runs with an empty number, so the boxes do not go on
    // showing the previous person.
    const QString number =
        accounts->hasRow() ? QString::fromStdString(accounts->text("logno")) : QString();
    staff_->clear();
    salesname->setText(staff_->name(number));
    tel->setText(staff_->tel(number));
}

void Usermark::syncNavigator()
{
    if (!accounts->hasRow())
        return;
    // Passes 1 on the first row, 2 on the last and 3 in between. The first row is tested first, so
    // a single account gives 1. With no account at all the buttons stay as they were.
    nav->onoffbtn(accounts->position() <= 0 ? 1 : accounts->isLast() ? 2 : 3);
    toolbar1->sync();
}

void Usermark::reloadList()
{
    listRows->requery();
    staff_->clear();
    listModel_->reload();
    if (!accounts->hasRow())
        return;
    // The search runs over the view, while the model may so far know fewer rows than it. The loop
    // below therefore fetches until row `at` exists in the model; before that there is no index to
    // select or scroll to.
    const int at =
        rowOfAccount(*listRows, QString::fromStdString(db::asText(accounts->value("logno"))));
    if (at < 0)
        return;
    // The model holds the rows the view has read so far.
    while (listModel_->rowCount() <= at && listModel_->canFetchMore({}))
        listModel_->fetchMore({});
    const QModelIndex index = listModel_->index(at, 0);
    list->setCurrentIndex(index);
    list->scrollTo(index);
}

void Usermark::showAccount(const QString& number)
{
    // Rows are read anew only while browsing. In any other state the search uses the rows the view
    // already has.
    if (pcondflag() == kBrowsing)
        accounts->requery();
    const int at = rowOfAccount(*accounts, number);
    // A number that is not among the rows, for instance an account deleted in the meantime, leads
    // to the first account.
    if (at < 0 || !accounts->moveTo(at))
        accounts->first();
    binder().show();
    reloadList();
    syncNavigator();
}

void Usermark::listTapped(int row)
{
    // The list chooses only while browsing: adding or editing, the account stays.
    if (pcondflag() != kBrowsing || row < 0)
        return;
    // The tapped row is translated through its account number, not used as a position, because the
    // list and `accounts` are separate views whose rows need not line up. If the number is not in
    // `accounts`, the account shown stays.
    const QString number = listModel_->keyText(row);
    const int at = rowOfAccount(*accounts, number);
    if (at >= 0 && accounts->moveTo(at)) {
        binder().show();
        syncNavigator();
    }
}

void Usermark::pageList(bool down)
{
    if (pcondflag() != kBrowsing)
        return;
    // Moves the scroll bar only: the selected row and the account in the boxes stay, even when the
    // selection scrolls out of sight.
    list->verticalScrollBar()->triggerAction(down ? QAbstractSlider::SliderPageStepAdd
                                                  : QAbstractSlider::SliderPageStepSub);
}

void Usermark::pickStaff()
{
    // The search picture leads here in any state. An existing account keeps its number, so outside
    // adding this just refreshes the name and phone.
    if (pcondflag() != kAdding) {
        showStaff();
        return;
    }
    const std::optional<QString> answer =
        framework::openForm(QStringLiteral("seeksales"), {QString()}, this);
    // A cancelled picker, a blank answer and kNoShow all leave the number as it was.
    if (answer && !blank(*answer) && answer->trimmed() != framework::kNoShow) {
        const QString number = rightTrimmed(*answer);
        // The list as last loaded; the save looks again under the table's lock.
        if (rowOfAccount(*listRows, number) >= 0) {
            core::msgbox(core::text(msg::usermarkTaken));
        } else {
            // show() fills the boxes from the row, so what has been entered must go into the row
            // first; a tick just set in the administrator box would otherwise be lost.
            binder().write();
            accounts->setValue("logno", db::Value{number.toStdString()}, db::Fit::Cut);
            binder().show();
        }
    }
    password->setFocus(Qt::OtherFocusReason);
}

void Usermark::protectTypedPassword()
{
    const QString typed = password->text();
    // Adding, even an empty box is the password; editing, an empty box keeps the stored
    // one, as does an empty box after a failed save had hashed the typed text.
    if (!typed.isEmpty() || (pcondflag() == kAdding && !hashMade_)) {
        accounts->setValue("logid", db::Value{core::protectPassword(typed).toStdString()});
        // Matters when a save fails while adding. The first run hashes the typed text and empties
        // the box below; the second run then finds an empty box and, without this mark, would
        // replace the good hash with that of an empty text.
        hashMade_ = true;
    }
    password->clear();
    // The rights rows carry the account's hash too and are brought in line with it on each save,
    // even when no new password was typed.
    const db::Value logid = accounts->value("logid");
    const int field = items->fieldIndex("logid");
    // setValue works on the current row, so the loop has to move through the rows that differ. The
    // old position is remembered to be put back; it is negative when there was no current row, and
    // then nothing is restored.
    const int at = items->position();
    for (int i = 0; i < items->rowCount(); ++i)
        if (db::asText(items->valueAt(i, field)) != db::asText(logid) && items->moveTo(i))
            items->setValue(field, logid);
    if (at >= 0)
        items->moveTo(at);
}

void Usermark::openRightsList()
{
    // Rights rows are created only for an account that has none, and only while it is being added
    // or edited. Every function in kFunctionTable gets a row with ok0 to ok6 set to 1, so a new
    // set starts with all grants given and chgfunauth is where they are changed.
    if (isEditable() && items->empty()) {
        // Brings the boxes' values into the row before the account number is read from it for the
        // new rows.
        binder().write();
        const db::Value number = accounts->value("logno");
        for (const core::FunctionEntry& fn : core::kFunctionTable) {
            items->append();
            items->setValue("logno", number, db::Fit::Cut);
            items->setValue("funno", db::Value{core::functionCode(fn.number).toStdString()});
            items->setValue("funname", db::Value{std::string(fn.name)}, db::Fit::Cut);
            for (const char* grant : {"ok0", "ok1", "ok2", "ok3", "ok4", "ok5", "ok6"})
                items->setValue(grant, db::Value{std::int64_t{1}});
        }
        // Appending leaves the view on the last row made, so it is taken back to the first before
        // the rights list opens.
        items->first();
    }
    framework::openForm(
        QStringLiteral("chgfunauth"),
        {QString::fromStdString(accounts->hasRow() ? accounts->text("logno") : std::string()),
         pcondflag()},
        this);
}

void Usermark::query()
{
    const std::optional<QString> found =
        framework::openForm(QStringLiteral("usermarksfmt"), {}, this);
    // A cancelled or blank search leaves the current account in place.
    if (!found || blank(*found))
        return;
    showAccount(*found);
}

void registerUsermarkForm()
{
    framework::registerForm(QStringLiteral("usermark"),
                            [](QWidget* parent, const QVariantList& args) -> framework::Stdforms* {
                                // Tested inside the factory, so the staff table is looked at each
                                // time the form is opened and not once at registration. A null
                                // result means that no form was built.
                                if (!usermarkMayOpen(db::defaultConnection()))
                                    return nullptr;
                                return new Usermark(parent, args);
                            });
    // openRightsList opens chgfunauth by its name, so it is registered together with the form that
    // needs it.
    registerChgfunauth();
    registerUsermarkPickers();
}

} // namespace memberpos::users
