/*
 * Turns a layout and its rows into pages of draw items. Paginator first plans the bands, handing
 * their expressions to Evaluator, then walks the rows, placing bands from top to bottom and
 * breaking pages and groups. Values needed per row come from the script engine in blocks, while
 * bands that depend on the page are evaluated as they are drawn. Accumulators gather the totals
 * between those steps, so the order of drawing, adding and resetting decides what a footer shows.
 * An expression, barcode or length error is thrown as Failed and ends the run in render, which
 * returns an empty document.
 */
#include "platform/report/renderer.h"

#include "platform/report/symbols.h"
#include "platform/script/scripthost.h"
#include "platform/text/decimal.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <stdexcept>

// Lets a Decimal travel inside a QVariant. It has to stand outside the namespace and before the
// first use of the type's meta id.
Q_DECLARE_METATYPE(memberpos::text::Decimal)

namespace memberpos::report {

using text::Decimal;

namespace {

// Carries the message from any depth of a run up to render, which adds the layout's name.
struct Failed {
    QString detail;
};

// Decimal, bool and numeric text are left out; callers that accept them test for them separately.
bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Reads a value as an exact decimal, or nullopt when it is no number or too large to hold. Int and
// LongLong are taken as integers and skip the detour through double.
std::optional<Decimal> toDecimal(const QVariant& v)
{
    try {
        if (v.canConvert<Decimal>() && v.typeId() == qMetaTypeId<Decimal>())
            return v.value<Decimal>();
        if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
            return Decimal(std::int64_t(v.toLongLong()));
        if (isNumber(v))
            return Decimal::fromDouble(v.toDouble());
        if (v.typeId() == QMetaType::QString)
            return Decimal::parse(v.toString().trimmed().toStdString());
    } catch (const std::overflow_error&) {
    }
    return std::nullopt;
}

QString groupThousands(const QString& s)
{
    // Commas go in from right to left, so the positions still to come do not shift. For
    // -1234567.89 the point is at 8: a comma at 5, then one at 2, gives -1,234,567.89. Starting
    // after the sign keeps -123 from becoming -,123.
    const qsizetype start = s.startsWith(u'-') ? 1 : 0;
    qsizetype dot = s.indexOf(u'.');
    if (dot < 0)
        dot = s.size();
    QString out = s;
    for (qsizetype i = dot - 3; i > start; i -= 3)
        out.insert(i, u',');
    return out;
}

QString formatDecimal(Decimal d, const Element& e)
{
    // The test is on the value itself, not on its printed digits.
    if (e.blankZero && d.isZero())
        return {};
    // A negative count means no fixed number of decimals, so the value is written with its own.
    QString s = QString::fromStdString(e.decimals >= 0 ? d.toString(e.decimals) : d.toString());
    return e.thousands ? groupThousands(s) : s;
}

// Sum, count, average, smallest and largest value of a field over a group, a page or
// the whole report. Sums are exact decimals.
class Accumulator {
public:
    explicit Accumulator(Aggregate kind) : kind_(kind) {}
    void reset()
    {
        count_ = 0;
        sum_ = Decimal();
        min_ = max_ = QVariant();
    }
    void add(const QVariant& v)
    {
        // A count takes each row it is given, blank value or not.
        if (kind_ == Aggregate::Count) {
            ++count_;
            return;
        }
        // Blank values touch neither the sum nor the divisor: the average of 10, blank and 20 is
        // 30 / 2 = 15.
        if (!v.isValid() || v.isNull())
            return;
        ++count_;
        const auto d = toDecimal(v);
        if (kind_ == Aggregate::Sum || kind_ == Aggregate::Avg) {
            if (d) {
                try {
                    sum_ += *d;
                } catch (const std::overflow_error&) {
                }
            }
            return;
        }
        // Compares as numbers when both sides are numbers, so 9 comes before 10, and otherwise as
        // text. Dates still sort correctly, since QVariant writes them in ISO form.
        auto less = [&](const QVariant& a, const QVariant& b) {
            const auto da = toDecimal(a), db = toDecimal(b);
            if (da && db)
                return *da < *db;
            return a.toString() < b.toString();
        };
        // After a reset both bounds are invalid, so the first value becomes the smallest and the
        // largest.
        if (!min_.isValid() || less(v, min_))
            min_ = v;
        if (!max_.isValid() || less(max_, v))
            max_ = v;
    }
    QVariant result() const
    {
        switch (kind_) {
        case Aggregate::Count:
            // Given as a Decimal, so the element's decimals and thousands settings apply to a
            // count as to a sum.
            return QVariant::fromValue(Decimal(count_));
        case Aggregate::Sum:
            return QVariant::fromValue(sum_);
        case Aggregate::Avg:
            // With nothing counted the average is 0, which avoids a division by zero. Min and Max
            // stay invalid in that case and print nothing.
            return QVariant::fromValue(count_ ? sum_ / Decimal(count_) : Decimal());
        case Aggregate::Min:
            return min_;
        case Aggregate::Max:
            return max_;
        case Aggregate::None:
            break;
        }
        return {};
    }

private:
    Aggregate kind_;
    int count_ = 0;
    Decimal sum_;
    QVariant min_, max_;
};

// Tells whether an element's expression is worked out for the band itself. An aggregate's
// expression is instead the input of its accumulator, and a picture without an expression uses its
// fixed file.
bool evaluated(const Element& e)
{
    if (e.aggregate != Aggregate::None)
        return false;
    return e.kind == ElementKind::Field || e.kind == ElementKind::Barcode ||
           e.kind == ElementKind::QrCode || (e.kind == ElementKind::Picture && !e.expr.isEmpty());
}

// One script engine per run. The bands printed once per row (detail, group headers and
// footers) and the group keys and totals' inputs are worked out for a block of rows in
// one call; the other bands are one function called once per band printed.
class Evaluator {
public:
    explicit Evaluator(const RenderOptions& options)
        : engine_([&] {
              script::ScriptContext c;
              c.values = options.values;
              c.settings = options.settings;
              return c;
          }())
    {
    }

