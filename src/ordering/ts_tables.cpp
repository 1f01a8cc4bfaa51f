/*
 * Defines the schema of the restaurant ordering database as data and hands out one shared copy of
 * it. Five functions each return the tables of one area; build joins them and adds two views that
 * buffer an open order. tsTable and fieldOf search the shared copy, and ensureTsDatabase passes it
 * on to bring the store up to it. The server tables are generated from the same definitions, so a
 * field changed here changes their SQL too, and the first tag listed for a table supplies its
 * server index.
 */
#include "ordering/ts_tables.h"

#include "database/builders.h"
#include "platform/db/ddl.h"
#include "platform/db/locks.h"
#include "tiles/tl_database.h"

namespace memberpos::ordering {

using namespace database::builders;
using db::TableDef;

namespace {

// Names, captions and font texts: the widths of this system's comparable fields.
constexpr int kName = 60;
constexpr int kFont = 60;

FieldDef colour(const char* name)
{
    return N(name, 10, 0);
}
FieldDef flag(const char* name)
{
    return N(name, 5, 0);
}
FieldDef key(const char* name)
{
    return N(name, 5, 0);
}
FieldDef price(const char* name)
{
    return N(name, 14, 4);
}
// One decimal lets a row be numbered between two others, such as 2.5 between 2 and 3, without
// renumbering them.
FieldDef lineNo(const char* name = "line_no")
{
    return N(name, 7, 1);
}
// Numeric parts are given the width their field is declared with, such as 5 for pkno or 7 for
// line_no; character, date and integer parts leave it at 0. When a numeric field's width changes,
// its key parts must follow.
KeyPart k(const char* field, int width = 0)
{
    return KeyPart{field, width, 0};
}

// Tables join by shared codes: tsmno ties a menu's tables together, and gtstno ties tstst to
// tststm, tststgi and the tables that refer to them. Candidate tags mark keys that must be unique,
// while plain tags let rows repeat. Where a table has two tags, the one on tsmno and pkno stands
// first because twinDdl indexes the first tag only; the second adds line_no for reading rows in
// line order.
std::vector<TableDef> menuTables()
{
    return {
        {"tsmenu",
         {C("tsmno", 10), C("tsmname", kName), colour("tsmcolor"), colour("tsmbcolor"),
          C("tsmfont", kFont), flag("showmk"), N("tindex", 5, 0)},
         {candidateTag("tsmno", {k("tsmno")})}},
        {"tsmmk",
         {C("tsmno", 10), key("pkno"), C("mkdname", kName), lineNo(), colour("tskcolor"),
          colour("tskbcolor"), C("tskfont", kFont), N("tstqty", 5, 0)},
         {candidateTag("tsmmk", {k("tsmno"), k("pkno", 5)}),
          tag("tsmmkl", {k("tsmno"), k("line_no", 7)})}},
        {"tsmmg",
         {C("tsmno", 10),     key("kpkno"),        key("pkno"),
          C("goodno", 20),    C("goodname2", 100), C("mkdname", kName),
          lineNo(),           price("listprice"),  price("cost"),
          colour("tsgcolor"), colour("tsgbcolor"), C("tsgfont", kFont),
          flag("pakmark"),    N("tstqty", 5, 0),   N("sizeqty", 5, 0),
          N("pakqty", 5, 0),  flag("stopmark"),    flag("kbmark"),
          flag("nosmark"),    flag("notdis")},
         {candidateTag("tsmmg", {k("tsmno"), k("pkno", 5)}),
          tag("tsmmgk", {k("tsmno"), k("kpkno", 5), k("line_no", 7)})}},
        {"tsmmgs",
         {C("tsmno", 10), key("kpkno"), key("gpkno"), key("pkno"), C("sizename", kName),
          price("listprice"), lineNo()},
         {tag("tsmmgs", {k("tsmno"), k("kpkno", 5), k("gpkno", 5), k("pkno", 5)})}},
        {"tstst", {C("gtstno", 20), C("gtstname", kName)}, {candidateTag("tstst", {k("gtstno")})}},
        {"tststm",
         {C("gtstno", 20), N("pkno", 10, 0), C("tstname", 60), price("addprice"), lineNo(),
          N("oneflag", 5, 0), N("maxflag", 10, 0), colour("bbackcolor"), C("gfontname", kFont),
          colour("gfontcolor"), N("dflag", 1, 0)},
         {candidateTag("tststm", {k("gtstno"), k("pkno", 10)})}},
        {"tsmmgt",
         {C("tsmno", 10), key("kpkno"), key("gpkno"), C("gtstno", 20), lineNo()},
         {tag("tsmmgt", {k("tsmno"), k("kpkno", 5), k("gpkno", 5)})}},
        {"tsmmkt",
         {C("tsmno", 10), key("kpkno"), C("gtstno", 20), lineNo()},
         {tag("tsmmkt", {k("tsmno"), k("kpkno", 5)})}},
        {"tsmmgp",
         {C("tsmno", 10), key("kpkno"), key("gpkno"), C("gtstno", 20), C("pkname", 60), lineNo()},
         {tag("tsmmgp", {k("tsmno"), k("kpkno", 5), k("gpkno", 5)})}},
        {"tststg",
         {C("gtstno", 20), flag("addmark"), price("taddpri")},
         {candidateTag("tststg", {k("gtstno")})}},
        {"tststgi",
         {C("gtstno", 20), N("pkno", 10, 0), C("pkgoodname", 60), C("goodno", 20),
          price("addprice"), lineNo(), N("oneflag", 1, 0), N("maxflag", 10, 0), flag("qtyflag"),
          colour("bbackcolor"), C("gfontname", kFont), colour("gfontcolor"), N("minflag", 10, 0),
          N("pkqty", 10, 0), N("dflag", 1, 0)},
         {candidateTag("tststgi", {k("gtstno"), k("pkno", 10)})}},
    };
}

// tsmno and pkno together name an item: tsmenui holds each pair once, while tststg2, tsfset and
// promo may hold several rows for it and so use plain tags. In tsfset, fsetno leads on to the one
// row of flavor with that code.
std::vector<TableDef> simplifiedTables()
{
    return {
        {"tsmenui",
         {C("tsmno", 10), key("pkno"), C("goodname", 100), C("goodno", 20), price("saleprice"),
          price("cost"), N("goodtype", 2, 0), D("probdate"), D("proedate"), price("proprice"),
          flag("nodismk"), price("mebprice"), price("olistprice"), flag("weightmk"),
          N("tiindex", 5, 0), colour("tsgcolor"), colour("tsgbcolor"), C("tsgfont", kFont)},
         {candidateTag("tsmenui", {k("tsmno"), k("pkno", 5)})}},
        // The simplified edition's set-meal components: a layout of its own, so it cannot
        // share the full edition's group table.
        {"tststg2",
         {C("tsmno", 10), key("pkno"), C("goodname", 100), price("saleprice"), C("gtsmno", 10),
          key("igpkno")},
         {tag("tststg2", {k("tsmno"), k("pkno", 5)})}},
        {"taste",
         {C("tasteno", 10), C("taname", kName), price("taprice"), colour("tstcolor"),
          colour("tstbcolor"), C("tstfont", kFont)},
         {candidateTag("taste", {k("tasteno")})}},
        {"tsfset",
         {C("tsmno", 10), key("pkno"), C("fsetno", 10)},
         {tag("tsfset", {k("tsmno"), k("pkno", 5), k("fsetno")})}},
        {"flavor",
         {C("fsetno", 10), N("maxqty", 5, 0), N("minqty", 5, 0)},
         {candidateTag("flavor", {k("fsetno")})}},
        {"promo",
         {C("promono", 10), N("promtype", 2, 0), C("tsmno", 10), key("pkno"), D("pbdate"),
          D("pedate"), C("pbtime", 5), C("petime", 5), flag("forhere"), flag("togo"),
          flag("delivery"), C("mtsmno", 10), key("mpkno"), flag("promt2"), price("mprice"),
          price("mdis")},
         {tag("promo", {k("tsmno"), k("pkno", 5)})}},
    };
}

// The promotion rules of an item: a date window, a daily time window and, but for the
// timed sale, the day flags.
std::vector<FieldDef> promotionFields(bool dayFlags)
{
    // These ten fields open all five promotion tables in the same order. Hours and minutes are
    // separate whole numbers, so a window that starts at 9:30 has beghour 9 and begmin 30.
    std::vector<FieldDef> f{C("tsmno", 10),     key("gpkno"),       D("begdate"),
                            D("enddate"),       N("beghour", 2, 0), N("begmin", 2, 0),
                            N("endhour", 2, 0), N("endmin", 2, 0),  price("promprice"),
                            N("promdis", 6, 2)};
    // With the flags the shared part is 18 fields long, without them 10; promotion3 is the table
    // that passes false.
    if (dayFlags)
        for (const char* d : {"day1", "day2", "day3", "day4", "day5", "day6", "day7", "day8"})
            f.push_back(flag(d));
    return f;
}

std::vector<TableDef> promotionTables()
{
    // Both lists come by value, so f can be extended and returned, with the extra fields after the
    // shared ones. promotion1 gets 18 + 3 = 21 fields, and its day9 and day10 stand after gsize,
    // not next to day8.
    auto with = [](std::vector<FieldDef> f, std::vector<FieldDef> more) {
        f.insert(f.end(), more.begin(), more.end());
        return f;
    };
    // The tag takes its table's name and is not unique, so one item can have several promotions,
    // for instance in different date windows.
    auto itemTag = [](const char* name) {
        return std::vector<TagDef>{tag(name, {k("tsmno"), k("gpkno", 5)})};
    };
    // promotion5 spells out its tags because it needs a second one, which finds the rows sharing a
    // promno. The item tag stays first, as the server index is taken from it.
    return {
        {"promotion1",
         with(promotionFields(true), {C("gsize", kName), flag("day9"), flag("day10")}),
         itemTag("promotion1")},
        {"promotion2",
         with(promotionFields(true),
              {C("tsmno2", 10), key("gpkno2"), N("tradeqty", 13, 3), N("tradeqty2", 13, 3)}),
         itemTag("promotion2")},
        {"promotion3", with(promotionFields(false), {C("gsize", kName)}), itemTag("promotion3")},
        {"promotion4",
         with(promotionFields(true),
              {flag("dstype"), price("setamo"), N("discrate", 10, 4), price("disprice")}),
         itemTag("promotion4")},
        {"promotion5",
         with(promotionFields(true),
              {C("promno", 10), C("tsmno2", 10), key("gpkno2"), N("tradeqty", 13, 3),
               N("tradeqty2", 13, 3), flag("bommark"), C("goodname2", 100), C("mkdname", kName),
               price("saleprice"), lineNo()}),
         {tag("promotion5", {k("tsmno"), k("gpkno", 5)}), tag("promotion5n", {k("promno")})}},
        {"holitem", {D("holdate")}, {tag("holitem", {k("holdate")})}},
    };
}

// The two layouts differ in shape: tstable has a row per table, keyed by areano and pkno, while
// tstable2 has a row per area with 25 numbered sets of columns. The tag tstablet finds a table by
// tableno without its area.
std::vector<TableDef> tableMapTables()
{
    TableDef first{
        "tstable",
        {C("areano", 10), key("pkno"), N("line_no", 6, 1), C("tableno", 20), C("tablename", kName),
         N("tbtype", 2, 0), colour("tbcolor"), C("tbfont", kFont), price("tbtop"), price("tbleft"),
         price("tbwidth"), price("tbheight"), price("acttop"), price("actleft"), price("actwidth"),
         price("actheight"), price("tbpamt"), N("usetime", 5, 0), C("nowcond", 10), C("intime", 5),
         N("inpeople", 5, 0), price("tamount"), N("prncond", 5, 0), C("btableno", 20),
         flag("tablebind"), flag("dpmark"), flag("sonmark"), N("mpkno", 5, 0), C("mtableno", 20),
         flag("savemark"), flag("opmark"), C("opuser", 40),
         // Who holds the in-use mark: the machine and the run, so a mark a run left behind
         // on this machine can be taken over.
         C("opmachine", 40), C("oprunid", 40)},
        {candidateTag("tstable", {k("areano"), k("pkno", 5)}), tag("tstablet", {k("tableno")})}};
    // One row per area with its numbered slots: a layout of its own.
    TableDef second{"tstable2", {C("areano", 10)}, {candidateTag("tstable2", {k("areano")})}};
    // The loop below picks these stems by index, so their order decides which type and width a
    // column gets. Swapping the first two here alone would make ttime 20 wide and tabno 5.
    static const std::string slot[] = {"tabno", "ttime",    "tmqty", "tamo",
                                       "btrem", "tabcolor", "opuser"};
    // Numbers start at 1 and go into the names without padding: n = 3 gives tabno3, ttime3 and so
    // on to opuser3.
    for (int n = 1; n <= 25; ++n) {
        const std::string s = std::to_string(n);
        second.fields.push_back({slot[0] + s, db::FieldType::Char, 20, 0});
        second.fields.push_back({slot[1] + s, db::FieldType::Char, 5, 0});
        second.fields.push_back({slot[2] + s, db::FieldType::Numeric, 5, 0});
        second.fields.push_back({slot[3] + s, db::FieldType::Numeric, 14, 4});
        second.fields.push_back({slot[4] + s, db::FieldType::Char, 20, 0});
        second.fields.push_back({slot[5] + s, db::FieldType::Numeric, 10, 0});
        second.fields.push_back({slot[6] + s, db::FieldType::Char, 40, 0});
    }
    second.fields.push_back(N("usetime", 5, 0));
    // A second pass puts these columns after usetime instead of beside their slot's opuser; the
    // number ties them to the slot. The whole row has 1 + 175 + 1 + 50 = 227 fields.
    for (int n = 1; n <= 25; ++n) {
        second.fields.push_back({"opmach" + std::to_string(n), db::FieldType::Char, 40, 0});
        second.fields.push_back({"oprun" + std::to_string(n), db::FieldType::Char, 40, 0});
    }
    return {
        first,
        second,
        {"tsarea", {C("areano", 10), N("imaxno", 5, 0)}, {candidateTag("tsarea", {k("areano")})}},
        {"psusermark", {C("logno", 10), C("salesno", 10)}, {tag("psusermark", {k("logno")})}},
    };
}

// The open orders of the tables: the header fields the classes read and the line fields of
// the open sale with the restaurant's own.
std::vector<TableDef> orderTables()
{
    // tradeno links the lines in topitem to their header in toutp. It is unique in the header,
    // while toutpd finds orders by deskno and allows several. topitemn sorts by tradeno and
    // line_no, the order that topitem_v asks for.
    return {
        {"toutp",
         {C("tradeno", 16), C("deskno", 20), C("ctmno", 10), C("sendtype", 100), D("tradedate"),
          C("tradetime", 5), N("taxrate", 10, 4), I("imaxno"), I("bmaxno")},
         {candidateTag("toutpn", {k("tradeno")}), tag("toutpd", {k("deskno")})}},
        {"topitem",
         {C("tradeno", 16),
          N("line_no", 7, 1),
          C("goodname2", 100),
          C("goodno", 20),
          N("tradeqty", 13, 3),
          price("saleprice"),
          price("saleprice2"),
          price("cost"),
          I("pkno"),
          I("bpkno"),
          C("okind", 16),
          C("rem", 40),
          C("gnote2", 40),
          C("gnote15", 40),
          I("prtmark"),
          C("smemo", 250),
          C("omemo", 250),
          C("pmemo", 250),
          C("sizerem", 100),
          C("orem", 100),
          C("pgrem", 100),
          price("oaddpri"),
          price("paddpri"),
          C("tsmno", 10),
          I("tskno"),
          I("tsgno"),
          I("nosmark"),
          flag("notdis"),
          N("tradeqty2", 13, 3),
          price("listprice"),
          C("mkdname", kName),
          flag("datakind"),
          C("discname", 20)},
         {tag("topitemn", {k("tradeno"), k("line_no", 7)})}},
        // The last order number handed out: one row, `seqkey` 1.
        {"tsseqno", {I("seqkey"), I("lastno")}, {candidateTag("tsseqno", {k("seqkey")})}},
    };
}

db::DatabaseDef build()
{
    db::DatabaseDef def;
    def.name = kTsDatabase;
    for (auto part :
         {menuTables(), simplifiedTables(), promotionTables(), tableMapTables(), orderTables()})
        def.tables.insert(def.tables.end(), part.begin(), part.end());

    // toutp_v loads the order whose tradeno is given as a parameter, one row at most since that
    // field is a candidate key. sendUpdates lets the edited buffer be written back, and keyFields
    // tells which stored row to match.
    db::ViewDef header;
    header.name = "toutp_v";
    header.baseTable = "toutp";
    header.filter = db::ViewFilter::EqualsParam;
    header.filterField = "tradeno";
    header.sendUpdates = true;
    header.keyFields = {"tradeno"};
    // topitem_v takes its tradeno from the row held in toutp_v, so the header has to be loaded
    // before the lines.
    db::ViewDef lines;
    lines.name = "topitem_v";
    lines.baseTable = "topitem";
    lines.filter = db::ViewFilter::EqualsParent;
    lines.filterField = "tradeno";
    lines.parentView = "toutp_v";
    lines.parentField = "tradeno";
    lines.order = {"tradeno", "line_no"};
    lines.sendUpdates = true;
    // Lines are matched by pkno and not by line_no, so a line can be renumbered in the buffer and
    // still find its stored row. pkno must therefore be unique within an order.
    lines.keyFields = {"tradeno", "pkno"};
    def.views = {header, lines};
    return def;
}

} // namespace

const db::DatabaseDef& tsDatabase()
{
    // Built on the first call and kept unchanged until the program ends, so the pointers that
    // tsTable and fieldOf give into it stay valid and are not the caller's to free.
    static const db::DatabaseDef def = build();
    return def;
}

const db::TableDef* tsTable(std::string_view name)
{
    for (const db::TableDef& t : tsDatabase().tables)
        if (t.name == name)
            return &t;
    return nullptr;
}

const db::FieldDef* fieldOf(const db::TableDef* table, std::string_view name)
{
    // Accepting no table lets calls be nested: fieldOf(tsTable("tsmenu"), "tindex") needs no check
    // in between.
    if (!table)
        return nullptr;
    for (const db::FieldDef& f : table->fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

void ensureTsDatabase(db::Connection& connection)
{
    // The order counter starts with its one row.
    tiles::ensureOwnDatabase(connection, tsDatabase(), "tsmenu", [&](const db::TableDef& t) {
        // lastno 0 says that no number has been handed out yet. The INSERT spells out the table's
        // name, so it must change together with kOrderCounter, as must the row that twinDdl
        // writes.
        if (t.name == kOrderCounter)
            connection.exec("INSERT INTO tsseqno (seqkey, lastno) VALUES (1, 0)");
    });
}

} // namespace memberpos::ordering
