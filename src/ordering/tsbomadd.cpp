/*
 * Builds the window in which a size and tastes, or the items of a set meal, are chosen, and fills
 * its button grids from the database. The constructor adopts the caller's PickerContext, makes the
 * buttons and pagers hidden, reads the first lists and then lays out the window. For a grid,
 * pickerList makes the query and fillPickerGrid puts the rows on the buttons; both take the picker
 * as an argument. The context is the shared state: its memos decide which buttons show as
 * selected, mirror copies its texts and sums into the boxes, and reject puts back the copy taken
 * at opening.
 */
#include "ordering/tsbomadd.h"

#include "core/globals.h"
#include "core/messages.h"
#include "core/msgbox.h"
#include "framework/formregistry.h"
#include "framework/registered_factory.h"
#include "framework/simplecontrols.h"
#include "framework/stextbox.h"
#include "ordering/gmenubtno.h"
#include "ordering/gmenubtnp.h"
#include "ordering/gmenubtns.h"
#include "ordering/helpers.h"
#include "ordering/host.h"
#include "ordering/messages.h"
#include "ordering/order_values.h"
#include "ordering/pointbtnp.h"
#include "ordering/pointbtns.h"
#include "ordering/ts_tables.h"
#include "platform/db/session.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace memberpos::ordering {

using text::Decimal;

namespace {

// The enum's order is the slot in containers_, pagers_, choices_ and groups_, and in the name
// tables of buildGrid. A new grid value needs a place in all of them.
int index(PickGrid g)
{
    return static_cast<int>(g);
}

// Decides which array holds a grid's buttons: group grids fill groups_, the others fill choices_.
// The array that is not used stays empty, so indexing it would run out of bounds.
bool isGroupGrid(PickGrid g)
{
    return g == PickGrid::TasteGroups || g == PickGrid::MealGroups;
}

// Reads a button count. A missing or non-numeric value gives the fallback, and a number below 2 is
// raised to 2, since the pager takes the last place and one must be left for an entry. "0" gives
// 2, "abc" gives the fallback, "8" gives 8.
int setting(const std::map<QString, QVariant>& settings, const char* key, int fallback)
{
    const auto it = settings.find(QString::fromLatin1(key));
    if (it == settings.end())
        return fallback;
    bool ok = false;
    const int v = it->second.toInt(&ok);
    return ok ? std::max(v, 2) : fallback;
}

QString numberText(const Decimal& d)
{
    return QString::fromStdString(d.toString());
}

// The picker's window: the given place on the desktop, kept on the screen; the whole
// screen on the mobile layout.
constexpr int kPickerWidth = 900;
constexpr int kPickerHeight = 620;

} // namespace