    // One script function built from a list of expressions. `elements` and `exprs` run in
    // parallel, and an element is null where the expression is a group key.
    struct Compiled {
        QString name;
        std::vector<const Element*> elements; // what each value belongs to, for messages
        QStringList exprs;
    };

    // Joins the expressions into one function returning an array, so a band costs one engine call.
    // For a and b the first band becomes __memberpos_band0, returning [(a),(b)]. The result is the
    // id for call(). One syntax error spoils the whole function, so blame then parses each
    // expression alone to find it.
    int compile(const QStringList& exprs, std::vector<const Element*> owners)
    {
        Compiled c;
        c.name = QStringLiteral("__memberpos_band%1").arg(compiled_.size());
        c.exprs = exprs;
        c.elements = std::move(owners);
        const script::ScriptResult r =
            engine_.run(QStringLiteral("var ") + c.name + QStringLiteral(" = function(){ return ") +
                        list(exprs) + QStringLiteral("; };"));
        if (!r.ok)
            blame(c, r.error, false);
        compiled_.push_back(std::move(c));
        return int(compiled_.size()) - 1;
    }

    // Runs on whatever row and values the engine holds at that moment, so the caller must set them
    // first.
    QVariantList call(int id)
    {
        const Compiled& c = compiled_.at(size_t(id));
        if (c.exprs.isEmpty())
            return {};
        script::ScriptResult err;
        const QVariant v = engine_.evaluate(c.name + QStringLiteral("()"), &err);
        if (!err.ok)
            blame(c, err.error, true);
        return v.toList();
    }

    void compileRows(const QStringList& exprs, std::vector<const Element*> owners)
    {
        rows_ = Compiled{QStringLiteral("__memberpos_rows"), std::move(owners), exprs};
        // Matches an expression that is just a name, such as `amount`, but not `amount*2`.
        // evaluateRows uses the remembered columns to put exact decimals back.
        static const QRegularExpression bare(QStringLiteral("^\\s*([A-Za-z_][A-Za-z_0-9]*)\\s*$"));
        bareFields_.clear();
        for (qsizetype i = 0; i < exprs.size(); ++i)
            if (const QRegularExpressionMatch m = bare.match(exprs.at(i)); m.hasMatch())
                bareFields_.emplace_back(i, m.captured(1));
        // The loop runs inside the script, so a block of rows crosses into the engine once. Each
        // row is set as `row` and its fields are copied to global names, which lets expressions
        // use either form.
        const script::ScriptResult r = engine_.run(
            QStringLiteral("var __memberpos_global = this;\n"
                           "var __memberpos_rows = function(rows){ var out = [];\n"
                           "for (var i = 0; i < rows.length; ++i) { var r = rows[i]; row = r;\n"
                           "for (var k in r) __memberpos_global[k] = r[k];\n"
                           "out.push(") +
            list(exprs) + QStringLiteral("); } return out; };"));
        if (!r.ok)
            blame(rows_, r.error, false);
    }

