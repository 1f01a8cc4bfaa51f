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

class SimpleItemTouch {
public:
    SimpleItemTouch(OrderingHost& host, OrderScreen& screen, Tgmenubtn& button)
        : host_(host), screen_(screen), b_(button), d_(orderDecimals()),
          words_(simpleLineWords(host.look()))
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

    OrderingHost& host_;
    OrderScreen& screen_;
    Tgmenubtn& b_;
    OrderDecimals d_;
    SimpleTotalsRule words_;
    QString error_;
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

bool SimpleItemTouch::run()
{
    // 1. The button.
    const QString name = b_.pgoodname.trimmed();
    if (name.isEmpty())
        return true;
    const long long key = b_.ptsgno;
    const QString directory = fixedCode(b_.ptsmenuno, kMenuCodeWidth);
    OrderingRepository& repo = host_.repository();
    const bool server = host_.psqlquery;
    db::View& header = screen_.header();
    db::View& lines = screen_.lines();
    // 2. The order's member and way of dining.
    const QString member = core::storedNumber(QString::fromStdString(header.text("ctmno")));
    const QString sendtype = QString::fromStdString(header.text("sendtype")).trimmed();
    // 3. The quantity.
    Decimal qty(1);
    if (core::markChar(marks::item_qty_pad) == u'1' && b_.pimgmk) {
        input::KeypadVars vars;
        framework::openForm(QStringLiteral("qtyadd"),
                            {QVariant::fromValue(&vars), 113, 447, QVariant::fromValue(Decimal(1))},
                            host_.hostWidget());
        if (vars.lnTradeqty.isZero()) {
            screen_.showLines(1, false);
            return false;
        }
        qty = vars.lnTradeqty;
    }
    // 4. The directory's name; 5. the item's row.
    OrderingRow dir, item;
    if (!first({"tsmenu", {{"tsmno", code(directory)}}, {}, 1}, dir))
        return failed(error_);
    const QString dirName = dir.text("tsmname");
    if (!first({"tsmenui", {{"tsmno", code(directory)}, {"pkno", number(key)}}, {}, 1}, item))
        return failed(error_);
    const long long goodtype = item.integer("goodtype");
    Decimal price = item.number("saleprice");
    const Decimal memberPrice = server ? item.number("mebprice") : Decimal();
    const Decimal deliveryPrice = server ? Decimal() : item.number("olistprice");
    const long long weightmk = server ? 0 : item.integer("weightmk");
    // 6. The delivery price.
    if (core::markChar(marks::delivery_price_on) == u'!' && sendtype == u"外送" &&
        !deliveryPrice.isZero())
        price = deliveryPrice;
    // 7. Flavours.
    FlavourChoice flavours;
    if (goodtype == 1 && core::markChar(marks::flavour_form_on) == u'1' &&
        core::markChar(marks::flavour_form_mode) == u'0') {
        OrderingRow set;
        if (!first({"tsfset", {{"tsmno", code(directory)}, {"pkno", number(key)}}, {"fsetno"}, 1},
                   set))
            return failed(error_);
        if (set.has("fsetno")) {
            framework::openForm(QStringLiteral("flavorform"),
                                {QVariant::fromValue(&flavours), 38, 98, directory, key, QString(),
                                 name, QString()},
                                host_.hostWidget());
            if (!flavours.lTastemark)
                flavours = FlavourChoice{};
        }
    }
    // 8. The scale.
    bool weighed = false;
    Decimal weight;
    if (core::markChar(marks::simple_scale_wizard) == u'1' &&
        core::markChar(marks::simple_scale_manual) == u'0' && weightmk == 1) {
        weighed = true;
        weight = weigh();
    }
    const bool weightFailed = weighed && weight.isZero();
    // 9. The member's price: on the server only, and not in the reduced edition of version 7.
    const QChar mode = core::markChar(marks::member_price_mode);
    if (mode != u'0' && server && editionOf(host_._xprogram) != Edition::Reduced7) {
        OrderingRow ctm;
        if (!first({"ctm", {{"ctmno", code(fixedCode(member, 10))}}, {}, 1}, ctm))
            return failed(error_);
        const Decimal rate = ctm.number("discrate");
        if (mode == u'1' && !rate.isZero())
            price = (price * rate * kPercent).round(d_.price);
        // A member price is the member's: an order without one keeps the price.
        if (mode == u'2' && !memberPrice.isZero() && !member.isEmpty())
            price = memberPrice;
    }
    // 10. A set meal's components, in their stored order.
    std::vector<Component> components;
    if (goodtype == 2) {
        const ReadResult rows =
            repo.read({"tststg2", {{"tsmno", code(directory)}, {"pkno", number(key)}}, {}, -1});
        if (!rows.ok)
            return failed(rows.error);
        for (const OrderingRow& r : rows.rows) {
            Component c;
            c.goodname2 = u'-' + r.text("goodname").trimmed();
            c.listprice = r.number("saleprice");
            c.tsmno = directory;
            c.tsgno = key;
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
                    return failed(error_);
                c.goodno = own.text("goodno");
            }
            components.push_back(c);
        }
    }
    // 11. The counters; 12. the last line number.
    const long long I = db::asInt(header.value("imaxno"));
    const long long B = db::asInt(header.value("bmaxno"));
    header.setValue("imaxno", number(I + 1));
    header.setValue("bmaxno", number(B + 1));
    Decimal M;
    {
        const int f = lines.fieldIndex("line_no");
        for (int i = 0, n = lines.rowCount(); i < n; ++i)
            M = std::max(M, db::asDecimal(lines.valueAt(i, f)));
    }
    const bool secondScreen = core::markChar(marks::second_screen_on) == u'1' &&
                              core::markChar(marks::second_screen_mode) == u'0';
    device::SecondScreen scr2(core::workDir());
    Decimal lastWhole = M;
    if (weightFailed) {
        core::msgbox(core::text(msg::weightZero));
    } else {
        // 13. The main line. Inside the special price's days the special price is the base
        // price, and the flavours' surcharge is charged on it.
        Decimal base = price;
        const QDate probdate = dayOf(item.text("probdate"));
        const QDate proedate = dayOf(item.text("proedate"));
        const QDate today = orderClock().now().date();
        if (probdate.isValid() && proedate.isValid() && probdate <= today && today <= proedate)
            base = item.number("proprice");
        lines.append();
        set("goodname2", code(name));
        set("tradeqty", weighed ? weight : qty);
        set("saleprice2", base);
        set("oaddpri", flavours.lnTemp_oaddprice);
        set("paddpri", Decimal());
        set("saleprice", base + flavours.lnTemp_oaddprice);
        set("cost", item.number("cost"));
        set("pkno", number(I + 1));
        set("bpkno", number(B + 1));
        set("line_no", M + Decimal(1));
        set("tsmno", code(directory));
        set("tsgno", number(key));
        set("notdis", number(item.integer("nodismk")));
        set("mkdname", code(dirName));
        set("goodno", code(item.text("goodno")));
        set("omemo", code(flavours.lcTemp_memo));
        set("rem", code(flavours.lcTemp_memon));
        lastWhole = M + Decimal(1);
        const int mainAt = lines.position();
        // 14. A combo offer, on the store's tables only.
        if (!server && core::markChar(marks::promo_module_on) == u'1') {
            if (const auto combo = comboOffer(directory, key)) {
                const tiles::Promotion* offer = &combo->offer;
                OrderingRow partner, partnerDir;
                const QString pdir = fixedCode(combo->directory, kMenuCodeWidth);
                first({"tsmenui", {{"tsmno", code(pdir)}, {"pkno", number(combo->key)}}, {}, 1},
                      partner);
                first({"tsmenu", {{"tsmno", code(pdir)}}, {}, 1}, partnerDir);
                header.setValue("imaxno", number(I + 2));
                header.setValue("bmaxno", number(B + 2));
                const Decimal pprice =
                    offer->promt2 == 1 ? offer->mprice : partner.number("saleprice");
                lines.append();
                set("goodname2", code(partner.text("goodname")));
                set("tradeqty", qty);
                set("saleprice", pprice);
                set("saleprice2", pprice);
                set("cost", partner.number("cost"));
                set("pkno", number(I + 2));
                set("bpkno", number(B + 2));
                set("line_no", M + Decimal(2));
                set("tsmno", code(pdir));
                set("tsgno", number(combo->key));
                set("mkdname", code(partnerDir.text("tsmname")));
                set("goodno", code(partner.text("goodno")));
                if (offer->promt2 != 1) {
                    header.setValue("imaxno", number(I + 3));
                    QString discount = core::text(msg::comboDiscountName);
                    if (core::markChar(marks::promo_disc_show_amount) == u'1')
                        discount +=
                            core::text(msg::comboDiscountSum)
                                .arg(QString::fromStdString(offer->mdis.toString(d_.price)));
                    lines.append();
                    set("goodname2", code(discount));
                    set("tradeqty", qty);
                    set("saleprice", -offer->mdis);
                    set("saleprice2", -offer->mdis);
                    set("pkno", number(I + 3));
                    set("bpkno", number(B + 2));
                    set("line_no", M + *Decimal::parse("2.1"));
                    set("mkdname", code(QStringLiteral("單折")));
                    set("okind", code(QStringLiteral("折")));
                    set("datakind", number(1));
                    set("discname", code(QStringLiteral("單品折讓")));
                }
                lastWhole = M + Decimal(2);
            }
        }
        // 15. The second screen's row of the main line.
        if (secondScreen && lines.moveTo(mainAt))
            scr2.appendLine(screenLine(lines));
        // 16. The components, numbered on from the last whole line number.
        for (const Component& c : components) {
            lastWhole += Decimal(1);
            lines.append();
            set("goodname2", code(c.goodname2));
            set("listprice", c.listprice);
            set("okind", code(words_.attach));
            set("tradeqty", qty);
            set("mkdname", code(dirName));
            set("tsmno", code(c.tsmno));
            set("tsgno", number(c.tsgno));
            set("goodno", code(c.goodno));
            set("bpkno", number(B + 1));
            set("line_no", lastWhole);
            set("pkno", number(0));
        }
        // 17. Every line without a key takes the next one.
        const int pk = lines.fieldIndex("pkno");
        for (int i = 0, n = lines.rowCount(); i < n; ++i) {
            if (db::asInt(lines.valueAt(i, pk)) != 0 || !lines.moveTo(i))
                continue;
            const long long k = db::asInt(header.value("imaxno")) + 1;
            header.setValue("imaxno", number(k));
            set("pkno", number(k));
            if (secondScreen)
                scr2.appendLine(screenLine(lines));
        }
    }
    // 18. The boxes; 19. the totals.
    if (weightFailed)
        screen_.showItem(QString(), QStringLiteral("0"));
    else
        screen_.showItem(name, QString::fromStdString(qty.toString(d_.qty)));
    const OrderTotals totals = screen_.refreshTotals();
    // 20. The last line current, the customer displays; 21. the order grid.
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
