// The simplified item button's touch: the quantity, the item's row, flavours, the scale,
// the member's price, a set meal's components, the special price and a combo offer; then
// the keys, the boxes, the totals, the customer displays and the order grid.
#include "core/docnumbers.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/formregistry.h"
#include "input/keypadvars.h"
#include "ordering/grids.h"
#include "ordering/helpers.h"
#include "ordering/messages.h"
#include "ordering/order_display.h"
#include "ordering/order_screen.h"
#include "ordering/order_values.h"
#include "ordering/promotions.h"
#include "ordering/simple_display.h"
#include "ordering/tgmenubtn.h"
#include "ordering/tgmenubtn_flavour.h"
#include "ordering/ts_tables.h"
#include "ordering/tsorder2.h"
#include "ordering/tsorder2_marks.h"
#include "ordering/tsorder2_messages.h"
#include "platform/db/view.h"
#include "platform/device/scale.h"
#include "platform/device/secondscreen.h"
#include "tiles/getpromo.h"

#include <QDate>

namespace memberpos::ordering {

using text::Decimal;

namespace {

// A set meal's component, kept until the lines before it are in.
struct Component {
    QString goodname2, tsmno, goodno;
    long long tsgno = 0;
    Decimal listprice;
};

// A day of the tables: 'YYYY-MM-DD' on the store, 'YYYYMMDD' on the server's twins.
QDate dayOf(const QString& text)
{
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t, Qt::ISODate);
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
    return d;
}

device::SecondScreen::Line screenLine(db::View& v)
{
    device::SecondScreen::Line l = screenRow(v);
    l.okind = QString::fromStdString(v.text("okind"));
    l.prtmark = int(db::asInt(v.value("prtmark")));
    return l;
}

// One touch of the simplified item button, as a sequence of steps over the state they
// share. A step that returns false has told the user why and ends the touch.
class SimpleItemTouch {
public:
    SimpleItemTouch(OrderingHost& host, OrderScreen& screen, Tgmenubtn& button)
        : host_(host), screen_(screen), b_(button), d_(orderDecimals()),
          words_(simpleLineWords(host.look())), scr2_(core::workDir())
    {
    }
    bool run();

private:
    bool failed(const QString& why)
    {
        reportReadFailure(why);
        return false;
    }
    // One row of a list, or an empty row when there is none; false after a failed read.
    bool first(const ListQuery& q, OrderingRow& row)
    {
        const ReadResult r = host_.repository().read(q);
        if (!r.ok) {
            error_ = r.error;
            return false;
        }
        row = r.rows.empty() ? OrderingRow{} : r.rows.front();
        return true;
    }
    Decimal weigh();
    // The partner of a combo offer: its directory and key, and the offer's terms.
    struct Combo {
        QString directory;
        long long key = 0;
        tiles::Promotion offer;
    };
    std::optional<Combo> comboOffer(const QString& directory, long long item);
    void set(const char* field, const db::Value& v)
    {
        screen_.lines().setValue(field, v, db::Fit::Cut);
    }

    bool takeButton();
    bool askQuantity();
    bool readItem();
    bool pickFlavours();
    void weighItem();
    bool memberPrice();
    bool readComponents();
    void takeCounters();
    void addMainLine();
    void addComboLines();
    void addComponents();
    void keyTheNewLines();