    // The per-row values of each of `rows`; the engine's current row is the last one.
    std::vector<QVariantList> evaluateRows(const std::vector<QVariantMap>& rows, int firstRow)
    {
        std::vector<QVariantList> out;
        // Without expressions the engine is not called, but the caller still gets one list per row
        // to index.
        if (rows_.exprs.isEmpty()) {
            out.resize(rows.size());
            return out;
        }
        QVariantList block;
        block.reserve(qsizetype(rows.size()));
        for (const QVariantMap& r : rows)
            block.push_back(r);
        engine_.setValue(QStringLiteral("__memberpos_block"), block);
        script::ScriptResult err;
        const QVariantList values =
            engine_.evaluate(QStringLiteral("__memberpos_rows(__memberpos_block)"), &err).toList();
        // The block fails as a whole and does not say where. The rows are therefore replayed one
        // at a time until one expression fails again, and that one is named with its record
        // number.
        if (!err.ok) {
            for (size_t i = 0; i < rows.size(); ++i) {
                engine_.setRow(rows[i]);
                blameRow(rows_, int(i) + firstRow);
            }
            // Reached only when no expression failed on its own; the block's error is then all
            // there is to report.
            throw Failed{err.error};
        }
        out.reserve(rows.size());
        for (const QVariant& v : values)
            out.push_back(v.toList());
        out.resize(rows.size());
        // An amount named by itself is the row's own exact value, not the script's number.
        for (size_t i = 0; i < rows.size(); ++i)
            for (const auto& [column, field] : bareFields_) {
                // A field that is missing from the row or is not a Decimal keeps the script's
                // value.
                const auto it = rows[i].constFind(field);
                if (it != rows[i].constEnd() && it->metaType() == QMetaType::fromType<Decimal>() &&
                    column < out[i].size())
                    out[i][column] = *it;
            }
        return out;
    }

    void setRow(const QVariantMap& row) { engine_.setRow(row); }
    void setValue(const QString& name, const QVariant& v) { engine_.setValue(name, v); }

private:
    static QString list(const QStringList& exprs)
    {
        QString src = QStringLiteral("[");
        for (qsizetype i = 0; i < exprs.size(); ++i) {
            if (i)
                src += u',';
            // The line breaks end a trailing // comment inside an expression, which would
            // otherwise swallow the bracket. The parentheses keep an expression with a comma in it
            // as one array item, so later indexes do not shift.
            src += QStringLiteral("(\n") + exprs.at(i) + QStringLiteral("\n)");
        }
        return src + u']';
    }

    // Finds the expression that failed so the message can name its element: `run`
    // evaluates each one on the current row, otherwise each is only parsed.
    [[noreturn]] void blame(const Compiled& c, const QString& error, bool run)
    {
        for (qsizetype i = 0; i < c.exprs.size(); ++i) {
            script::ScriptResult r;
            // The final () is the whole difference: with it the expression runs, without it the
            // engine only parses the function.
            engine_.evaluate(QStringLiteral("(function(){ return (\n") + c.exprs.at(i) +
                                 (run ? QStringLiteral("\n); })()") : QStringLiteral("\n); })")),
                             &r);
            if (!r.ok)
                throw Failed{where(c, i) + r.error};
        }
        throw Failed{error};
    }

    // Returns normally when no expression fails on the row now set, so the caller can go on to the
    // next. Rows count from 0 and records from 1: row 260 is reported as record 261.
    void blameRow(const Compiled& c, int row)
    {
        for (qsizetype i = 0; i < c.exprs.size(); ++i) {
            script::ScriptResult r;
            engine_.evaluate(QStringLiteral("(function(){ return (\n") + c.exprs.at(i) +
                                 QStringLiteral("\n); })()"),
                             &r);
            if (!r.ok)
                throw Failed{where(c, i) + QStringLiteral("(record %1) ").arg(row + 1) + r.error};
        }
    }

    static QString where(const Compiled& c, qsizetype i)
    {
        const Element* e = c.elements.at(size_t(i));
        // Group keys have no element, so their message starts with "groups".
        return (e ? e->where : QStringLiteral("groups")) + QStringLiteral(" \"") + c.exprs.at(i) +
               QStringLiteral("\": ");
    }

