/*
 * Loads, picks, saves, imports and generates the rows of a tree table in which a row names its
 * parent by key. Texts bound for the database pass through key, so a blank parent is the empty
 * text in both queries and stored rows. The level picker hands back only a fixed-width text, which
 * pickAddrLevel matches against the rows it read beforehand; registerSeekcity1 must have run by
 * then, as the form is opened by name. saveAddrLevel and importAddr take the table's lock before
 * they change it. convertRoadList uses no database: it writes a file with the field names
 * importAddr looks for, numbered in the ranges saveAddrLevel continues.
 */
#include "masters/addr.h"

#include "core/blanks.h"
#include "core/msgbox.h"
#include "framework/formregistry.h"
#include "framework/picking.h"
#include "masters/messages.h"
#include "platform/text/big5.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>
#include <set>

namespace memberpos::masters {

using core::rightTrimmed;

using namespace framework::picking;

namespace {

// The scratch list of one level that the level picker shows.
constexpr const char* kLevelList = "addr_list";

// A value cut to a field's width on a character boundary, trailing blanks dropped as a
// stored text has them.
QString cut(const QString& s, int width)
{
    // The trim comes after the cut because cutting can leave a blank at the end: "ABC DEF" cut to
    // 4 gives "ABC " and is stored as "ABC". The width counts Big5 bytes, so a 16-wide name holds
    // eight Chinese characters.
    return rightTrimmed(QString::fromStdString(text::big5Cut(s.toStdString(), std::size_t(width))));
}

// The form in which a text is bound to a statement: trailing blanks are dropped, so a field of six
// blanks and an empty one name the same parent, the top level.
std::string key(const QString& s)
{
    return rightTrimmed(s).toStdString();
}

QString textAt(const db::Cursor& c, int i)
{
    return QString::fromStdString(db::asText(c.value(i)));
}

// The scratch list has the same six fields as `addr`, so rowValues can fill it, and the picker
// finds name, serno, areano and scoop by these names.
std::vector<db::FieldDef> addrFieldDefs()
{
    return {{"serno", db::FieldType::Char, kAddrSernoWidth, 0},
            {"fatherno", db::FieldType::Char, kAddrSernoWidth, 0},
            {"name", db::FieldType::Char, kAddrNameWidth, 0},
            {"areano", db::FieldType::Char, kAddrAreanoWidth, 0},
            {"type", db::FieldType::Char, kAddrTypeWidth, 0},
            {"scoop", db::FieldType::Char, kAddrScoopWidth, 0}};
}

constexpr const char* kInsert =
    "INSERT INTO addr (serno, fatherno, name, areano, type, scoop) VALUES (?, ?, ?, ?, ?, ?)";

// The order of these values has to follow the column lists of kInsert and of the scratch list's
// insert in pickAddrLevel; the parameters are bound by position, so a swap would put texts into
// the wrong columns without an error.
std::vector<db::Value> rowValues(const AddrRow& r)
{
    return {key(r.serno), key(r.fatherno), key(r.name), key(r.areano), key(r.type), key(r.scoop)};
}

// Drops the one-character kind code that leads a message, so its text can follow another message
// that already has a code of its own.
QString withoutKind(const QString& message)
{
    return message.mid(1).trimmed();
}

// Accepts ASCII digits only, and exactly six of them, so std::stoi can neither fail nor overflow
// on a text that passes.
bool isSixDigits(const std::string& s)
{
    return s.size() == 6 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::vector<AddrRow> addrChildren(db::Connection& connection, const QString& parent)
{
    std::vector<AddrRow> out;
    // Reads direct children only. The order is requested from the dialect as byte order, so that
    // it does not depend on the database's collation.
    auto c = connection.query(
        "SELECT serno, fatherno, name, areano, type, scoop FROM addr WHERE fatherno = ? ORDER BY " +
            connection.dialect().machineOrder("serno"),
        {key(parent)});
    while (c->next())
        out.push_back({textAt(*c, 0), textAt(*c, 1), textAt(*c, 2), textAt(*c, 3), textAt(*c, 4),
                       textAt(*c, 5)});
    return out;
}

QString AddrChoice::paddedAreano() const
{
    return QString::fromStdString(text::big5Pad(areano.toStdString(), kAddrAreanoWidth));
}

// The key is part of the text, so two rows of the same name still give different answers. A name
// such as 臺北市 takes 6 bytes and is followed by 10 blanks, which puts the key at byte 17 whatever
// the name's length.
QString AddrChoice::text() const
{
    return QString::fromStdString(text::big5Pad(name.toStdString(), kAddrNameWidth) +
                                  text::big5Pad(serno.toStdString(), kAddrSernoWidth)) +
           paddedAreano();
}

// Trimming here lets the padding alone decide the positions in text(), and lets two choices
// compare equal whatever blanks the row carried.
AddrChoice addrChoiceOf(const AddrRow& row)
{
    return {rightTrimmed(row.name), rightTrimmed(row.serno), rightTrimmed(row.areano)};
}

PickerSpec seekcity1Spec()
{
    PickerSpec s;
    s.name = QStringLiteral("seekcity1");
    s.caption = core::text(msg::seekcity1Caption);
    s.title = core::text(msg::seekcity1Title);
    s.family = PickerFamily::Look;
    s.choice = PickerChoice::Tap;
    s.doubleClickChooses = true;
    s.enterChooses = true;
    PickColumn name{QStringLiteral("name"), core::text(msg::seekcity1Name), 200};
    PickColumn scoop{QString(), core::text(msg::seekcity1Scoop), 0};
    // The column is bound to no field name, so its text comes from this function.
    scoop.compute = [](const PickRow& row) { return row.text("scoop"); };
    s.columns = {name, scoop};
    // Must build the same text as AddrChoice::text() does for the row in pickAddrLevel, since the
    // two are compared whole. Going through AddrChoice keeps both sides on one layout.
    s.result = [](const PickRow& row) {
        return AddrChoice{row.text("name"), row.text("serno"), row.text("areano")}.text();
    };
    // The two cancels answer differently, and pickAddrLevel takes both as no choice. A new cancel
    // value here would need a matching test there.
    s.imageCancelValue = QString();
    s.buttonCancelValue = QStringLiteral("NOSHOW");
    s.size = QSize(560, 480);
    return s;
}

void registerSeekcity1()
{
    framework::registerForm(
        QStringLiteral("seekcity1"),
        [](QWidget* parent, const QVariantList& args) -> framework::Stdforms* {
            // A failure while the form is built, for example over a list that cannot be read, ends
            // in a message and a null form instead of an exception passing through the code that
            // opens forms.
            try {
                auto* p = new framework::Pickerform(seekcity1Spec(), args, parent);
                // OK over an empty list answers a blank row's 27 positions.
                p->showgrid1()->setEmptyAnswer(AddrChoice{}.text());
                return p;
            } catch (const std::exception& e) {
                core::msgbox(QStringLiteral("W") + QString::fromStdString(e.what()));
                return nullptr;
            }
        });
}

std::optional<AddrChoice> pickAddrLevel(db::Session& session, const QString& parent,
                                        QWidget* window)
{
    // These rows serve twice: they fill the scratch list, and the answer is looked up in them
    // afterwards. A change made by another workstation while the picker is open therefore does not
    // affect the result.
    const std::vector<AddrRow> rows = addrChildren(session.connection(), parent);
    // The returned name is the one to use in SQL and to hand to the form, while the session closes
    // the list by kLevelList.
    const std::string list = session.createTempCursor(kLevelList, addrFieldDefs());
    db::Connection& c = session.connection();
    {
        // The block ends the transaction before the form opens, so none stays open while the user
        // is choosing.
        db::Transaction t(c);
        auto insert = c.prepare("INSERT INTO " + list +
                                " (serno, fatherno, name, areano, type, scoop) VALUES (?, ?, ?, "
                                "?, ?, ?)");
        for (const AddrRow& r : rows)
            insert->exec(rowValues(r));
        t.commit();
    }
    const std::optional<QString> answer =
        framework::openForm(QStringLiteral("seekcity1"), {QString::fromStdString(list)}, window);
    // Closed before the answer is looked at, so a cancel, a match and an answer without a match
    // all leave the list closed.
    session.close(kLevelList);
    // The trim also turns the 27 blanks of OK over an empty list into a cancel.
    if (!answer || answer->trimmed().isEmpty() || answer->trimmed() == QLatin1String("NOSHOW"))
        return std::nullopt;
    // The answer is matched to the row it was built from, never taken apart.
    for (const AddrRow& r : rows) {
        const AddrChoice choice = addrChoiceOf(r);
        if (choice.text() == *answer)
            return choice;
    }
    return std::nullopt;
}

QString addrParent(const QString& countyKey, const QString& districtKey)
{
    // The district key is tested first because it is the deeper one: county "100003" with district
    // "200017" gives "200017", and the roads of that district are meant.
    if (!districtKey.trimmed().isEmpty())
        return rightTrimmed(districtKey);
    if (!countyKey.trimmed().isEmpty())
        return rightTrimmed(countyKey);
    return {};
}

// Each level has 99999 keys: level 2 runs from 200001 to 299999. convertRoadList numbers from the
// same bases, so rows added after an import of its file continue the same numbering.
int addrRangeFirst(int level)
{
    return level * 100000 + 1;
}

int addrRangeLast(int level)
{
    return level * 100000 + 99999;
}

namespace {

// The level of the children of `parent`: 1 under the top, then one more per ancestor.
// The tree has three levels; anything deeper keeps to the third range.
int childLevel(db::Connection& c, const QString& parent)
{
    int level = 1;
    std::string at = key(parent);
    std::set<std::string> seen;
    // A blank parent skips the loop and gives 1. For county "100003" one step reaches a blank
    // parent and gives 2; for district "200017" the second step, over its county, gives 3. The set
    // of seen keys ends the walk when a row turns out to be its own ancestor.
    while (!at.empty() && level < 3 && seen.insert(at).second) {
        ++level;
        // A key that is not in the table counts as one step and then ends the walk, as a blank
        // parent does.
        const auto up = c.scalar("SELECT fatherno FROM addr WHERE serno = ?", {at});
        at = up ? db::asText(*up) : std::string();
    }
    return level;
}

} // namespace

AddrSave saveAddrLevel(db::TableSet& set, const QString& parent,
                       const std::vector<AddrWorkRow>& rows)
{
    // The result starts out as Failed with its message, so the return after a refused lock needs
    // to set nothing.
    AddrSave out;
    out.message = core::text(msg::saveFailed);
    db::Connection& c = set.connection();
    try {
        db::openfile(set, "addr");
        if (!db::lockfdb(set))
            return out;
        // Declared before the transaction, hence destroyed after it: the commit or rollback is
        // done before the lock is released, and no other holder of the lock sees a half-written
        // level.
        const db::UnlockOnExit unlock(set);
        const std::string father = key(parent);
        std::string keptType;
        {
            // Descending order makes the first row the highest-keyed child. A parent without
            // children leaves the type empty, and the rows added get an empty type.
            auto top = c.query("SELECT serno, type FROM addr WHERE fatherno = ? ORDER BY " +
                                   c.dialect().machineOrder("serno") + " DESC",
                               {father});
            if (top->next())
                keptType = db::asText(top->value(1));
        }
        const int level = childLevel(c, parent);
        const int first = addrRangeFirst(level);
        const int last = addrRangeLast(level);
        // Every key of the range that is taken, read under the lock.
        std::set<int> taken;
        {
            // The bounds are compared as texts, so a shorter or mixed key such as "15" or "1A" can
            // fall between them too. The digit test below drops those, as they cannot collide with
            // a generated key.
            auto keys = c.query("SELECT serno FROM addr WHERE serno >= ? AND serno <= ?",
                                {std::to_string(first), std::to_string(last)});
            while (keys->next()) {
                const std::string k = db::asText(keys->value(0));
                if (isSixDigits(k))
                    taken.insert(std::stoi(k));
            }
        }
        // Numbering goes on above the highest key in use, not into the first gap: with 100001,
        // 100002 and 100007 taken, the next key is 100008.
        int next = taken.empty() ? first : *taken.rbegin() + 1;
        // Gives out a key and marks it as taken at once, so several rows added in one save get
        // different keys although the table is not read again. Empty when the range has no free
        // key left.
        auto nextFree = [&]() -> std::optional<int> {
            // With 199999 taken, next is 200000, which belongs to level 2; the search restarts at
            // 100001 and takes the lowest gap.
            if (next > last)
                next = first; // the top is used: look for a gap from the bottom
            for (int k = next; k <= last; ++k) {
                if (!taken.count(k)) {
                    taken.insert(k);
                    next = k + 1;
                    return k;
                }
            }
            for (int k = first; k < next && k <= last; ++k) {
                if (!taken.count(k)) {
                    taken.insert(k);
                    next = k + 1;
                    return k;
                }
            }
            return std::nullopt;
        };

        db::Transaction t(c);
        // Prepared once and run for each ticked row.
        auto exists = c.prepare("SELECT serno FROM addr WHERE serno = ?");
        auto update = c.prepare("UPDATE addr SET name = ?, areano = ?, scoop = ? WHERE serno = ?");
        auto insert = c.prepare(kInsert);
        for (const AddrWorkRow& w : rows) {
            if (!w.tranmk)
                continue;
            const std::string serno = key(w.row.serno);
            const QString name = cut(w.row.name, kAddrNameWidth);
            const QString areano = cut(w.row.areano, kAddrAreanoWidth);
            const QString scoop = cut(w.row.scoop, kAddrScoopWidth);
            // The key is looked up in the whole table, not just under the parent. A ticked row
            // whose key is blank or no longer in the table goes to the other branch and is added
            // under a new key.
            if (!serno.empty() && exists->query({serno})->next()) {
                // The parent and the type are not in this statement, so an edited row keeps both,
                // whatever the work row holds for them.
                update->exec({key(name), key(areano), key(scoop), serno});
            } else {
                const std::optional<int> k = nextFree();
                if (!k) {
                    out.status = AddrSave::Status::RangeFull;
                    out.message = core::text(msg::rangeFull).arg(level).arg(first).arg(last);
                    // These keys were given to rows that the rollback removes, so the caller must
                    // not see them.
                    out.added.clear();
                    return out; // the transaction rolls back
                }
                const QString newKey = QString::number(*k);
                // The parent comes from the argument and the type from the highest-keyed sibling;
                // the work row's own values for these two are not used.
                insert->exec(rowValues({newKey, QString::fromStdString(father), name, areano,
                                        QString::fromStdString(keptType), scoop}));
                out.added.push_back(newKey);
            }
            ++out.written;
        }
        t.commit();
        out.status = AddrSave::Status::Saved;
        out.message.clear();
    } catch (const db::DbError&) {
        // An error can strike after some rows were written, so the keys and the count are taken
        // back along with the rows.
        out.status = AddrSave::Status::Failed;
        out.message = core::text(msg::saveFailed);
        out.added.clear();
        out.written = 0;
    }
    return out;
}

AddrImport importAddr(db::TableSet& set, const QString& path)
{
    AddrImport out;
    // The order here fixes the meaning of at[0] to at[5] below; a change must be made in both
    // places.
    static const std::vector<std::string> fields = {"serno",  "fatherno", "name",
                                                    "areano", "type",     "scoop"};
    const DbfRead read = readDbf(path, fields);
    if (read.problem) {
        // A missing or held file says nothing about its layout, so its message is shown as it is.
        // Other problems are put under the layout message, on a second line without their own kind
        // code.
        switch (read.problem->kind) {
        case DbfProblem::Kind::Missing:
        case DbfProblem::Kind::Held:
            out.message = read.problem->message;
            break;
        default:
            out.message = core::text(msg::importLayout) + QLatin1Char('\n') +
                          withoutKind(read.problem->message);
        }
        return out;
    }
    const DbfTable& file = *read.table;
    // Positions are looked up by name, so the file may hold its fields in any order and have
    // others between them.
    std::vector<int> at;
    at.reserve(fields.size());
    for (const std::string& f : fields)
        at.push_back(file.fieldIndex(f));
    // The rows are cut and collected before the lock is taken, so other workstations are kept out
    // only while the table is being replaced.
    std::vector<AddrRow> rows;
    rows.reserve(file.rows.size());
    for (const std::vector<QString>& r : file.rows) {
        rows.push_back({cut(r[std::size_t(at[0])], kAddrSernoWidth),
                        cut(r[std::size_t(at[1])], kAddrSernoWidth),
                        cut(r[std::size_t(at[2])], kAddrNameWidth),
                        cut(r[std::size_t(at[3])], kAddrAreanoWidth),
                        cut(r[std::size_t(at[4])], kAddrTypeWidth),
                        cut(r[std::size_t(at[5])], kAddrScoopWidth)});
    }

    db::Connection& c = set.connection();
    const QString inUse = core::text(msg::addrInUse).arg(QStringLiteral("addr"));
    try {
        db::openfile(set, "addr");
        // The table to ourselves: refused at once while another workstation holds a lock
        // on it (a save of the maintenance form, another import).
        if (!set.selected()->tryLockFile()) {
            out.message = inUse;
            return out;
        }
        // Taken over only after the lock was obtained; the refusal above returns with nothing to
        // release.
        const db::UnlockOnExit unlock(set);
        core::msgbox(QStringLiteral("C") + core::text(msg::importing));
        {
            db::Transaction t(c);
            // Deleting and inserting share one transaction: if an insert fails, the old rows come
            // back instead of an empty or partial table.
            c.exec("DELETE FROM addr");
            auto insert = c.prepare(kInsert);
            for (const AddrRow& r : rows)
                insert->exec(rowValues(r));
            t.commit();
        }
        core::clearWaitWindows();
    } catch (const db::DbError& e) {
        // An exception skips the call above, so the waiting message has to be taken down here as
        // well.
        core::clearWaitWindows();
        // A busy table can also show up as an error from the database, and the user then gets the
        // same message as for a refused lock.
        out.message = e.kind() == db::DbError::Kind::Busy
                          ? inUse
                          : core::text(msg::importFailed).arg(QString::fromUtf8(e.what()));
        return out;
    }
    out.ok = true;
    out.rows = int(rows.size());
    return out;
}

// The first six fields have the widths of `addr`, so importAddr cuts nothing from such a file. The
// seventh, the county's name in 6 bytes, is ignored by the import. outRow must fill its values in
// this order.
std::vector<DbfField> oaddrFields()
{
    return {{"serno", 'C', 6, 0},  {"fatherno", 'C', 6, 0}, {"name", 'C', 16, 0},
            {"areano", 'C', 5, 0}, {"type", 'C', 4, 0},     {"scoop", 'C', 100, 0},
            {"city", 'C', 6, 0}};
}

AddrConvert convertRoadList(const QString& input, const QString& output)
{
    AddrConvert out;
    const DbfRead read = readDbf(input, {"city", "area", "zip3a", "zipcode", "road", "scoop"});
    if (read.problem) {
        out.message = read.problem->message;
        return out;
    }
    const DbfTable& file = *read.table;
    const int city = file.fieldIndex("city");
    const int area = file.fieldIndex("area");
    const int zip3a = file.fieldIndex("zip3a");
    const int zipcode = file.fieldIndex("zipcode");
    const int road = file.fieldIndex("road");
    const int scoop = file.fieldIndex("scoop");
    auto field = [](const std::vector<QString>& r, int i) { return r[std::size_t(i)]; };
    // A strict byte-order comparison; std::stable_sort needs it to be false for equal texts.
    auto before = [](const QString& a, const QString& b) {
        return text::machineCompare(a.toStdString(), b.toStdString()) < 0;
    };

    // Level 1: each county's first row, ordered by that row's postal code.
    std::vector<std::size_t> counties;
    QSet<QString> seenCity;
    // Level 2: each (county, district) pair's first row, ordered by county and district.
    std::vector<std::size_t> districts;
    QSet<QPair<QString, QString>> seenPair;
    // One pass notes the first row of each county and of each pair, as indexes into the file.
    // Everything later, such as a county's postal code, is taken from that first row.
    for (std::size_t i = 0; i < file.rows.size(); ++i) {
        const auto& r = file.rows[i];
        if (!seenCity.contains(field(r, city))) {
            seenCity.insert(field(r, city));
            counties.push_back(i);
        }
        const QPair<QString, QString> pair(field(r, city), field(r, area));
        if (!seenPair.contains(pair)) {
            seenPair.insert(pair);
            districts.push_back(i);
        }
    }
    // The stable sort keeps counties with the same postal code in file order, so the same input
    // gives the same keys each time.
    std::stable_sort(counties.begin(), counties.end(), [&](std::size_t a, std::size_t b) {
        return before(field(file.rows[a], zipcode), field(file.rows[b], zipcode));
    });
    std::stable_sort(districts.begin(), districts.end(), [&](std::size_t a, std::size_t b) {
        const auto& ra = file.rows[a];
        const auto& rb = file.rows[b];
        if (before(field(ra, city), field(rb, city)))
            return true;
        // The county is tested both ways round, so the district name decides only between rows of
        // the same county.
        if (before(field(rb, city), field(ra, city)))
            return false;
        return before(field(ra, area), field(rb, area));
    });
    // Checked before any key is made: at 99999 rows level 1 ends at 199999, and one more would run
    // into the numbers of level 2.
    for (int level = 1; level <= 3; ++level) {
        const std::size_t n = level == 1   ? counties.size()
                              : level == 2 ? districts.size()
                                           : file.rows.size();
        if (n > 99999) {
            out.message = core::text(msg::convertLevelFull).arg(level);
            return out;
        }
    }

    std::vector<std::vector<QString>> rows;
    rows.reserve(counties.size() + districts.size() + file.rows.size());
    // Counts from zero: base 200000 with n = 0 gives "200001", the first key of its level.
    auto serno = [](int base, std::size_t n) { return QString::number(base + int(n) + 1); };
    auto outRow = [&](const QString& key, const QString& father, const QString& name,
                      const QString& areano, const QString& type, const QString& remark,
                      const QString& county) {
        rows.push_back({key, father, cut(name, kAddrNameWidth), cut(areano, kAddrAreanoWidth), type,
                        cut(remark, kAddrScoopWidth), cut(county, 6)});
    };
    // Links go by the names as read, so a long name neither breaks nor confuses them.
    QHash<QString, QString> countyKey;
    for (std::size_t n = 0; n < counties.size(); ++n) {
        const auto& r = file.rows[counties[n]];
        const QString key = serno(100000, n);
        // Stored under the full name, before outRow cuts it to the field's width.
        countyKey.insert(field(r, city), key);
        outRow(key, QString(), field(r, city), field(r, zip3a), QStringLiteral("0"), QString(),
               field(r, city));
    }
    // A row of a blank county or district belongs nowhere in the tree.
    auto stop = [&](const core::Message& m, std::size_t i) {
        const auto& r = file.rows[i];
        out.message = core::text(m).arg(i + 1).arg(field(r, city), field(r, area));
        out.counties = out.districts = out.roads = 0;
        return out;
    };
    QHash<QPair<QString, QString>, QString> districtKey;
    for (std::size_t n = 0; n < districts.size(); ++n) {
        const auto& r = file.rows[districts[n]];
        // A blank county got a row in the loop above, but each of its rows also forms a pair here,
        // so it is stopped at this point and never reaches the file.
        const auto father = countyKey.constFind(field(r, city));
        if (father == countyKey.constEnd() || field(r, city).trimmed().isEmpty())
            return stop(msg::convertNoCounty, districts[n]);
        const QString key = serno(200000, n);
        // The pair is the key because a district name alone is ambiguous: 東區 under two counties
        // has to stay two districts, each with its own roads.
        districtKey.insert({field(r, city), field(r, area)}, key);
        outRow(key, *father, field(r, area), field(r, zip3a), QStringLiteral("0"), QString(),
               field(r, city));
    }
    for (std::size_t n = 0; n < file.rows.size(); ++n) {
        const auto& r = file.rows[n];
        const auto father = districtKey.constFind({field(r, city), field(r, area)});
        if (father == districtKey.constEnd() || field(r, area).trimmed().isEmpty())
            return stop(msg::convertNoDistrict, n);
        QString remark = field(r, scoop);
        // Removes the full-width blank everywhere in the remark, inside the text too; ordinary
        // blanks are trimmed at the ends only.
        remark.remove(QChar(0x3000));
        // A road takes the full postal code and type "1", where counties and districts take the
        // short code from zip3a and type "0".
        outRow(serno(300000, n), *father, field(r, road), field(r, zipcode), QStringLiteral("1"),
               remark.trimmed(), field(r, city));
    }
    // The rows of all levels are complete in memory by now, parents ahead of children. The counts
    // are set only once the file is written, so a failed write reports none.
    if (const auto p = writeDbf(output, oaddrFields(), rows)) {
        out.message = p->message;
        return out;
    }
    out.ok = true;
    out.counties = int(counties.size());
    out.districts = int(districts.size());
    out.roads = int(file.rows.size());
    return out;
}

} // namespace memberpos::masters