// The steps depend on each other: the context and keys come first, then the settings that size the
// grids, then the source and look that firstFill reads with, then the widgets, and the layout
// last.
Tsbomadd::Tsbomadd(Kind kind, bool mobile, QWidget* parent, const QVariantList& args)
    : Stdforms(kind == Kind::SizeTaste
                   ? (mobile ? QStringLiteral("mtsbomadd1") : QStringLiteral("tsbomadd1"))
                   : (mobile ? QStringLiteral("mtsbomadd2") : QStringLiteral("tsbomadd2")),
               parent),
      kind_(kind), mobile_(mobile)
{
    setWindowTitle(core::text(kind == Kind::SizeTaste ? msg::sizeTasteTitle : msg::setMealTitle));
    // The context is borrowed, not owned, so the caller must keep it alive while the picker is
    // open. With no argument or a null pointer, ctx_ stays on own_ and the picker still works on
    // its own.
    if (!args.isEmpty() && args.front().canConvert<PickerContext*>())
        if (auto* given = args.front().value<PickerContext*>())
            ctx_ = given;
    // Copied before a button can change anything, because reject restores from it.
    opened_ = *ctx_;
    const int top = args.value(1).toInt();
    const int left = args.value(2).toInt();
    ptskno = args.value(3).toLongLong();
    ptsgno = args.value(4).toLongLong();
    ptsmenuno = args.value(5).toString();
    // The size is checked here so that a short argument list keeps the default "0". The earlier
    // arguments need no check: value() past the end gives an invalid QVariant, which reads as 0 or
    // an empty string.
    if (args.size() > 7)
        podatatype = args.value(7).toString();

    const auto settings = readOrderingSettings(core::workDir());
    pmtotbtns = setting(settings, "pmtotbtns", pmtotbtns);
    pmtotbtno = setting(settings, "pmtotbtno", pmtotbtno);
    pmtotbtnoi = setting(settings, "pmtotbtnoi", pmtotbtnoi);
    pmtotbtnp = setting(settings, "pmtotbtnp", pmtotbtnp);
    pmtotbtnpi = setting(settings, "pmtotbtnpi", pmtotbtnpi);
    // Only the first character is kept, as fillPickerGrid compares the style with the single
    // character "1".
    if (const auto it = settings.find(QStringLiteral("detail_button_table_style"));
        it != settings.end())
        detailStyle = it->second.toString().left(1);
    // The ordering screen that opened the picker decides the path and the look; opened on
    // its own, the picker reads them from the settings as that screen does.
    takeHostSource(parent, settings, session().connection());

    auto caption = [this](const text::Message& m) {
        auto* l = new QLabel(core::text(m), this);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        captions_.push_back(l);
        return l;
    };
    // Adds a label to captions_ and returns the read-only box beside it. The box takes no focus,
    // since its text comes only from mirror.
    auto box = [this](const char* name, const text::Message& m) {
        auto* l = new QLabel(core::text(m), this);
        l->setMinimumWidth(l->sizeHint().width()); // the caption is never cut
        captions_.push_back(l);
        auto* b = new framework::Stextbox(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setReadOnly(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(32);
        return b;
    };
    // placeLayout walks captions_ by position, so the order of these calls matters: the grid
    // captions first, then a name label and a price label for each line. That is why stextbox3 is
    // made before stextbox2.
    if (kind_ == Kind::SizeTaste) {
        caption(msg::labelSizes);
        buildGrid(PickGrid::Sizes, pmtotbtns);
        caption(msg::labelTasteGroups);
        buildGrid(PickGrid::TasteGroups, pmtotbtno);
        caption(msg::labelTastes);
        buildGrid(PickGrid::TasteDetails, pmtotbtnoi);
        stextbox1 = box("stextbox1", msg::labelSizes);
        stextbox3 = box("stextbox3", msg::labelSizePrice);
        stextbox2 = box("stextbox2", msg::labelTasteText);
        stextbox4 = box("stextbox4", msg::labelTastePrice);
    } else {
        caption(msg::labelMealGroups);
        buildGrid(PickGrid::MealGroups, pmtotbtnp);
        caption(msg::labelMealItems);
        buildGrid(PickGrid::MealItems, pmtotbtnpi);
        stextbox1 = box("stextbox1", msg::labelMealText);
        stextbox3 = box("stextbox3", msg::labelMealPrice);
    }
    okButton = new QPushButton(core::text(msg::pickerOk), this);
    okButton->setObjectName(QStringLiteral("okbtn"));
    cancelButton = new QPushButton(core::text(msg::pickerCancel), this);
    cancelButton->setObjectName(QStringLiteral("cancelbtn"));
    for (QPushButton* b : {okButton, cancelButton}) {
        b->setMinimumSize(100, 48);
        b->setFocusPolicy(Qt::NoFocus);
    }
    // Only the size and taste picker reports through lRet. The choice itself needs no copying
    // here, because the buttons have already changed the context.
    connect(okButton, &QPushButton::clicked, this, [this] {
        if (kind_ == Kind::SizeTaste)
            ctx_->lRet = true;
        accept();
    });
    connect(cancelButton, &QPushButton::clicked, this, [this] { reject(); });

    if (mobile_) {
        // The mobile layout: the whole screen, no frame of the window system over it.
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        // Without a primary screen a size of 1366 by 768 is assumed, so the layout still has real
        // dimensions to divide.
        const QRect screen = QGuiApplication::primaryScreen()
                                 ? QGuiApplication::primaryScreen()->geometry()
                                 : QRect(0, 0, 1366, 768);
        setGeometry(0, 0, screen.width(), screen.height());
    } else {
        setGeometry(pickerPlace(top, left, kPickerWidth, kPickerHeight));
    }
    // Runs once all the widgets exist. A failed read only shows a message and leaves grids empty;
    // the boxes and the layout are still set.
    firstFill();
    mirror();
    placeLayout();
}

Tsbomadd::~Tsbomadd() = default;

// Restores just the fields of this picker's own kind, so the other kind's memo and price in the
// same context are left alone. It must come before the base call, which closes the dialog and
// hands control back to the caller.
void Tsbomadd::reject()
{
    // Leaving without 確定 keeps the choice the item came with.
    if (kind_ == Kind::SizeTaste) {
        ctx_->lcSmemo = opened_.lcSmemo;
        ctx_->lcSmemon = opened_.lcSmemon;
        ctx_->lnSizeprice = opened_.lnSizeprice;
        ctx_->lcOmemo = opened_.lcOmemo;
        ctx_->lcOmemon = opened_.lcOmemon;
        ctx_->lnOaddprice = opened_.lnOaddprice;
        ctx_->lRet = false;
    } else {
        ctx_->lcPmemo = opened_.lcPmemo;
        ctx_->lcPmemon = opened_.lcPmemon;
        ctx_->lnPaddprice = opened_.lnPaddprice;
    }
    Stdforms::reject();
}

// Returns a reference to the public property itself, so a write through it changes the property.
// The buttons are made once from these counts, and placeLayout indexes them up to the count, so
// raising one after construction would read past the vector.
int& Tsbomadd::total(PickGrid g)
{
    switch (g) {
    case PickGrid::Sizes:
        return pmtotbtns;
    case PickGrid::TasteGroups:
        return pmtotbtno;
    case PickGrid::TasteDetails:
        return pmtotbtnoi;
    case PickGrid::MealGroups:
        return pmtotbtnp;
    case PickGrid::MealItems:
    default:
        return pmtotbtnpi;
    }
}

// Sizes has no pager and shares the counter of the set-meal items. The two never meet, since one
// picker does not hold both grids.
int& Tsbomadd::pages(PickGrid g)
{
    switch (g) {
    case PickGrid::TasteGroups:
        return ptsmpageo;
    case PickGrid::TasteDetails:
        return ptsmpageoi;
    case PickGrid::MealGroups:
        return ptsmpagep;
    case PickGrid::MealItems:
    case PickGrid::Sizes:
    default:
        return ptsmpagepi;
    }
}

int& Tsbomadd::current(PickGrid g)
{
    switch (g) {
    case PickGrid::TasteGroups:
        return ptsmpageon;
    case PickGrid::TasteDetails:
        return ptsmpageoin;
    case PickGrid::MealGroups:
        return ptsmpagepn;
    case PickGrid::MealItems:
    case PickGrid::Sizes:
    default:
        return ptsmpagepin;
    }
}

QFrame* Tsbomadd::container(PickGrid g) const
{
    return containers_[index(g)];
}

// Null for Sizes and for the grids of the other picker kind, so callers test it before use.
Pointbtns* Tsbomadd::pager(PickGrid g) const
{
    return pagers_[index(g)];
}

const std::vector<Gmenubtns*>& Tsbomadd::choices(PickGrid g) const
{
    return choices_[index(g)];
}

const std::vector<Gmenubtno*>& Tsbomadd::groups(PickGrid g) const
{
    return groups_[index(g)];
}

// Makes every place of a grid once and hides it; later fills only change and show these same
// buttons. Object names count from 1 while the vectors count from 0, so gbtno1 is groups_[1][0].
void Tsbomadd::buildGrid(PickGrid g, int places)
{
    static const char* const names[] = {"menuctn", "menuctno", "menuctnoi", "menuctnp",
                                        "menuctnpi"};
    static const char* const stems[] = {"gbtns", "gbtno", "gbtnoi", "gbtnp", "gbtnpi"};
    auto* c = new QFrame(this);
    c->setObjectName(QString::fromLatin1(names[index(g)]));
    containers_[index(g)] = c;
    for (int i = 1; i <= places; ++i) {
        Pickbtn* b = nullptr;
        if (g == PickGrid::TasteGroups)
            groups_[index(g)].push_back(new Gmenubtno(*this, c));
        else if (g == PickGrid::MealGroups)
            groups_[index(g)].push_back(new Gmenubtnp(*this, c));
        else
            choices_[index(g)].push_back(new Gmenubtns(*this, c));
        b = isGroupGrid(g) ? static_cast<Pickbtn*>(groups_[index(g)].back())
                           : static_cast<Pickbtn*>(choices_[index(g)].back());
        b->setObjectName(QStringLiteral("%1%2").arg(QString::fromLatin1(stems[index(g)])).arg(i));
        b->hide();
    }
    // The sizes are read in one go up to the number of places, so they get no pager. The others
    // get one even when a single page is enough, and fillPickerGrid decides whether it shows.
    if (g != PickGrid::Sizes) {
        Pointbtns* p = kind_ == Kind::SizeTaste ? new Pointbtns(*this, c) : new Pointbtnp(*this, c);
        p->ppmode = isGroupGrid(g) ? 2 : 3;
        p->hide();
        pagers_[index(g)] = p;
    }
}

void Tsbomadd::resizeEvent(QResizeEvent* event)
{
    Stdforms::resizeEvent(event);
    placeLayout();
}

// Shares the height left over by captions, boxes and buttons evenly among all button rows. At 900
// by 620 with 6, 6 and 12 places there are 4 rows and 250 fixed pixels, so each row gets (620 -
// 250) / 4 = 92. The result is held between 44 and 110.
void Tsbomadd::placeLayout()
{
    const int margin = 10, gap = 6, labelHeight = 24, buttonRow = 56;
    const int w = width() - 2 * margin;
    // Rounds up, so a part-filled row counts: 7 places in 6 columns take 2 rows. The column count
    // is at most 6 and equals the places below that, which lets a small grid use the full width.
    auto rowsOf = [](int places, int columns) { return (places + columns - 1) / columns; };
    auto columnsOf = [](int places) { return std::min(places, 6); };
    std::vector<PickGrid> grids =
        kind_ == Kind::SizeTaste
            ? std::vector<PickGrid>{PickGrid::Sizes, PickGrid::TasteGroups, PickGrid::TasteDetails}
            : std::vector<PickGrid>{PickGrid::MealGroups, PickGrid::MealItems};
    const int boxRows = kind_ == Kind::SizeTaste ? 2 : 1;
    int buttonRows = 0;
    for (PickGrid g : grids)
        buttonRows += rowsOf(total(g), columnsOf(total(g)));
    const int fixed = margin * 2 + static_cast<int>(grids.size()) * (labelHeight + gap) +
                      boxRows * (36 + gap) + buttonRow;
    const int rowHeight = std::clamp((height() - fixed) / std::max(1, buttonRows), 44, 110);
    int y = margin;
    std::size_t caption = 0;
    for (PickGrid g : grids) {
        captions_[caption++]->setGeometry(margin, y, w, labelHeight);
        y += labelHeight;
        const int columns = columnsOf(total(g));
        const int rows = rowsOf(total(g), columns);
        QFrame* c = container(g);
        c->setGeometry(margin, y, w, rows * rowHeight);
        const int cell = w / columns;
        // Positions are relative to the grid's container, not to the window. With 6 columns and a
        // cell of 146, index 7 is column 1 of row 1, at x = 148. The 2 pixels on each side keep
        // neighbours apart.
        auto place = [&](QWidget* b, int i) {
            b->setGeometry((i % columns) * cell + 2, (i / columns) * rowHeight + 2, cell - 4,
                           rowHeight - 4);
        };
        const int places = total(g);
        for (int i = 0; i < places; ++i) {
            if (isGroupGrid(g))
                place(groups(g)[static_cast<std::size_t>(i)], i);
            else
                place(choices(g)[static_cast<std::size_t>(i)], i);
        }
        // The pager lies over the last button's place and is raised to be the one seen and touched
        // there.
        if (Pointbtns* p = pager(g)) {
            place(p, places - 1);
            p->raise();
        }
        y += rows * rowHeight + gap;
    }
    // The text boxes: a name and a price on each line.
    std::vector<std::pair<framework::Stextbox*, framework::Stextbox*>> lines;
    if (kind_ == Kind::SizeTaste)
        lines = {{stextbox1, stextbox3}, {stextbox2, stextbox4}};
    else
        lines = {{stextbox1, stextbox3}};
    const int labelWidth = 84, priceWidth = 120;
    // The caption index runs on from the grids above. In a 900 wide window the name box gets 880 -
    // 168 - 120 - 12 = 580, and the price box ends at the right margin.
    for (const auto& [name, price] : lines) {
        QWidget* nameLabel = captions_[caption++];
        QWidget* priceLabel = captions_[caption++];
        nameLabel->setGeometry(margin, y, labelWidth, 36);
        const int nameWidth = w - 2 * labelWidth - priceWidth - 2 * gap;
        name->setGeometry(margin + labelWidth, y, nameWidth, 36);
        priceLabel->setGeometry(margin + labelWidth + nameWidth + gap, y, labelWidth, 36);
        price->setGeometry(width() - margin - priceWidth, y, priceWidth, 36);
        y += 36 + gap;
    }
    cancelButton->setGeometry(width() - margin - 110, height() - margin - 48, 110, 48);
    okButton->setGeometry(width() - margin - 2 * 110 - gap, height() - margin - 48, 110, 48);
}

// The branch is needed because stextbox2 and stextbox4 stay null in the set-meal picker.
void Tsbomadd::mirror()
{
    if (kind_ == Kind::SizeTaste) {
        stextbox1->setText(ctx_->lcSmemon);
        stextbox2->setText(ctx_->lcOmemon);
        stextbox3->setText(numberText(ctx_->lnSizeprice));
        stextbox4->setText(numberText(ctx_->lnOaddprice));
    } else {
        stextbox1->setText(ctx_->lcPmemon);
        stextbox3->setText(numberText(ctx_->lnPaddprice));
    }
}

// Goes over all five slots; those that this picker does not use, and the group grids, are empty
// here and add nothing.
void Tsbomadd::redrawAll()
{
    for (const auto& grid : choices_)
        for (Gmenubtns* b : grid)
            b->refreshFace();
    mirror();
    update();
}

// Fills the sizes, then the first page of groups, then the first group's details. Any failed read
// stops it there, and the grids not yet reached stay hidden as buildGrid left them.
void Tsbomadd::firstFill()
{
    if (kind_ == Kind::SizeTaste) {
        ListQuery sizes = pickerList(*this, PickGrid::Sizes);
        sizes.limit = pmtotbtns;
        const ReadResult r = repository().read(sizes);
        if (!r.ok) {
            pickerReadFailed(r.error);
            return;
        }
        const auto& buttons = choices(PickGrid::Sizes);
        // The size memo is the chosen row's pkno as text, so "12 " selects the button with key 12.
        // An empty memo converts to 0, so emptiness is tested separately below to keep a key of 0
        // from showing as selected.
        const long long chosen = ctx_->lcSmemo.trimmed().toLongLong();
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            Gmenubtns* b = buttons[i];
            b->pmode = 0;
            b->setCaptionFont(look_.lcFont_Default_name, look_.lnFont_Default_size);
            b->setBackColour(rgbColor(look_.lnTsmbtn_default_color, Qt::white));
            if (i >= r.rows.size()) {
                b->hide();
                continue;
            }
            b->setCaption(r.rows[i].text("sizename").trimmed());
            b->ppkno = r.rows[i].integer("pkno");
            b->pprice = r.rows[i].number("listprice");
            b->pselect = !ctx_->lcSmemo.trimmed().isEmpty() && b->ppkno == chosen;
            b->refreshFace();
            b->show();
        }
    }
    const PickGrid groupsGrid =
        kind_ == Kind::SizeTaste ? PickGrid::TasteGroups : PickGrid::MealGroups;
    const PickGrid details =
        kind_ == Kind::SizeTaste ? PickGrid::TasteDetails : PickGrid::MealItems;
    const ListQuery list = pickerList(*this, groupsGrid);
    const CountResult count = repository().count(list, "gtstno");
    if (!count.ok) {
        pickerReadFailed(count.error);
        return;
    }
    const int places = total(groupsGrid);
    // The page count has to be set before the read, as it decides both how many rows to ask for
    // and whether the pager is shown.
    pages(groupsGrid) = pageCount(static_cast<int>(count.count), places);
    current(groupsGrid) = 1;
    ListQuery first = list;
    first.limit = firstFillRows(pages(groupsGrid), places);
    const ReadResult r = repository().read(first);
    if (!r.ok) {
        pickerReadFailed(r.error);
        return;
    }
    if (!fillPickerGrid(*this, groupsGrid, r.rows, pages(groupsGrid) > 1, true))
        return;
    // The first group's details are shown from the start.
    if (!r.rows.empty())
        groupTouch(*this, details, r.rows.front().text("gtstno"));
}

// --- shared by the buttons and the pagers ------------------------------------------------

ListQuery pickerList(const Tsbomadd& picker, PickGrid g)
{
    ListQuery q;
    auto itemKeys = [&](const char* table, bool withItem) {
        q.table = table;
        q.where = {{"tsmno", codeValue(picker.ptsmenuno, kMenuCodeWidth)},
                   {"kpkno", std::int64_t{picker.ptskno}}};
        if (withItem)
            q.where.emplace_back("gpkno", std::int64_t{picker.ptsgno});
    };
    switch (g) {
    case PickGrid::Sizes:
        itemKeys("tsmmgs", true);
        break;
    case PickGrid::TasteGroups:
        // Taste source "0" reads the item's own groups by menu, category and item. Any other value
        // reads the category's groups, where the item key is left out of the filter.
        if (picker.podatatype == QLatin1String("0"))
            itemKeys("tsmmgt", true);
        else
            itemKeys("tsmmkt", false);
        break;
    case PickGrid::MealGroups:
        itemKeys("tsmmgp", true);
        break;
    case PickGrid::TasteDetails:
    case PickGrid::MealItems:
        q.table = g == PickGrid::TasteDetails ? "tststm" : "tststgi";
        q.where = {{"gtstno", codeValue(picker.ptsgsno, kGroupCodeWidth)}};
        break;
    }
    q.order = {"line_no"};
    return q;
}

// Resets the data as well as hiding the buttons, so a place that the next page does not fill keeps
// no old key, price, quantity or selection.
void clearPickerGrid(Tsbomadd& picker, PickGrid g, bool resetLook)
{
    const OrderingLook& look = picker.look();
    if (Pointbtns* p = picker.pager(g))
        p->hide();
    if (isGroupGrid(g)) {
        for (Gmenubtno* b : picker.groups(g)) {
            b->hide();
            b->setCaption(QString());
            b->ptsmenuno.clear();
            b->ptskno = 0;
            if (resetLook) {
                b->setCaptionColour(Qt::black);
                b->setCaptionFont(look.lcFont_Default_name, look.lnFont_Default_size);
                b->setBackColour(rgbColor(look.lnTkbtn_default_color, Qt::white));
            }
        }
        return;
    }
    for (Gmenubtns* b : picker.choices(g)) {
        b->hide();
        b->setCaption(QString());
        b->ppkno = 0;
        b->pprice = Decimal();
        b->pselect = false;
        b->pqty = 0;
        // Done whatever resetLook says: rows may bring their own font and colours, and these would
        // otherwise stay on the button for the next page's entry.
        b->setCaptionFont(look.lcFont_Default_name, look.lnFont_Default_size);
        b->setCaptionColour(Qt::black);
        b->setBackColour(rgbColor(look.lnTsmbtn_default_color, Qt::white));
        b->refreshFace();
    }
}

// Puts one page of rows on the buttons. Rows beyond the places that can be used are dropped, so
// the caller passes just the rows of the page wanted.
bool fillPickerGrid(Tsbomadd& picker, PickGrid g, const std::vector<OrderingRow>& rows,
                    bool showPager, bool resetLook)
{
    const int places = picker.total(g);
    // When the pager shows, it covers the last place, so the limit comes from entriesPerPage;
    // otherwise every place can take an entry.
    const auto most = static_cast<std::size_t>(showPager ? entriesPerPage(places) : places);
    const std::size_t count = std::min(rows.size(), most);
    // The taste groups' names stand in their own table.
    std::vector<QString> names;
    for (std::size_t i = 0; i < count; ++i) {
        if (g == PickGrid::TasteGroups) {
            // One read for each group, finished before the grid is cleared, so a failure midway
            // leaves the old page whole. A group without a name row still gets its button, with an
            // empty caption.
            const ReadResult r = picker.repository().read(
                {"tstst", {{"gtstno", codeValue(rows[i].text("gtstno"), kGroupCodeWidth)}}, {}, 1});
            if (!r.ok) {
                pickerReadFailed(r.error);
                return false;
            }
            names.push_back(r.rows.empty() ? QString() : r.rows.front().text("gtstname"));
        } else if (g == PickGrid::MealGroups) {
            names.push_back(rows[i].text("pkname"));
        } else {
            names.push_back(rows[i].text(g == PickGrid::MealItems ? "pkgoodname" : "tstname"));
        }
    }
    clearPickerGrid(picker, g, resetLook);
    Pointbtns* pager = picker.pager(g);
    // An empty page shows no pager.
    if (pager && showPager && count > 0) {
        pager->ppmode = isGroupGrid(g) ? 2 : 3;
        pager->show();
        pager->raise();
    }
    if (isGroupGrid(g)) {
        for (std::size_t i = 0; i < count; ++i) {
            Gmenubtno* b = picker.groups(g)[i];
            b->setCaption(names[i].trimmed());
            b->ptsgsno = rows[i].text("gtstno");
            b->pprice = Decimal();
            b->show();
        }
        return true;
    }
    const OrderingLook& look = picker.look();
    const bool setMeal = g == PickGrid::MealItems;
    const QString& memo = setMeal ? picker.context().lcPmemo : picker.context().lcOmemo;
    for (std::size_t i = 0; i < count; ++i) {
        Gmenubtns* b = picker.choices(g)[i];
        const OrderingRow& row = rows[i];
        b->pselect = false;
        b->ppkno = row.integer("pkno");
        // A font text that cannot be parsed leaves the default font set by the clearing above. The
        // row's background has the look's default colour as its fallback, and that in turn has
        // white.
        if (picker.detailStyle == QLatin1String("1")) {
            b->setBackColour(rgbColor(row.integer("bbackcolor"),
                                      rgbColor(look.lnTsmbtn_default_color, Qt::white)));
            if (const auto f = parseFontText(row.text("gfontname").trimmed()))
                b->setCaptionFont(f->name, f->size);
            b->setCaptionColour(rgbColor(row.integer("gfontcolor"), Qt::black));
        }
        b->setCaption(names[i].trimmed());
        b->pprice = row.number("addprice");
        b->pmode = setMeal ? 2 : 1;
        // The selection lives in the memo, not in the buttons, which are reused for each page.
        // Looking up the group and detail key again brings back the mark, and for set meals the
        // quantity, when the user returns to a page.
        if (!memo.trimmed().isEmpty()) {
            const QString key = selectionKey(picker.ptsgsno, b->ppkno);
            if (memoHolds(memo, key)) {
                b->pselect = true;
                if (setMeal)
                    b->pqty = setMealQuantity(memo, key);
            }
        }
        b->refreshFace();
        b->show();
    }
    return true;
}

void pickerReadFailed(const QString& why)
{
    // The user sees one text; the server's own words go to the program's log.
    qWarning("ordering: server read failed: %s", qUtf8Printable(why));
    core::msgbox(core::text(msg::channelFailed));
}

void registerTsbomadd()
{
    const struct {
        const char* name;
        Tsbomadd::Kind kind;
        bool mobile;
    } pickers[] = {{"tsbomadd1", Tsbomadd::Kind::SizeTaste, false},
                   {"mtsbomadd1", Tsbomadd::Kind::SizeTaste, true},
                   {"tsbomadd2", Tsbomadd::Kind::SetMeal, false},
                   {"mtsbomadd2", Tsbomadd::Kind::SetMeal, true}};
    // The lambda copies kind and mobile because it runs when a form is opened, long after this
    // local table is gone.
    for (const auto& p : pickers) {
        framework::registerForm(
            QString::fromLatin1(p.name),
            [kind = p.kind, mobile = p.mobile](QWidget* parent, const QVariantList& args) {
                return new Tsbomadd(kind, mobile, parent, args);
            });
    }
    // The set-meal items' quantity keypad is the counter's quantity keypad under the
    // pickers' names, taking no more digits than a memo quantity holds.
    for (const char* name : {"tqtyadd", "mtqtyadd"}) {
        framework::registerForm(
            QString::fromLatin1(name),
            [name](QWidget* parent, const QVariantList& args) -> framework::Stdforms* {
                // Looked up at opening rather than at registration, so it does not matter which of
                // the two forms is registered first. Without the keypad the user gets a notice and
                // the caller a null form.
                const framework::FormFactory qtyadd =
                    framework::registeredFactory(QStringLiteral("qtyadd"));
                if (!qtyadd) {
                    framework::showNotYetAvailable(QString::fromLatin1(name),
                                                   core::text(msg::quantityKeypadTitle), parent);
                    return nullptr;
                }
                framework::Stdforms* form = qtyadd(parent, args);
                // Five digits match kMemoQuantityMax, 99999. The limit goes on every line edit
                // found in the form, at any depth.
                if (form)
                    for (QLineEdit* box : form->findChildren<QLineEdit*>())
                        box->setMaxLength(5);
                return form;
            });
    }
}

} // namespace memberpos::ordering