    script::Engine engine_;
    std::vector<Compiled> compiled_;
    std::vector<std::pair<qsizetype, QString>> bareFields_; // column, field
    Compiled rows_;
};

// How one band gets its values. After planning, either `fn` or `batchOffset` is set and the other
// is -1; drawBand chooses by `batchOffset`. Both vectors have one entry per element of the band,
// in the same order.
struct BandPlan {
    const Band* band = nullptr;
    int fn = -1;                            // its own function, when not worked out per row
    int batchOffset = -1;                   // else: where its values start in the row's values
    std::vector<int> valueIndex;            // element -> index into the values, -1
    std::vector<Accumulator*> accumulators; // element -> its accumulator, or nullptr
};

// Holds the state of a single run. It keeps references to the layout, the rows and the options, so
// these must outlive it, and run() moves the document out, so it is called once.
class Paginator {
public:
    Paginator(const Layout& l, RowSource& rows, const RenderOptions& o)
        : l_(l), rows_(rows), o_(o), ev_(o)
    {
        doc_.name = l.name;
        doc_.title = l.docTitle;
        doc_.pageSize = l.pageSize;
        bodyTop_ = l.margins.top();
        // The page footer's height is taken off in advance: a page of 297 with a bottom margin of
        // 10 and a footer of 15 leaves the body down to 272.
        bodyBottom_ = l.pageSize.height() - l.margins.bottom() - l.pageFooter.height;
    }

    Document run()
    {
        plan();
        const int n = rows_.rowCount();
        // Without rows the engine gets a row whose fields are all null, so an expression that
        // names a field finds the name defined.
        if (n == 0) {
            QVariantMap empty;
            for (const QString& f : rows_.fields())
                empty.insert(f, QVariant());
            ev_.setRow(empty);
            engineRow_ = -1;
        }
        if (l_.labels.enabled)
            runLabels(n);
        else
            runBands(n);
        // Also done on failure, in render, so the caller gets its rows back at the first one
        // either way.
        rows_.setPosition(0);
        return std::move(doc_);
    }

private:
    static constexpr int kBlock = 256; // rows worked out per call

    // Fixes where each value of a row will be found. The bands have to be planned first, because
    // planning fills inputs_ and batched_, from which the rest of the list is built.
    void plan()
    {
        QStringList rowExprs;
        std::vector<const Element*> rowOwners;
        // The keys come first, so the key of group g is simply value g of the row.
        for (const Group& g : l_.groups) {
            rowExprs << g.expr;
            rowOwners.push_back(nullptr);
        }
        // Bands printed per row whose expressions do not ask for the page number are
        // worked out with the row; the page number is only known once placed.
        auto planBand = [&](const Band& b, BandPlan& p, bool perRow) {
            p.band = &b;
            QStringList exprs;
            std::vector<const Element*> owners;
            p.valueIndex.assign(b.elements.size(), -1);
            p.accumulators.assign(b.elements.size(), nullptr);
            bool pageNo = false;
            for (size_t i = 0; i < b.elements.size(); ++i) {
                const Element& e = b.elements[i];
                if (evaluated(e)) {
                    p.valueIndex[i] = int(exprs.size());
                    exprs << e.expr;
                    owners.push_back(&e);
                    // A plain text search: a match inside a string or comment only sends the band
                    // down the slower path. One such element moves the whole band there, as a
                    // band's values come from one source.
                    pageNo = pageNo || e.expr.contains(QLatin1String("_pageno"));
                } else if (e.aggregate != Aggregate::None) {
                    accumulators_.push_back(std::make_unique<Accumulator>(e.aggregate));
                    Accumulator* acc = accumulators_.back().get();
                    p.accumulators[i] = acc;
                    // The index stays -1 until every band is planned, when the inputs are given
                    // their places.
                    inputs_.push_back({&e, acc, -1});
                }
            }
            if (perRow && !pageNo) {
                // Relative to batchBase_, which is not known yet because later bands can still add
                // inputs before it.
                p.batchOffset = int(batched_.size());
                for (qsizetype i = 0; i < exprs.size(); ++i)
                    batched_.emplace_back(exprs.at(i), owners[size_t(i)]);
            } else {
                p.fn = ev_.compile(exprs, owners);
            }
        };
        planBand(l_.title, title_, false);
        planBand(l_.pageHeader, pageHeader_, false);
        planBand(l_.detail, detail_, true);
        planBand(l_.pageFooter, pageFooter_, false);
        planBand(l_.summary, summary_, false);
        // Page footer totals are restarted by newPage, and group footer totals by runBands at a
        // group's start. Aggregates in the other bands are in neither list and run on from the
        // first row.
        for (Accumulator* a : pageFooter_.accumulators)
            if (a)
                pageAccs_.push_back(a);
        groupHeaders_.resize(l_.groups.size());
        groupFooters_.resize(l_.groups.size());
        groupAccs_.resize(l_.groups.size());
        for (size_t g = 0; g < l_.groups.size(); ++g) {
            planBand(l_.groups[g].header, groupHeaders_[g], true);
            planBand(l_.groups[g].footer, groupFooters_[g], true);
            for (Accumulator* a : groupFooters_[g].accumulators)
                if (a)
                    groupAccs_[g].push_back(a);
        }
        // The row's values: the group keys, every aggregate's input, then the bands.
        for (Input& in : inputs_) {
            // An aggregate without an expression keeps index -1 and is fed a constant for each
            // row, so a count of it counts rows.
            if (in.element->expr.trimmed().isEmpty())
                continue;
            in.index = int(rowExprs.size());
            rowExprs << in.element->expr;
            rowOwners.push_back(in.element);
        }
        // With one group and two aggregates, the key is at 0, the inputs at 1 and 2, and the base
        // is 3. A detail band with four values then reads from 3, and a band with offset 4 from 7.
        batchBase_ = int(rowExprs.size());
        for (const auto& [expr, owner] : batched_) {
            rowExprs << expr;
            rowOwners.push_back(owner);
        }
        ev_.compileRows(rowExprs, rowOwners);
    }