    OrderingHost& host_;
    OrderScreen& screen_;
    Tgmenubtn& b_;
    OrderDecimals d_;
    SimpleTotalsRule words_;
    QString error_;
    // The button, and the order's member and way of dining.
    QString name_, directory_, member_, sendtype_;
    long long key_ = 0;
    bool server_ = false;
    Decimal qty_{1};
    // The directory's name and the item's row, with the prices it gives.
    QString dirName_;
    OrderingRow item_;
    long long goodtype_ = 0, weightmk_ = 0;
    Decimal price_, memberPrice_, deliveryPrice_;
    FlavourChoice flavours_;
    bool weighed_ = false;
    Decimal weight_;
    std::vector<Component> components_;
    // The order's key and group counters before the touch and its last line number; the
    // last whole line number the touch has given.
    long long keys_ = 0, groups_ = 0;
    Decimal lastNo_, lastWhole_;
    int mainAt_ = -1;
    bool secondScreen_ = false;
    device::SecondScreen scr2_;
};

// Up to the retries' count of readings; the first that is not 0 counts.
Decimal SimpleItemTouch::weigh()
{
    auto* host = dynamic_cast<Tsorder2*>(&host_);
    if (!host)
        return Decimal();
    const int port = core::mark(marks::simple_scale_port).trimmed().toInt();
    int tries = core::mark(marks::simple_scale_retries).trimmed().toInt();
    if (tries <= 0)
        tries = 1;
    for (int i = 0; i < tries; ++i) {
        const Decimal w = device::readweight(host->kvmscomqty(), port);
        if (!w.isZero())
            return w;
    }
    return Decimal();
}

// The combo offers of the item that hold at the order's day and time and for its way of
// dining, offered in getpromo; the offer chosen (nullopt: none).
std::optional<SimpleItemTouch::Combo> SimpleItemTouch::comboOffer(const QString& directory,
                                                                  long long item)
{
    db::View& header = screen_.header();
    db::Connection& c = screen_.orderSession().connection();
    const std::string date = header.text("tradedate");
    const std::string time = header.text("tradetime");
    std::string way;
    const QString sendtype = QString::fromStdString(header.text("sendtype")).trimmed();
    if (sendtype == u"內用")
        way = " AND forhere = 1";
    else if (sendtype == u"外帶")
        way = " AND togo = 1";
    else if (sendtype == u"外送")
        way = " AND delivery = 1";
    auto cur =
        c.query("SELECT promono, mtsmno, mpkno, promt2, mprice, mdis, pbdate, pedate, "
                "pbtime, petime, promtype FROM promo WHERE pbdate <= ? AND pedate >= ? "
                "AND pbtime <= ? AND petime >= ? AND pkno = ? AND tsmno = ? AND "
                "promtype = 2" +
                    way + " ORDER BY pedate, pbtime, promtype",
                {date, date, time, time, std::int64_t{item}, directory.trimmed().toStdString()});
    std::vector<Combo> found;
    while (cur->next()) {
        Combo combo;
        tiles::Promotion& p = combo.offer;
        auto t = [&](int i) { return QString::fromStdString(db::asText(cur->value(i))).trimmed(); };
        p.promono = t(0);
        combo.directory = t(1);
        combo.key = db::asInt(cur->value(2));
        p.promt2 = int(db::asInt(cur->value(3)));
        p.mprice = db::asDecimal(cur->value(4));
        p.mdis = db::asDecimal(cur->value(5));
        p.pbdate = t(6);
        p.pedate = t(7);
        p.pbtime = t(8);
        p.petime = t(9);
        p.promtype = int(db::asInt(cur->value(10)));
        found.push_back(combo);
    }
    cur.reset();
    // The list shows each partner by its goods code and name.
    std::vector<tiles::Promotion> offers;
    for (Combo& combo : found) {
        OrderingRow partner;
        if (first({"tsmenui",
                   {{"tsmno", code(fixedCode(combo.directory, kMenuCodeWidth))},
                    {"pkno", number(combo.key)}},
                   {},
                   1},
                  partner)) {
            combo.offer.goodno2 = partner.text("goodno");
            combo.offer.goodname2 = partner.text("goodname");
        }
        offers.push_back(combo.offer);
    }
    const auto chosen = tiles::choosePromotion(c, offers, host_.hostWidget());
    if (!chosen)
        return std::nullopt;
    for (const Combo& combo : found)
        if (combo.offer.promono == chosen->promono)
            return combo;
    return std::nullopt;
}

// What the button holds and the order it is touched for; false for a button without a
// dish, which does nothing.
bool SimpleItemTouch::takeButton()
{
    name_ = b_.pgoodname.trimmed();
    if (name_.isEmpty())
        return false;
    key_ = b_.ptsgno;
    directory_ = fixedCode(b_.ptsmenuno, kMenuCodeWidth);
    server_ = host_.psqlquery;
    db::View& header = screen_.header();
    member_ = core::storedNumber(QString::fromStdString(header.text("ctmno")));
    sendtype_ = QString::fromStdString(header.text("sendtype")).trimmed();
    return true;
}

// The quantity from the keypad where the button asks for it; false when none was given.
bool SimpleItemTouch::askQuantity()
{
    if (core::markChar(marks::item_qty_pad) != u'1' || !b_.pimgmk)
        return true;
    input::KeypadVars vars;
    framework::openForm(QStringLiteral("qtyadd"),
                        {QVariant::fromValue(&vars), 113, 447, QVariant::fromValue(Decimal(1))},
                        host_.hostWidget());
    if (vars.lnTradeqty.isZero())
        return false;
    qty_ = vars.lnTradeqty;
    return true;
}

// The directory's name and the item's row: its kind, its price and what it is weighed by.
// The server's twin has the member price and no delivery price or weight flag. A delivery
// takes the delivery price where the setting says so.
bool SimpleItemTouch::readItem()
{
    OrderingRow dir;
    if (!first({"tsmenu", {{"tsmno", code(directory_)}}, {}, 1}, dir))
        return false;
    dirName_ = dir.text("tsmname");
    if (!first({"tsmenui", {{"tsmno", code(directory_)}, {"pkno", number(key_)}}, {}, 1}, item_))
        return false;
    goodtype_ = item_.integer("goodtype");
    price_ = item_.number("saleprice");
    memberPrice_ = server_ ? item_.number("mebprice") : Decimal();
    deliveryPrice_ = server_ ? Decimal() : item_.number("olistprice");
    weightmk_ = server_ ? 0 : item_.integer("weightmk");
    if (core::markChar(marks::delivery_price_on) == u'!' && sendtype_ == u"外送" &&
        !deliveryPrice_.isZero())
        price_ = deliveryPrice_;
    return true;
}

// The flavour form of a dish with a flavour set; a form left without confirming chooses
// none.
bool SimpleItemTouch::pickFlavours()
{
    if (goodtype_ != 1 || core::markChar(marks::flavour_form_on) != u'1' ||
        core::markChar(marks::flavour_form_mode) != u'0')
        return true;
    OrderingRow set;
    if (!first({"tsfset", {{"tsmno", code(directory_)}, {"pkno", number(key_)}}, {"fsetno"}, 1},
               set))
        return false;
    if (set.has("fsetno")) {
        framework::openForm(QStringLiteral("flavorform"),
                            {QVariant::fromValue(&flavours_), 38, 98, directory_, key_, QString(),
                             name_, QString()},
                            host_.hostWidget());
        if (!flavours_.lTastemark)
            flavours_ = FlavourChoice{};
    }
    return true;
}

// A weighed item's quantity from the scale, when the scale is on and not typed by hand.
void SimpleItemTouch::weighItem()
{
    if (core::markChar(marks::simple_scale_wizard) == u'1' &&
        core::markChar(marks::simple_scale_manual) == u'0' && weightmk_ == 1) {
        weighed_ = true;
        weight_ = weigh();
    }
}

// The member's price: on the server only, and not in the reduced edition of version 7. By
// the setting, the member's discount rate on the price or the item's member price.
bool SimpleItemTouch::memberPrice()
{
    const QChar mode = core::markChar(marks::member_price_mode);
    if (mode == u'0' || !server_ || editionOf(host_._xprogram) == Edition::Reduced7)
        return true;
    OrderingRow ctm;
    if (!first({"ctm", {{"ctmno", code(fixedCode(member_, 10))}}, {}, 1}, ctm))
        return false;
    const Decimal rate = ctm.number("discrate");
    if (mode == u'1' && !rate.isZero())
        price_ = (price_ * rate * kPercent).round(d_.price);
    // A member price is the member's: an order without one keeps the price.
    if (mode == u'2' && !memberPrice_.isZero() && !member_.isEmpty())
        price_ = memberPrice_;
    return true;
}

// A set meal's components, in their stored order; a component that is an item of its own
// directory takes that item's goods code.
bool SimpleItemTouch::readComponents()
{
    if (goodtype_ != 2)
        return true;
    const ReadResult rows = host_.repository().read(
        {"tststg2", {{"tsmno", code(directory_)}, {"pkno", number(key_)}}, {}, -1});
    if (!rows.ok) {
        error_ = rows.error;
        return false;
    }
    for (const OrderingRow& r : rows.rows) {
        Component c;
        c.goodname2 = u'-' + r.text("goodname").trimmed();
        c.listprice = r.number("saleprice");
        c.tsmno = directory_;
        c.tsgno = key_;
        if (r.has("gtsmno") && !r.text("gtsmno").trimmed().isEmpty()) {
            c.tsmno = r.text("gtsmno");
            c.tsgno = r.integer("igpkno");
            OrderingRow own;
            if (!first({"tsmenui",
                        {{"tsmno", code(fixedCode(c.tsmno, kMenuCodeWidth))},
                         {"pkno", number(c.tsgno)}},
                        {},
                        1},
                       own))
                return false;
            c.goodno = own.text("goodno");
        }
        components_.push_back(c);
    }
    return true;
}

// The main line's key and group from the order's counters, and the order's last line
// number; a failed weighing takes them too.
void SimpleItemTouch::takeCounters()
{
    db::View& header = screen_.header();
    db::View& lines = screen_.lines();
    keys_ = db::asInt(header.value("imaxno"));
    groups_ = db::asInt(header.value("bmaxno"));
    header.setValue("imaxno", number(keys_ + 1));
    header.setValue("bmaxno", number(groups_ + 1));
    const int f = lines.fieldIndex("line_no");
    for (int i = 0, n = lines.rowCount(); i < n; ++i)
        lastNo_ = std::max(lastNo_, db::asDecimal(lines.valueAt(i, f)));
    lastWhole_ = lastNo_;
    secondScreen_ = core::markChar(marks::second_screen_on) == u'1' &&
                    core::markChar(marks::second_screen_mode) == u'0';
}

// The main line. Inside the special price's days the special price is the base price, and
// the flavours' surcharge is charged on it.
void SimpleItemTouch::addMainLine()
{
    db::View& lines = screen_.lines();
    Decimal base = price_;
    const QDate probdate = dayOf(item_.text("probdate"));
    const QDate proedate = dayOf(item_.text("proedate"));
    const QDate today = orderClock().now().date();
    if (probdate.isValid() && proedate.isValid() && probdate <= today && today <= proedate)
        base = item_.number("proprice");
    lines.append();
    set("goodname2", code(name_));
    set("tradeqty", weighed_ ? weight_ : qty_);
    set("saleprice2", base);
    set("oaddpri", flavours_.lnTemp_oaddprice);
    set("paddpri", Decimal());
    set("saleprice", base + flavours_.lnTemp_oaddprice);
    set("cost", item_.number("cost"));
    set("pkno", number(keys_ + 1));
    set("bpkno", number(groups_ + 1));
    set("line_no", lastNo_ + Decimal(1));
    set("tsmno", code(directory_));
    set("tsgno", number(key_));
    set("notdis", number(item_.integer("nodismk")));
    set("mkdname", code(dirName_));
    set("goodno", code(item_.text("goodno")));
    set("omemo", code(flavours_.lcTemp_memo));
    set("rem", code(flavours_.lcTemp_memon));
    lastWhole_ = lastNo_ + Decimal(1);
    mainAt_ = lines.position();
}

// A combo offer chosen for the item, on the store's tables only: the partner's line in a
// group of its own, at the offer's price or its own with the offer's discount line under
// it.
void SimpleItemTouch::addComboLines()
{
    if (server_ || core::markChar(marks::promo_module_on) != u'1')
        return;
    const auto combo = comboOffer(directory_, key_);
    if (!combo)
        return;
    db::View& header = screen_.header();
    const tiles::Promotion* offer = &combo->offer;
    OrderingRow partner, partnerDir;
    const QString pdir = fixedCode(combo->directory, kMenuCodeWidth);
    first({"tsmenui", {{"tsmno", code(pdir)}, {"pkno", number(combo->key)}}, {}, 1}, partner);
    first({"tsmenu", {{"tsmno", code(pdir)}}, {}, 1}, partnerDir);
    header.setValue("imaxno", number(keys_ + 2));
    header.setValue("bmaxno", number(groups_ + 2));
    const Decimal pprice = offer->promt2 == 1 ? offer->mprice : partner.number("saleprice");
    screen_.lines().append();
    set("goodname2", code(partner.text("goodname")));
    set("tradeqty", qty_);
    set("saleprice", pprice);
    set("saleprice2", pprice);
    set("cost", partner.number("cost"));
    set("pkno", number(keys_ + 2));
    set("bpkno", number(groups_ + 2));
    set("line_no", lastNo_ + Decimal(2));
    set("tsmno", code(pdir));
    set("tsgno", number(combo->key));
    set("mkdname", code(partnerDir.text("tsmname")));
    set("goodno", code(partner.text("goodno")));
    if (offer->promt2 != 1) {
        header.setValue("imaxno", number(keys_ + 3));
        QString discount = core::text(msg::comboDiscountName);
        if (core::markChar(marks::promo_disc_show_amount) == u'1')
            discount += core::text(msg::comboDiscountSum)
                            .arg(QString::fromStdString(offer->mdis.toString(d_.price)));
        screen_.lines().append();
        set("goodname2", code(discount));
        set("tradeqty", qty_);
        set("saleprice", -offer->mdis);
        set("saleprice2", -offer->mdis);
        set("pkno", number(keys_ + 3));
        set("bpkno", number(groups_ + 2));
        set("line_no", lastNo_ + *Decimal::parse("2.1"));
        set("mkdname", code(QStringLiteral("單折")));
        set("okind", code(QStringLiteral("折")));
        set("datakind", number(1));
        set("discname", code(QStringLiteral("單品折讓")));
    }
    lastWhole_ = lastNo_ + Decimal(2);
}

// The components in the main line's group, numbered on from the last whole line number,
// without keys of their own yet.
void SimpleItemTouch::addComponents()
{
    for (const Component& c : components_) {
        lastWhole_ += Decimal(1);
        screen_.lines().append();
        set("goodname2", code(c.goodname2));
        set("listprice", c.listprice);
        set("okind", code(words_.attach));
        set("tradeqty", qty_);
        set("mkdname", code(dirName_));
        set("tsmno", code(c.tsmno));
        set("tsgno", number(c.tsgno));
        set("goodno", code(c.goodno));
        set("bpkno", number(groups_ + 1));
        set("line_no", lastWhole_);
        set("pkno", number(0));
    }
}

// Every line without a key takes the next one, and the second screen its row.
void SimpleItemTouch::keyTheNewLines()
{
    db::View& header = screen_.header();
    db::View& lines = screen_.lines();
    const int pk = lines.fieldIndex("pkno");
    for (int i = 0, n = lines.rowCount(); i < n; ++i) {
        if (db::asInt(lines.valueAt(i, pk)) != 0 || !lines.moveTo(i))
            continue;
        const long long k = db::asInt(header.value("imaxno")) + 1;
        header.setValue("imaxno", number(k));
        set("pkno", number(k));
        if (secondScreen_)
            scr2_.appendLine(screenLine(lines));
    }
}

bool SimpleItemTouch::run()
{
    if (!takeButton())
        return true;
    if (!askQuantity()) {
        screen_.showLines(1, false);
        return false;
    }
    if (!readItem() || !pickFlavours())
        return failed(error_);
    weighItem();
    if (!memberPrice() || !readComponents())
        return failed(error_);
    takeCounters();
    // A weighing that gave nothing adds no line; the keys taken stay taken.
    const bool weightFailed = weighed_ && weight_.isZero();
    if (weightFailed) {
        core::msgbox(core::text(msg::weightZero));
    } else {
        addMainLine();
        addComboLines();
        if (secondScreen_ && screen_.lines().moveTo(mainAt_))
            scr2_.appendLine(screenLine(screen_.lines()));
        addComponents();
        keyTheNewLines();
    }
    if (weightFailed)
        screen_.showItem(QString(), QStringLiteral("0"));
    else
        screen_.showItem(name_, QString::fromStdString(qty_.toString(d_.qty)));
    const OrderTotals totals = screen_.refreshTotals();
    // The last line current, the customer displays, then the order grid.
    db::View& lines = screen_.lines();
    lines.last();
    showSimpleDisplays(screen_, lines, totals);
    screen_.showLines(1, false);
    screen_.showLines(2, true);
    return true;
}

} // namespace

bool Tgmenubtn::touch()
{
    return touchOnItemScreen<SimpleItemTouch>(host_, *this, QStringLiteral("tgmenubtn"));
}

} // namespace memberpos::ordering
