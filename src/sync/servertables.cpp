/*
 * Describes every server table the sync code works with, turns local values into the text or
 * number a server column takes, and writes the SQL that creates the tables. build() puts the list
 * together once, mostly through table(), which takes width, decimals and type from the local field
 * definitions and lets a Rule override them where the server differs. serverTables() and
 * serverTable() hand out that one shared, constant list. For each column a writer passes the
 * table, the column and the local value to serverValue(), which goes by the column's form;
 * createTableDdl() reads the same forms through sqlType(), so a changed form or width alters both
 * the values sent and the tables created.
 */
#include "sync/servertables.h"

#include "core/blanks.h"
#include "database/definitions.h"

#include <QDate>
#include <algorithm>
#include <stdexcept>

namespace memberpos::sync {

namespace {

// A column whose form differs from what its local field would give.
struct Rule {
    // Matched by exact name against the written and the read-only words of the table; a rule whose
    // column stands in neither list has no effect.
    const char* column;
    ValueForm form;
    // Read for Number and Rounded only. A rule of those forms that leaves it out gets 0 decimals,
    // not the decimals of the local field.
    int decimals = 0;
    // A null pointer means the local field of the column's own name, so null and "" are different
    // choices.
    const char* source = nullptr; // another local field; "" for none
    const char* fixed = "";
    int width = 0; // for a column that no local field fills
};

// Looks a field up in the st, mp, ga and oi definitions, in that order. The result points into
// those definitions and is null when the table or the field is unknown.
const db::FieldDef* localField(const std::string& table, const std::string& field)
{
    for (const db::DatabaseDef* d : {&database::stDatabase(), &database::mpDatabase(),
                                     &database::gaDatabase(), &database::oiDatabase()}) {
        for (const db::TableDef& t : d->tables) {
            if (t.name != table)
                continue;
            for (const db::FieldDef& f : t.fields)
                if (f.name == field)
                    return &f;
            // The first table of that name settles the search: a field missing from it is not
            // looked for in a later database that has a table of the same name.
            return nullptr;
        }
    }
    return nullptr;
}

// Gives the column the form its local field suggests, before table() lays a rule over it. The
// server name may differ from the field's name, which is kept in `source` for the writer.
ServerColumn fromField(const std::string& name, const db::FieldDef* f)
{
    ServerColumn c;
    c.name = name;
    // `source` is left unset here, which tells such a column from one backed by a local field. A
    // misspelt column name in a list ends up here too and becomes a 20-character text without any
    // error.
    if (!f) { // no local field of that name: a text the writer fills
        c.form = ValueForm::Trimmed;
        c.width = 20;
        return c;
    }
    c.source = f->name;
    switch (f->type) {
    case db::FieldType::Char:
        c.form = ValueForm::Padded;
        c.width = f->width;
        break;
    case db::FieldType::Memo:
        c.form = ValueForm::Memo;
        break;
    // A local date-time loses its time on the way: both types are sent as the eight characters of
    // yyyymmdd.
    case db::FieldType::Date:
    case db::FieldType::DateTime:
        c.form = ValueForm::Date;
        c.width = 8;
        break;
    case db::FieldType::Numeric:
        c.form = ValueForm::Number;
        c.width = f->width;
        c.decimals = f->decimals;
        break;
    // Logical fields travel as whole numbers, so the server column is an int and not a boolean
    // type.
    case db::FieldType::Integer:
    case db::FieldType::Logical:
        c.form = ValueForm::Integer;
        break;
    }
    return c;
}

// Splits a column list at blanks, commas and line feeds; several separators in a row give no empty
// words. A tab is not a separator and would become part of a name.
std::vector<std::string> words(const char* text)
{
    std::vector<std::string> out;
    std::string w;
    for (const char* p = text;; ++p) {
        if (*p == ' ' || *p == ',' || *p == '\n' || *p == '\0') {
            // The word is stored before the end of the text is tested, otherwise the last column
            // of every list would be lost. An empty text gives an empty list, which is how table()
            // does without read-only columns.
            if (!w.empty())
                out.push_back(w);
            w.clear();
            if (*p == '\0')
                break;
        } else {
            w += *p;
        }
    }
    return out;
}

// The dept_code, title and psalesno columns that every uploaded table carries.
const Rule deptno{"deptno", ValueForm::Trimmed, 0, "", "", 10};
// Two rules for one column: titleFixed sends 00 whatever the local row holds, while titleStore
// sends the text its writer supplies. A table takes one of them.
const Rule titleFixed{"titleno", ValueForm::Fixed, 0, "", "00", 10};
const Rule titleStore{"titleno", ValueForm::Trimmed, 0, "", "", 10};
const Rule psalesno{"psalesno", ValueForm::Fixed, 0, "", "", 10};

// Builds a table from word lists. The order of the words becomes the order of the columns in
// CREATE TABLE and in writtenColumns(), with the read-only columns after the written ones.
// uniqueKey is left alone; build() sets it afterwards where the key must be unique.
ServerTable table(const char* name, const char* localTable, std::vector<std::string> key,
                  const char* columns, EmptyDate emptyDate, std::vector<Rule> rules = {},
                  const char* readOnly = "")
{
    ServerTable t;
    t.name = name;
    t.localTable = localTable;
    t.key = std::move(key);
    t.emptyDate = emptyDate;
    auto add = [&](const std::string& col, bool written) {
        // The loop has no break, so of two rules for one column the later one counts. The pointer
        // goes into `rules`, which this call owns, and is not kept beyond it.
        const Rule* rule = nullptr;
        for (const Rule& r : rules)
            if (col == r.column)
                rule = &r;
        // For cardno of st_outp the rule names vipno, so width and source come from that local
        // field. For deptno the rule's source is "", no field is looked up, and the width comes
        // from the rule.
        const std::string source = rule && rule->source ? rule->source : col;
        const db::FieldDef* f = source.empty() ? nullptr : localField(localTable, source);
        ServerColumn c = fromField(col, f);
        if (rule) {
            // The form is replaced but the field's width stays, unless the rule brings its own.
            // othpay1 of st_outp, for example, keeps the width of its local field and gets 4
            // decimals from its rule.
            c.form = rule->form;
            c.fixed = rule->fixed;
            if (rule->form == ValueForm::Rounded || rule->form == ValueForm::Number)
                c.decimals = rule->decimals;
            if (rule->width > 0)
                c.width = rule->width;
            // Comes after the rule's own width on purpose: a date is eight characters whatever the
            // rule or the local field says.
            if (c.form == ValueForm::Date)
                c.width = 8;
            // A local field without a width, such as an integer or a memo, leaves 0 here; 14 gives
            // such a column the same room as the usual amounts.
            if (c.width == 0 && (c.form == ValueForm::Rounded || c.form == ValueForm::Number))
                c.width = 14;
        }
        c.written = written;
        t.columns.push_back(std::move(c));
    };
    for (const std::string& col : words(columns))
        add(col, true);
    for (const std::string& col : words(readOnly))
        add(col, false);
    return t;
}

// For columns described by hand, with no local definition behind them. `source` stays unset, so
// the writer has to know itself where the value comes from. The name is copied, so a temporary
// text may be passed.
ServerColumn plain(const char* name, ValueForm form, int width, int decimals = 0)
{
    ServerColumn c;
    c.name = name;
    c.form = form;
    c.width = width;
    c.decimals = decimals;
    return c;
}

// Runs once, from serverTables(). The order of the tables is the order in which callers walk
// through them.
std::vector<ServerTable> build()
{
    using VF = ValueForm;
    std::vector<ServerTable> all;
    all.push_back(table(
        "st_outp", "outp", {"tradeno"},
        "tradeno salcno ctmno tradedate recpno addresss taxmark amount tax salesno stno moneypay "
        "discount tpay tdis clsmark tamount unpay remark monthsec sendtype signo sender discrate "
        "accno invono curtype exrate oamount payment rpmonth titleno paydate paymdate deptno "
        "tkindno upno ctmgkno idno caseno udfkey1 udfkey2 udfkey3 udfkey4 udfkey5 udfkey6 taxrate "
        "tradetime schno machno cashamount cashpay retcash samt epamt damt edamt crdno pcardno "
        "crdpay ckpay billpay pcardpay debtamt cardtype prepay deskno useno addpoint usepoint "
        "pointnote pchanger addcash rctmno1 rctmno2 imaxno muamt outmark tradedate2 tkname udfkey7 "
        "udfkey8 bmaxno othpay1 othpay2 manqty taxamount mtradeno rfax1 staxamo taxamount0 tax2 "
        "hmark othpay3 cardno bonkind editdate",
        EmptyDate::Blanks,
        {{"tradedate", VF::Date},
         {"paydate", VF::Date},
         {"paymdate", VF::Date},
         {"tradedate2", VF::Date},
         {"editdate", VF::Date},
         // The bill's own stno unless warehouse_code is set; the upload decides.
         {"stno", VF::Padded},
         titleFixed,
         deptno,
         {"idno", VF::Padded, 0, nullptr, "", 8},
         {"cardno", VF::Padded, 0, "vipno"},
         {"othpay1", VF::Rounded, 4},
         {"othpay2", VF::Rounded, 4},
         {"othpay3", VF::Rounded, 0},
         {"staxamo", VF::Rounded, 0}}));
    // A bill has a row here for each of its lines, so tradeno repeats and the key must not be made
    // unique; createTableDdl() gives it a plain index instead.
    all.push_back(table(
        "st_opitem", "opitem", {"tradeno"},
        "tradeno salcno ctmno line_no tradedate goodno saleprice tradeqty cost discrate saleprice2 "
        "pquan1 pquan2 pqty1 pqty2 pqty4 punit1 punit2 unit rem osaleprice gcost smark ctmgno "
        "gmark exrate curtype shipdate recpno goodno2 goodno3 rem1 gnote1 gnote2 gnote3 gnote4 "
        "gnote5 gnote15 bommark pkno lotno cobmk okind gamount dtgno erpuser prodno rem2 prtmark "
        "goodname2 bpkno sizemark omark pgmark sizerem orem pgrem saddpri oaddpri paddpri smemo "
        "omemo pmemo tsmno tskno tsgno primark kbmark nosmark note1 note2 note3 hmark stax "
        "tgitemno tcolor tsize taxrate gtaxmark taxamt disprice titleno pointqty vipno mpteacher "
        "scno scpkno",
        EmptyDate::Blanks,
        {{"tradedate", VF::Date},
         {"shipdate", VF::Date},
         {"pquan1", VF::Rounded, 4},
         {"pquan2", VF::Rounded, 4},
         titleFixed}));
    all.push_back(table("st_opitems", "opitems", {"tradeno"}, "tradeno salesno comm pkno",
                        EmptyDate::Blanks,
                        {{"comm", VF::Rounded, 4},
                         // Numbered 1, 2, 3 … in stored order by the upload: a
                         // whole number, so a bill of ten shares or more fits.
                         {"pkno", VF::Integer}}));
    // Some server columns are filled from local fields of another name: udcname1 from eundem,
    // atvdate from enddate, cardno from vipno. The rules carry this mapping, so renaming a local
    // field means changing them as well.
    all.push_back(table(
        "st_ctm", "ctm", {"ctmno"},
        "ctmno datadate ctmname email addressc tel1 fax1 mobtel idno attention sex photo01 rem "
        "birthdate blood areano ctmnamer ctmkname ctmidno salesno udcname1 baspoint stdate atvdate "
        "cardno deptno titleno",
        EmptyDate::Null,
        {{"udcname1", VF::Padded, 0, "eundem"},
         {"atvdate", VF::Date, 0, "enddate"},
         {"cardno", VF::Padded, 0, "vipno"},
         deptno,
         titleStore},
        "editdate outside discrate"));
    all.push_back(table("st_vipcnast", "vipcnast", {"vipno"},
                        "vipno datadate salesno vipname batvdate eatvdate pointqty remark ctmno "
                        "issueday losemark loseday baspoint effday tradeno deptno titleno vipkind",
                        EmptyDate::Null, {deptno, titleFixed}));
    // The tile columns have rules with the source "" because their form must not hang on the local
    // goods table. Without a rule, a column with no local field would be created as a 20-character
    // text instead of a number.
    all.push_back(table(
        "st_goods", "goods", {"goodno"},
        "goodno datadate goodname spec gbarcode sgoodno kindno size1 model unit cost scost "
        "listprice stocks desc2 desc12 photopath pointtype pointqty deptno titleno ckindno",
        EmptyDate::Null,
        {// Four decimals when the row is inserted, a whole number when it is updated.
         {"pointqty", VF::Rounded, 4},
         deptno,
         titleStore,
         // The goods tiles' own columns: kept on the server, read by the tiles only.
         {"zmark", VF::Integer, 0, ""},
         {"prmark", VF::Integer, 0, ""},
         {"tunitqty", VF::Number, 2, "", "", 10},
         {"weightmk", VF::Integer, 0, ""},
         {"gdrate1", VF::Number, 4, "", "", 10},
         {"gdrate2", VF::Number, 4, "", "", 10},
         {"gdrate3", VF::Number, 4, "", "", 10},
         {"gdrate4", VF::Number, 4, "", "", 10},
         {"gdrate5", VF::Number, 4, "", "", 10},
         {"peoplemk", VF::Integer, 0, ""},
         {"pqty", VF::Number, 3, "", "", 13},
         {"nodismk", VF::Integer, 0, ""}},
        "quantity safeqty cur_c cur_s unitf supno initqty pquan pquan1 punit1 pquan2 punit2 desc1 "
        "lastout lastin rem nw gw gwunit gweight meas discrate listprice1 listprice2 listprice3 "
        "listprice4 listprice5 poday poqty lowqty upqty lastpri lastcost artcost mancost manucost "
        "oemcost levelman leveloem mark1 cur_li cur_lc totcost totlevel grate packing dts measunit "
        "pkqty stopmark desc11 packing2 pdcost pdcost1 udcname1 udcname2 udcname3 udcname4 "
        "udcname5 udcname6 udcname7 udcname8 udcname9 udcname10 udcname11 udcname12 udcname13 "
        "udcname14 udcname15 udcname16 udcname17 udcname18 udcname19 unitgw ugwexpress limitprice "
        "mgoodno listprice6 listprice7 listprice8 listprice9 listprice10 cobmk scqty rgoodno "
        "lminqty gverno mpqty selfmark gtaxmark pgmark notaxmk staxmk shmark pgoodno stax zmark "
        "prmark "
        "tunitqty weightmk gdrate1 gdrate2 gdrate3 gdrate4 gdrate5 peoplemk pqty nodismk"));
    all.push_back(table("st_sales", "sales", {"salesno"},
                        "salesno salesname saddr tel mobile email startdate leftdate emptype rem "
                        "photopath deptno titleno",
                        EmptyDate::Null, {{"deptno", VF::Padded}, titleStore}));
    // addpoint, usepoint and uniqty all name the local field pointqty as their source. The table
    // only fixes their form and width; which of them gets the quantity of a given row is for the
    // writer to decide.
    all.push_back(table("st_adpoint", "chgpoint", {"tradeno"},
                        "tradeno tradedate ctmno cardno addpoint usepoint remark uniqty titleno "
                        "pgoodno deptno psalesno",
                        EmptyDate::Blanks,
                        {{"tradedate", VF::Date, 0, "datadate"},
                         {"cardno", VF::Padded, 0, "vipno"},
                         {"addpoint", VF::Rounded, 0, "pointqty"},
                         {"usepoint", VF::Rounded, 0, "pointqty"},
                         {"uniqty", VF::Rounded, 0, "pointqty"},
                         titleFixed,
                         deptno,
                         psalesno}));

    // The cloud points ledger: one row per card, or per card and points goods. Its key
    // is enforced on the server, so two first inserts of one card cannot both land.
    ServerTable ledger =
        table("mp_ctmdata", "goodpoint", {"vipno", "goodno"},
              "vipno ctmno pointqty prepay goodno titleno deptno psalesno", EmptyDate::Null,
              {{"vipno", VF::Trimmed, 0, nullptr, "", 40},
               {"ctmno", VF::Trimmed, 0, "", "", 10},
               {"pointqty", VF::Rounded, 0, nullptr, "", 14},
               {"prepay", VF::Rounded, 0, "", "", 14},
               {"goodno", VF::Trimmed, 0, nullptr, "", 20},
               titleFixed,
               deptno,
               psalesno});
    // Here the key is the pair of card and goods number. Two rows of one card with different goods
    // numbers may stand side by side, a second row with the same pair is refused.
    ledger.uniqueKey = true;
    all.push_back(ledger);

    all.push_back(table("mp_schclass", "schclass", {"tradeno"},
                        "tradeno tradedate bsdate esdate skind imaxno", EmptyDate::Blanks));
    all.push_back(table("mp_schclassi", "schclassi", {"tradeno"},
                        "tradeno line_no datadate btime etime goodno salesno croom rem sub hdkind "
                        "early spp overt pkno udfld1 udfld2",
                        EmptyDate::Blanks));
    // Called with no words, so table() only sets name, key and empty-date form; the columns are
    // then given by hand and marked as not written.
    ServerTable rest = table("mp_srest", "", {"vipno"}, "", EmptyDate::Null);
    rest.columns = {plain("vipno", VF::Trimmed, 40), plain("bdate", VF::Date, 8),
                    plain("edate", VF::Date, 8)};
    for (ServerColumn& c : rest.columns)
        c.written = false;
    all.push_back(rest);

    // Prepaid balances per member and currency; its key is enforced on the server.
    ServerTable cprepay;
    cprepay.name = "st_cprepay";
    // The currency is part of the key, so a member with balances in two currencies has two rows,
    // and an update by ctmno alone would hit both.
    cprepay.key = {"ctmno", "curtype"};
    cprepay.uniqueKey = true;
    // Amounts carry the amount decimals (amount_decimals) when they are sent.
    cprepay.columns = {plain("ctmno", VF::Padded, 10), plain("curtype", VF::Trimmed, 3),
                       plain("prepay", VF::Number, 18, 4)};
    all.push_back(cprepay);

    ServerTable preout;
    preout.name = "st_preout";
    preout.key = {"cashino"};
    preout.uniqueKey = true;
    preout.columns = {plain("cashino", VF::Trimmed, 10),  plain("ctmno", VF::Padded, 10),
                      plain("curtype", VF::Trimmed, 3),   plain("preamt", VF::Number, 14, 4),
                      plain("datadate", VF::Date, 8),     plain("cashpay", VF::Number, 14, 4),
                      plain("subpay", VF::Number, 14, 4), plain("salesno", VF::Trimmed, 10),
                      plain("tradetime", VF::Trimmed, 5), plain("deptno", VF::Trimmed, 10),
                      plain("ctmidno", VF::Trimmed, 10),  plain("taxamount", VF::Number, 14, 4),
                      plain("recpno", VF::Trimmed, 10),   plain("outmark", VF::Integer, 0),
                      plain("inspay", VF::Number, 14, 4), plain("rem", VF::Memo, 0),
                      plain("schno", VF::Trimmed, 10)};
    // Sets the flag for every column, so a column added to this table later counts as written
    // unless it is named here too.
    for (ServerColumn& c : preout.columns)
        c.written = c.name != "recpno" && c.name != "outmark" && c.name != "inspay" &&
                    c.name != "rem" && c.name != "schno";
    all.push_back(preout);

    // The server promotion tile's tables: kept on the server by the shop, read by the tile
    // only (dates as the other tables hold them, a null date allowed).
    const auto readOnly = [](ServerTable t) {
        for (ServerColumn& c : t.columns)
            c.written = false;
        return t;
    };
    // Makes both promotion tables, which share the date, hour and weekday columns. With `quantity`
    // the table also has goodno2, tradeqty and tradeqty2; without it, day10.
    const auto promotion = [&](const char* name, bool quantity) {
        ServerTable t;
        t.name = name;
        t.key = {"goodno"};
        t.columns = {plain("goodno", VF::Padded, 20)};
        if (quantity)
            for (const ServerColumn& c :
                 {plain("goodno2", VF::Padded, 20), plain("tradeqty", VF::Number, 13, 3),
                  plain("tradeqty2", VF::Number, 13, 3)})
                t.columns.push_back(c);
        for (const ServerColumn& c :
             {plain("begdate", VF::Date, 8), plain("enddate", VF::Date, 8),
              plain("beghour", VF::Integer, 0), plain("begmin", VF::Integer, 0),
              plain("endhour", VF::Integer, 0), plain("endmin", VF::Integer, 0)})
            t.columns.push_back(c);
        for (const char* d : {"day1", "day2", "day3", "day4", "day5", "day6", "day7"})
            t.columns.push_back(plain(d, VF::Integer, 0));
        if (!quantity)
            t.columns.push_back(plain("day10", VF::Integer, 0));
        t.columns.push_back(plain("promprice", VF::Number, 14, 4));
        t.columns.push_back(plain("promdis", VF::Number, 6, 2));
        return readOnly(t);
    };
    {
        ServerTable endsales;
        endsales.name = "st_endsales";
        endsales.key = {"goodno"};
        endsales.columns = {plain("goodno", VF::Padded, 20), plain("gmark", VF::Integer, 0),
                            plain("besdate", VF::Date, 8), plain("eesdate", VF::Date, 8)};
        all.push_back(readOnly(endsales));
        ServerTable cgitem;
        cgitem.name = "st_cgitem";
        cgitem.key = {"goodno", "ctmno"};
        cgitem.columns = {plain("goodno", VF::Padded, 20), plain("ctmno", VF::Padded, 10),
                          plain("saleprice", VF::Number, 14, 4), plain("edate", VF::Date, 8)};
        all.push_back(readOnly(cgitem));
        ServerTable goods2;
        goods2.name = "st_goods2";
        goods2.key = {"goodno"};
        goods2.columns = {plain("goodno", VF::Padded, 20)};
        // Adds ten pairs, maxqty1 and mprice1 up to maxqty10 and mprice10, so the table has 21
        // columns with goodno. The joined name lives until the end of the statement, long enough
        // for plain() to copy it.
        for (int k = 1; k <= 10; ++k) {
            const std::string n = std::to_string(k);
            goods2.columns.push_back(plain(("maxqty" + n).c_str(), VF::Number, 13, 3));
            goods2.columns.push_back(plain(("mprice" + n).c_str(), VF::Number, 14, 4));
        }
        all.push_back(readOnly(goods2));
        ServerTable bom;
        bom.name = "st_bom";
        bom.key = {"prodno"};
        bom.columns = {plain("prodno", VF::Padded, 20)};
        all.push_back(readOnly(bom));
        ServerTable bitem;
        bitem.name = "st_bitem";
        bitem.key = {"prodno"};
        bitem.columns = {plain("prodno", VF::Padded, 20), plain("goodno", VF::Padded, 20),
                         plain("bomqty", VF::Number, 13, 3), plain("line_no", VF::Number, 7, 1)};
        all.push_back(readOnly(bitem));
        all.push_back(promotion("st_promotion1", false));
        all.push_back(promotion("st_promotion2", true));
    }

    // One row per key: the server refuses a second first insert of a member, card, goods
    // item, staff member, point change, bill or schedule, so two workstations uploading
    // the same new rows leave one each (the loser finds the winner's row).
    for (ServerTable& t : all)
        for (const char* name : {"st_outp", "st_ctm", "st_vipcnast", "st_goods", "st_sales",
                                 "st_adpoint", "mp_schclass"})
            if (t.name == name)
                t.uniqueKey = true;

    // Ours: the key of every outbox row the server has applied. The sender inserts the
    // key in the transaction that applies the row, so a second send of the same row (a
    // sender killed before it noted the delivery, two senders at once) meets the key and
    // adds nothing.
    ServerTable applied;
    // Added after the loop above, so it has to set uniqueKey itself. Without the primary key that
    // follows from it, a repeated insert of an applykey would succeed and the change would be
    // applied twice.
    applied.name = kAppliedKeyTable;
    applied.key = {"applykey"};
    applied.uniqueKey = true;
    applied.columns = {plain("applykey", VF::Trimmed, 40), plain("kind", VF::Trimmed, 12),
                       plain("tradeno", VF::Trimmed, 20), plain("deptno", VF::Trimmed, 10),
                       plain("applied", VF::Trimmed, 19)};
    all.push_back(applied);
    return all;
}

// Chooses the column type from the form alone. Text on SQL Server is nvarchar, whose length counts
// characters beyond the local code page as well; every other kind of server gets the PostgreSQL
// spelling.
QString sqlType(const ServerColumn& c, odbc::ServerKind kind)
{
    const bool mssql = kind == odbc::ServerKind::SqlServer;
    switch (c.form) {
    case ValueForm::Padded:
    case ValueForm::Trimmed:
    case ValueForm::Fixed:
        // At least 1, since neither server accepts a text column of length 0.
        return QStringLiteral("%1(%2)")
            .arg(mssql ? QStringLiteral("nvarchar") : QStringLiteral("varchar"))
            .arg(std::max(c.width, 1));
    case ValueForm::Memo:
        return mssql ? QStringLiteral("nvarchar(max)") : QStringLiteral("text");
    case ValueForm::Date:
        // SQL Server keeps a real date (eight blanks arrive as 1900-01-01, which readers
        // take as empty); PostgreSQL turns no blank text into a date, so it keeps the text.
        return mssql ? QStringLiteral("datetime") : QStringLiteral("varchar(8)");
    case ValueForm::Number:
    case ValueForm::Rounded:
        // Every server number keeps four decimals at least, as the upload may send them.
        return QStringLiteral("numeric(%1,%2)")
            .arg(std::max(c.width, 14) + 4)
            .arg(std::max(c.decimals, 4));
    case ValueForm::Integer:
        return QStringLiteral("int");
    }
    return QStringLiteral("varchar(20)");
}

} // namespace

// Exact, case-sensitive search; null when the table has no such column, so callers must test the
// result. The pointer goes into `columns` and holds as long as the table is neither changed nor
// destroyed.
const ServerColumn* ServerTable::column(std::string_view name) const
{
    for (const ServerColumn& c : columns)
        if (c.name == name)
            return &c;
    return nullptr;
}

// Keeps the order of `columns`, so a statement built from these names and values gathered in the
// same order match up.
std::vector<std::string> ServerTable::writtenColumns() const
{
    std::vector<std::string> out;
    for (const ServerColumn& c : columns)
        if (c.written)
            out.push_back(c.name);
    return out;
}

// The list is built at the first call and stays until the program ends, so references to its
// tables and columns can be kept.
const std::vector<ServerTable>& serverTables()
{
    static const std::vector<ServerTable> all = build();
    return all;
}

const ServerTable& serverTable(std::string_view name)
{
    for (const ServerTable& t : serverTables())
        if (t.name == name)
            return t;
    // An unknown name is taken as a mistake in the calling code, so it throws instead of returning
    // an empty table.
    throw std::out_of_range("no server table " + std::string(name));
}

// Returns eight digits, or an empty string for a text that is no valid date; serverValue() then
// puts blanks or null in its place. 2024-03-05 becomes 20240305, 2024-02-30 becomes empty.
QString yyyymmdd(const std::string& localDate)
{
    // A date in the stored form 'YYYY-MM-DD' is taken apart here: the upload sends several
    // dates of every row, and the way through QDate's parser and formatter costs a good
    // part of the row. Any other text goes that way and reads as it always did.
    const auto digit = [&](std::size_t i) { return localDate[i] >= '0' && localDate[i] <= '9'; };
    // The length is tested first because the tests after it read fixed positions up to index 9.
    if (localDate.size() == 10 && localDate[4] == '-' && localDate[7] == '-' && digit(0) &&
        digit(1) && digit(2) && digit(3) && digit(5) && digit(6) && digit(8) && digit(9)) {
        const auto number = [&](std::size_t at, std::size_t n) {
            int v = 0;
            for (std::size_t i = at; i < at + n; ++i)
                v = v * 10 + (localDate[i] - '0');
            return v;
        };
        const int year = number(0, 4);
        // Ten well-placed digits can still be no date, such as month 13 or the year 0000 of an
        // empty date, so the calendar is asked before anything is copied.
        if (year < 1 || !QDate::isValid(year, number(5, 2), number(8, 2)))
            return {};
        // The string starts uninitialized, so the loop below must fill all eight places. `from`
        // skips the hyphens at positions 4 and 7.
        QString out(8, Qt::Uninitialized);
        const std::size_t from[] = {0, 1, 2, 3, 5, 6, 8, 9};
        for (int i = 0; i < 8; ++i)
            out[i] = QLatin1Char(localDate[from[i]]);
        return out;
    }
    const QString s = QString::fromStdString(localDate).trimmed();
    if (s.isEmpty())
        return {};
    // Only the first ten characters are read, so a stored date with a time, 2024-03-05 14:30:00,
    // also gives 20240305.
    const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString();
}

namespace {

// Blank padding of every width a field has, made once and shared: most padded columns of
// a row sent are blank.
QString blanks(int width)
{
    // The index in the list is the width itself, from 0 to 256. Copies of a QString share their
    // characters, so handing one out allocates nothing.
    static const std::vector<QString> all = [] {
        std::vector<QString> v;
        for (int w = 0; w <= 256; ++w)
            v.emplace_back(w, u' ');
        return v;
    }();
    // The width must not be negative, as it is used as an index; serverValue() calls this for
    // widths above 0 only.
    if (width < static_cast<int>(all.size()))
        return all[static_cast<std::size_t>(width)];
    return QString(width, u' ');
}

// No text, or blanks only.
bool isBlankText(const db::Value& v)
{
    // Only blanks count as empty, so a tab or line feed makes the text non-blank. An empty string
    // is blank, and so is a value that holds no string.
    const auto* s = std::get_if<std::string>(&v);
    return !s || s->find_first_not_of(' ') == std::string::npos;
}

} // namespace

// The one place where a local value takes its server form. It uses the column's form, width and
// decimals and the table's rule for empty dates, but does not look at `written`; leaving out
// read-only columns is up to the caller.
QVariant serverValue(const ServerTable& table, const ServerColumn& column, const db::Value& local)
{
    switch (column.form) {
    case ValueForm::Padded: {
        // A shortcut for the most frequent case; it gives the same blanks as the padding below
        // without converting the text.
        if (column.width > 0 && isBlankText(local))
            return blanks(column.width);
        QString s = core::rightTrimmed(QString::fromStdString(db::asText(local)));
        // Pads but never cuts: with a width of 10, A01 gets seven blanks, while a text of 12
        // characters goes out whole. Padded keeps leading blanks, Trimmed removes them at both
        // ends.
        return s.leftJustified(column.width, u' ', false);
    }
    case ValueForm::Trimmed:
        return QString::fromStdString(db::asText(local)).trimmed();
    case ValueForm::Memo:
        return QString::fromStdString(db::asText(local));
    case ValueForm::Date: {
        const QString d = yyyymmdd(db::asText(local));
        if (!d.isEmpty())
            return d;
        if (table.emptyDate == EmptyDate::Blanks)
            return QString(8, u' ');
        // A null that still has the string type, so the column is bound as a text parameter like a
        // filled date and not as a value of unknown type.
        return QVariant(QMetaType(QMetaType::QString));
    }
    case ValueForm::Number:
    case ValueForm::Rounded:
        // Sent as decimal text, so the amount never passes through a binary floating-point number.
        // Number and Rounded are treated alike here; the decimals come from the column.
        return QString::fromStdString(db::asDecimal(local).toString(column.decimals));
    case ValueForm::Integer:
        return QVariant::fromValue<qlonglong>(db::asInt(local));
    case ValueForm::Fixed:
        // The local value is ignored.
        return QString::fromStdString(column.fixed);
    }
    return {};
}

// Returns the statements in the order they must run: the table first, then the index if there is
// one. The forms are those serverValue() fills, so a column added to the list needs no further
// change here.
QStringList createTableDdl(const ServerTable& table, odbc::ServerKind kind)
{
    QStringList cols;
    for (const ServerColumn& c : table.columns) {
        QString line = QString::fromStdString(c.name) + u' ' + sqlType(c, kind);
        const bool keyColumn =
            std::find(table.key.begin(), table.key.end(), c.name) != table.key.end();
        const bool text = c.form == ValueForm::Padded || c.form == ValueForm::Trimmed;
        // A key column that a writer may leave out (goodno of the per-card ledger) holds
        // the empty text, never NULL, so the key still tells the rows apart.
        if (keyColumn && table.uniqueKey)
            line += text ? QStringLiteral(" NOT NULL DEFAULT ''") : QStringLiteral(" NOT NULL");
        else if (c.form == ValueForm::Integer)
            line += QStringLiteral(" DEFAULT 0");
        cols << line;
    }
    QStringList keys;
    for (const std::string& k : table.key)
        keys << QString::fromStdString(k);
    // A unique key becomes a primary key, for example mp_ctmdata_key on (vipno, goodno). It is
    // what makes the server refuse the second of two simultaneous first inserts.
    if (table.uniqueKey)
        cols << QStringLiteral("CONSTRAINT %1_key PRIMARY KEY (%2)")
                    .arg(QString::fromStdString(table.name), keys.join(QStringLiteral(", ")));
    QStringList out{QStringLiteral("CREATE TABLE %1 (%2)")
                        .arg(QString::fromStdString(table.name), cols.join(QStringLiteral(", ")))};
    // Tables whose key may repeat, such as the lines of a bill, still get an index on it, which
    // speeds up the search by key but refuses no row.
    if (!table.uniqueKey && !table.key.empty())
        out << QStringLiteral("CREATE INDEX %1_key ON %1 (%2)")
                   .arg(QString::fromStdString(table.name), keys.join(QStringLiteral(", ")));
    return out;
}

} // namespace memberpos::sync