    // Row 600 lies in block 2, which covers rows 512 to 767, at index 88. The reference lasts only
    // while that block is kept, so callers copy what they need.
    const QVariantList& rowValues(int r)
    {
        const int block = r / kBlock;
        auto it = blocks_.find(block);
        if (it == blocks_.end()) {
            const int first = block * kBlock;
            // The last block is cut off at the end of the rows.
            const int last = std::min(first + kBlock, rows_.rowCount());
            std::vector<QVariantMap> maps;
            maps.reserve(size_t(last - first));
            for (int i = first; i < last; ++i)
                maps.push_back(rows_.rowMap(i));
            it = blocks_.emplace(block, ev_.evaluateRows(maps, first)).first;
            engineRow_ = last - 1;
            // The block before stays for the footers of a group that ended in it.
            blocks_.erase(blocks_.begin(), blocks_.lower_bound(block - 1));
        }
        return it->second[size_t(r - block * kBlock)];
    }

    // Working out a block moves the engine ahead of the row being drawn, so a band with its own
    // function needs its row put back. A negative row leaves the engine as it is.
    void ensureRow(int r)
    {
        if (r == engineRow_ || r < 0)
            return;
        ev_.setRow(rows_.rowMap(r));
        engineRow_ = r;
    }

    void newPage()
    {
        doc_.pages.emplace_back();
        ++pageno_;
        // Set before any band is drawn, so the title, headers and footer of this page all see its
        // number.
        ev_.setValue(QStringLiteral("_pageno"), pageno_);
        y_ = bodyTop_;
        contentOnPage_ = false;
        // The previous page's footer must be drawn before this, or it would print empty totals.
        for (Accumulator* a : pageAccs_)
            a->reset();
        if (pageno_ == 1 && l_.title.present) {
            drawBand(title_, l_.margins.left(), y_, lastPlacedRow_);
            y_ += l_.title.height;
        }
        if (l_.pageHeader.present) {
            // The header goes by the row being worked on, while the footer in closePage goes by
            // the last row whose detail was placed.
            drawBand(pageHeader_, l_.margins.left(), y_, currentRow_);
            y_ += l_.pageHeader.height;
        }
    }

    void closePage()
    {
        // Lets runLabels call this ahead of the first page.
        if (doc_.pages.empty())
            return;
        if (l_.pageFooter.present)
            drawBand(pageFooter_, l_.margins.left(),
                     l_.pageSize.height() - l_.margins.bottom() - l_.pageFooter.height,
                     lastPlacedRow_);
    }

    // Places a band of row `r` below the previous one, on a new page when it does not fit.
    void place(const BandPlan& p, int r)
    {
        if (!p.band->present)
            return;
        if (doc_.pages.empty())
            newPage();
        // The small allowance absorbs rounding: three bands of 0.1 add up to 0.30000000000000004
        // and would otherwise not fit a body of 0.3.
        if (y_ + p.band->height > bodyBottom_ + 1e-9) {
            closePage();
            newPage();
        }
        // Drawn without a second check, so a band taller than the body runs over once rather than
        // opening pages forever.
        drawBand(p, l_.margins.left(), y_, r);
        y_ += p.band->height;
        // Titles and page headers do not set this, so a group that wants a new page does not leave
        // behind a page holding only those.
        contentOnPage_ = true;
    }

    void runBands(int n)
    {
        const size_t groups = l_.groups.size();
        std::vector<QString> prevKeys(groups);
        // Opened even without rows, so an empty report still has a page.
        newPage();
        for (int r = 0; r < n; ++r) {
            const QVariantList in = rowValues(r);
            std::vector<QString> keys(groups);
            for (size_t g = 0; g < groups; ++g)
                keys[g] = in.value(int(g)).toString();
            // The outermost group whose key changed; every group inside it breaks too. With region
            // and city, a new city gives 1 and a new region gives 0, even if the city's name is
            // the same. The value `groups` means no break.
            size_t changed = groups;
            if (r == 0) {
                changed = 0;
            } else {
                for (size_t g = 0; g < groups; ++g)
                    if (keys[g] != prevKeys[g]) {
                        changed = g;
                        break;
                    }
                // Footers close from the innermost group outwards and belong to the previous row.
                // The test comes before the decrement, so the unsigned index can reach 0 without
                // wrapping.
                for (size_t g = groups; g-- > changed;)
                    place(groupFooters_[g], r - 1);
            }
            // Moved on only after the footers, so a page opened by one of them still gets a header
            // for the group that is ending.
            currentRow_ = r;
            for (size_t g = changed; g < groups; ++g) {
                if (l_.groups[g].newPage && contentOnPage_) {
                    closePage();
                    newPage();
                }
                // Reset at the group's start, when the old footer has already printed these
                // totals.
                for (Accumulator* a : groupAccs_[g])
                    a->reset();
                place(groupHeaders_[g], r);
            }
            place(detail_, r);
            lastPlacedRow_ = r;
            // Added after the detail is placed: if this row opened a new page, the footer of the
            // page before must not include it, and newPage's reset must not wipe it out.
            for (const Input& i : inputs_)
                i.acc->add(i.index >= 0 ? in.value(i.index) : QVariant(true));
            prevKeys = std::move(keys);
        }
        // No key change follows the last row, so its groups are closed here.
        if (n > 0)
            for (size_t g = groups; g-- > 0;)
                place(groupFooters_[g], n - 1);
        // With no rows the summary is drawn for row -1, which leaves the engine's row alone.
        place(summary_, n - 1);
        closePage();
    }

    void runLabels(int n)
    {
        const LabelSheet& s = l_.labels;
        const int perPage = s.columns * s.rows;
        for (int r = 0; r < n; ++r) {
            const int cell = r % perPage;
            currentRow_ = r;
            if (cell == 0) {
                closePage();
                newPage();
            }
            // The label's column and row on the sheet.
            const int column = cell % s.columns;
            const int line = cell / s.columns;
            const double x = l_.margins.left() + column * (s.width + s.hgap);
            // y_ stays where newPage left it, below the title and header, so every label on the
            // sheet is measured from the same point.
            const double y = y_ + line * (s.height + s.vgap);
            drawBand(detail_, x, y, r);
            lastPlacedRow_ = r;
        }
        // Reached without a page only when there are no rows; the document still gets one.
        if (doc_.pages.empty())
            newPage();
        closePage();
    }

    static QString tooLong(const Element& e, qsizetype size, int row)
    {
        QString where = e.where;
        // A negative row means the band belongs to no record, so the number is left out.
        if (row >= 0)
            where += QStringLiteral(" (record %1)").arg(row + 1);
        return where + QStringLiteral(": the text has %1 characters, more than the %2 a field "
                                      "prints")
                           .arg(size)
                           .arg(kMaxFieldChars);
    }

    QImage picture(const QString& file)
    {
        if (file.trimmed().isEmpty())
            return {};
        QString path = file.trimmed();
        if (QFileInfo(path).isRelative()) {
            // Relative names stay inside the working folder.
            const QString clean = QDir::cleanPath(path);
            // Tested after cleaning, so "a/../../x.png" counts as "../x.png" and gives no picture.
            // An absolute path does not come through here and is used as it is.
            if (clean.startsWith(QLatin1String("..")))
                return {};
            path = QDir(o_.baseFolder).filePath(clean);
        }
        // A file is loaded once per run, however many rows show it. A failed load is kept too, as
        // a null image that drawBand skips.
        auto it = pictures_.find(path);
        if (it == pictures_.end())
            it = pictures_.insert(path, QImage(path));
        return it.value();
    }

    // Adds the band's elements to the current page, shifted by the given origin. An element with
    // nothing to show is skipped rather than added empty.
    void drawBand(const BandPlan& p, double ox, double oy, int r)
    {
        const Band& b = *p.band;
        QVariantList values;
        if (p.batchOffset >= 0) {
            // The slice runs on into the values of later bands, but valueIndex only reaches this
            // band's own. A negative row leaves the list empty, and value() then gives invalid
            // values that print as blank.
            if (r >= 0)
                values = rowValues(r).mid(batchBase_ + p.batchOffset);
        } else {
            ensureRow(r);
            values = ev_.call(p.fn);
        }
        Page& page = doc_.pages.back();
        for (size_t i = 0; i < b.elements.size(); ++i) {
            const Element& e = b.elements[i];
            const QRectF rect = e.rect.translated(ox, oy);
            QVariant v;
            if (p.valueIndex[i] >= 0)
                v = values.value(p.valueIndex[i]);
            else if (p.accumulators[i])
                v = p.accumulators[i]->result();
            DrawItem d;
            d.rect = rect;
            d.font = e.font;
            d.flags = e.align | (e.wrap ? int(Qt::TextWordWrap) : 0);
            d.color = e.color;
            d.fill = e.fill;
            d.pen = e.pen;
            switch (e.kind) {
            case ElementKind::Text:
                d.kind = DrawItem::Text;
                d.text = e.text;
                break;
            case ElementKind::Field:
                d.kind = DrawItem::Text;
                // Checked before formatting, so an overlong text is not first parsed as a number.
                // The second check covers what formatting makes of any other value.
                if (v.typeId() == QMetaType::QString && v.toString().size() > kMaxFieldChars)
                    throw Failed{tooLong(e, v.toString().size(), r)};
                d.text = formatValue(v, e);
                if (d.text.size() > kMaxFieldChars)
                    throw Failed{tooLong(e, d.text.size(), r)};
                if (d.text.isEmpty())
                    continue;
                break;
            case ElementKind::Line:
                d.kind = DrawItem::Line;
                // The rectangle's diagonal: one without height gives a level line, one without
                // width an upright one.
                d.line = QLineF(rect.topLeft(), rect.bottomRight());
                break;
            case ElementKind::Box:
                d.kind = DrawItem::Rect;
                break;
            case ElementKind::Picture: {
                d.kind = DrawItem::Image;
                d.image = picture(e.expr.isEmpty() ? e.file : v.toString());
                if (d.image.isNull())
                    continue;
                // The image is fitted and centred: 100 by 50 in a 40 by 40 frame becomes 40 by 20,
                // starting 10 below the top.
                if (e.keepAspect) {
                    QSizeF s = QSizeF(d.image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
                    d.rect =
                        QRectF(rect.x() + (rect.width() - s.width()) / 2,
                               rect.y() + (rect.height() - s.height()) / 2, s.width(), s.height());
                }
                break;
            }
            case ElementKind::Barcode: {
                const QString data =
                    v.isValid() && !v.isNull() ? v.toString().trimmed() : QString();
                if (data.isEmpty())
                    continue;
                QRectF bars = rect;
                if (e.showText) {
                    // The caption's height is 1.3 times the font size, turned from points to
                    // millimetres, but at most 30% of the element. A 10 point font asks for about
                    // 4.59: an element 20 high gives that, one 10 high gives 3 and leaves 7 to the
                    // bars.
                    const double th = std::min(rect.height() * 0.3, e.font.size * 25.4 / 72 * 1.3);
                    bars.setHeight(rect.height() - th);
                    DrawItem t = d;
                    t.kind = DrawItem::Text;
                    t.rect = QRectF(rect.x(), bars.bottom(), rect.width(), th);
                    t.flags = Qt::AlignHCenter | Qt::AlignVCenter;
                    t.text = data;
                    page.items.push_back(std::move(t));
                }
                QString err;
                d.kind = DrawItem::Bars;
                d.bars = barcodeBars(e.symbology, data, bars, &err);
                // A code that cannot be drawn ends the run with its data in the message, rather
                // than leaving a gap on the page.
                if (!err.isEmpty())
                    throw Failed{e.where + QStringLiteral(" \"") + data + QStringLiteral("\": ") +
                                 err};
                break;
            }
            case ElementKind::QrCode: {
                // Unlike a barcode's data this is not trimmed, so spaces at either end are
                // encoded.
                const QString data = v.isValid() && !v.isNull() ? v.toString() : QString();
                if (data.isEmpty())
                    continue;
                QString err;
                d.kind = DrawItem::Bars;
                d.bars = qrModules(data, e.qrLevel, rect, &err);
                if (!err.isEmpty())
                    throw Failed{e.where + QStringLiteral(": ") + err};
                break;
            }
            }
            page.items.push_back(std::move(d));
        }
    }

    struct Input {
        const Element* element;
        Accumulator* acc;
        int index; // into the row's values; -1 counts rows
    };

    const Layout& l_;
    RowSource& rows_;
    const RenderOptions& o_;
    Evaluator ev_;
    Document doc_;
    double bodyTop_ = 0, bodyBottom_ = 0, y_ = 0;
    int pageno_ = 0;
    // -2 means no row has been set yet, and -1 the all-null row of an empty report.
    int engineRow_ = -2;
    int lastPlacedRow_ = -1;
    int currentRow_ = 0;
    bool contentOnPage_ = false;
    int batchBase_ = 0;
    BandPlan title_, pageHeader_, detail_, pageFooter_, summary_;
    std::vector<BandPlan> groupHeaders_, groupFooters_;
    // Held by pointer, because the plans, inputs_ and the reset lists keep raw pointers that must
    // survive this vector growing.
    std::vector<std::unique_ptr<Accumulator>> accumulators_;
    std::vector<Input> inputs_;
    std::vector<std::pair<QString, const Element*>> batched_;
    std::vector<Accumulator*> pageAccs_;
    std::vector<std::vector<Accumulator*>> groupAccs_;
    // Ordered by block number, which dropping the older blocks in rowValues relies on.
    std::map<int, std::vector<QVariantList>> blocks_;
    QHash<QString, QImage> pictures_;
};

// The elements whose decimals a report value names take that value's count for this run:
// a blank value counts as 0, as the rows' own expressions take it.
void resolveDecimals(Layout& l, const QVariantMap& values)
{
    const auto band = [&values](Band& b) {
        for (Element& e : b.elements) {
            if (e.decimalsFrom.isEmpty())
                continue;
            const auto it = values.constFind(e.decimalsFrom);
            // A missing value is an error, unlike a blank one, so a misspelt name does not pass as
            // 0 decimals.
            if (it == values.constEnd())
                throw Failed{e.where + QStringLiteral(" decimals: the report has no value ") +
                             e.decimalsFrom};
            const QString held = it->toString().trimmed();
            bool ok = true;
            const int n = held.isEmpty() ? 0 : held.toInt(&ok);
            // " 2 " is accepted as 2, while "2.5", "-1" and "7" fail, with the held text in the
            // message.
            if (!ok || n < 0 || n > 6)
                throw Failed{e.where + QStringLiteral(" decimals: ") + e.decimalsFrom +
                             QStringLiteral(" holds \"") + held + QStringLiteral("\", not 0 to 6")};
            e.decimals = n;
        }
    };
    for (Band* b : {&l.title, &l.pageHeader, &l.detail, &l.pageFooter, &l.summary})
        band(*b);
    for (Group& g : l.groups) {
        band(g.header);
        band(g.footer);
    }
}

// Lets render copy the layout only when some element needs its decimals filled in.
bool namesDecimals(const Layout& l)
{
    const auto band = [](const Band& b) {
        return std::any_of(b.elements.begin(), b.elements.end(),
                           [](const Element& e) { return !e.decimalsFrom.isEmpty(); });
    };
    return band(l.title) || band(l.pageHeader) || band(l.detail) || band(l.pageFooter) ||
           band(l.summary) || std::any_of(l.groups.begin(), l.groups.end(), [&](const Group& g) {
               return band(g.header) || band(g.footer);
           });
}

} // namespace

QString formatValue(const QVariant& v, const Element& e)
{
    if (!v.isValid() || v.isNull())
        return {};
    // The order of tests matters: Decimal is not in isNumber, and without its own test it would
    // fall through to the text cases.
    if (v.typeId() == qMetaTypeId<Decimal>())
        return formatDecimal(v.value<Decimal>(), e);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (isNumber(v)) {
        if (const auto d = toDecimal(v))
            return formatDecimal(*d, e);
        // A double that does not fit a Decimal is still printed, with up to 15 significant digits
        // and without the element's number format.
        return QString::number(v.toDouble(), 'g', 15);
    }
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QString s = v.toString();
    // Text is read as a number only when the element asks for a number format. Otherwise a code
    // such as 00123 would lose its zeros.
    if (e.decimals >= 0 || e.thousands || e.blankZero)
        if (const auto d = toDecimal(s))
            return formatDecimal(*d, e);
    return s;
}

Document render(const Layout& layout, RowSource& rows, const RenderOptions& options,
                ReportError* error)
{
    // Cleared first, so an error left from an earlier run is not taken for this one's.
    if (error)
        *error = {};
    try {
        if (namesDecimals(layout)) {
            // The caller's layout stays unchanged. The copy must live until run() returns, because
            // the paginator and its plans point into it.
            Layout resolved = layout;
            resolveDecimals(resolved, options.values);
            Paginator p(resolved, rows, options);
            return p.run();
        }
        Paginator p(layout, rows, options);
        return p.run();
    } catch (const Failed& f) {
        // The caller may pass no error object; the empty document is then the only sign of
        // failure.
        if (error)
            *error = ReportError{ReportError::ExpressionFailed, layout.name, f.detail};
        rows.setPosition(0);
        return {};
    }
}

} // namespace memberpos::report
