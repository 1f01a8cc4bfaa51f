#include "platform/report/renderer.h"

#include "platform/report/symbols.h"
#include "platform/script/scripthost.h"
#include "platform/text/decimal.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <stdexcept>

Q_DECLARE_METATYPE(memberpos::text::Decimal)

namespace memberpos::report {

using text::Decimal;

namespace {

struct Failed {
    QString detail;
};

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
    if (e.blankZero && d.isZero())
        return {};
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
        if (kind_ == Aggregate::Count) {
            ++count_;
            return;
        }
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
        auto less = [&](const QVariant& a, const QVariant& b) {
            const auto da = toDecimal(a), db = toDecimal(b);
            if (da && db)
                return *da < *db;
            return a.toString() < b.toString();
        };
        if (!min_.isValid() || less(v, min_))
            min_ = v;
        if (!max_.isValid() || less(max_, v))
            max_ = v;
    }
    QVariant result() const
    {
        switch (kind_) {
        case Aggregate::Count:
            return QVariant::fromValue(Decimal(count_));
        case Aggregate::Sum:
            return QVariant::fromValue(sum_);
        case Aggregate::Avg:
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

bool evaluated(const Element& e)
{
    if (e.aggregate != Aggregate::None)
        return false;
    return e.kind == ElementKind::Field || e.kind == ElementKind::Barcode ||
           e.kind == ElementKind::QrCode || (e.kind == ElementKind::Picture && !e.expr.isEmpty());
}

// One script engine per run; each band's expressions are one function called once per
// band printed, so a row costs one call however many fields it has.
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

    struct Compiled {
        QString name;
        std::vector<const Element*> elements; // what each value belongs to, for messages
        QStringList exprs;
    };

    int compile(const QStringList& exprs, std::vector<const Element*> owners)
    {
        Compiled c;
        c.name = QStringLiteral("__memberpos_band%1").arg(compiled_.size());
        c.exprs = exprs;
        c.elements = std::move(owners);
        QString src = QStringLiteral("var ") + c.name + QStringLiteral(" = function(){ return [");
        for (qsizetype i = 0; i < exprs.size(); ++i) {
            if (i)
                src += u',';
            src += QStringLiteral("(\n") + exprs.at(i) + QStringLiteral("\n)");
        }
        src += QStringLiteral("]; };");
        const script::ScriptResult r = engine_.run(src);
        if (!r.ok)
            blame(c, r.error);
        compiled_.push_back(std::move(c));
        return int(compiled_.size()) - 1;
    }

    QVariantList call(int id)
    {
        const Compiled& c = compiled_.at(size_t(id));
        if (c.exprs.isEmpty())
            return {};
        script::ScriptResult err;
        const QVariant v = engine_.evaluate(c.name + QStringLiteral("()"), &err);
        if (!err.ok)
            blame(c, err.error);
        return v.toList();
    }

    void setRow(const QVariantMap& row) { engine_.setRow(row); }
    void setValue(const QString& name, const QVariant& v) { engine_.setValue(name, v); }

private:
    // Finds the expression that failed so the message can name its element.
    [[noreturn]] void blame(const Compiled& c, const QString& error)
    {
        for (qsizetype i = 0; i < c.exprs.size(); ++i) {
            script::ScriptResult r;
            engine_.evaluate(QStringLiteral("(function(){ return (\n") + c.exprs.at(i) +
                                 QStringLiteral("\n); })()"),
                             &r);
            if (!r.ok) {
                const Element* e = c.elements.at(size_t(i));
                throw Failed{(e ? e->where : QStringLiteral("?")) + QStringLiteral(" \"") +
                             c.exprs.at(i) + QStringLiteral("\": ") + r.error};
            }
        }
        throw Failed{error};
    }

    script::Engine engine_;
    std::vector<Compiled> compiled_;
};

struct BandPlan {
    const Band* band = nullptr;
    int fn = -1;                            // its function in the evaluator
    std::vector<int> valueIndex;            // element -> index into the call's values, -1
    std::vector<Accumulator*> accumulators; // element -> its accumulator, or nullptr
};

class Paginator {
public:
    Paginator(const Layout& l, RowSource& rows, const RenderOptions& o)
        : l_(l), rows_(rows), o_(o), ev_(o)
    {
        doc_.name = l.name;
        doc_.title = l.docTitle;
        doc_.pageSize = l.pageSize;
        bodyTop_ = l.margins.top();
        bodyBottom_ = l.pageSize.height() - l.margins.bottom() - l.pageFooter.height;
    }

    Document run()
    {
        plan();
        const int n = rows_.rowCount();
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
        rows_.setPosition(0);
        return std::move(doc_);
    }

private:
    void plan()
    {
        auto planBand = [&](const Band& b, BandPlan& p) {
            p.band = &b;
            QStringList exprs;
            std::vector<const Element*> owners;
            p.valueIndex.assign(b.elements.size(), -1);
            p.accumulators.assign(b.elements.size(), nullptr);
            for (size_t i = 0; i < b.elements.size(); ++i) {
                const Element& e = b.elements[i];
                if (evaluated(e)) {
                    p.valueIndex[i] = int(exprs.size());
                    exprs << e.expr;
                    owners.push_back(&e);
                } else if (e.aggregate != Aggregate::None) {
                    accumulators_.push_back(std::make_unique<Accumulator>(e.aggregate));
                    Accumulator* acc = accumulators_.back().get();
                    p.accumulators[i] = acc;
                    inputs_.push_back({&e, acc, -1});
                }
            }
            p.fn = ev_.compile(exprs, owners);
        };
        planBand(l_.title, title_);
        planBand(l_.pageHeader, pageHeader_);
        planBand(l_.detail, detail_);
        planBand(l_.pageFooter, pageFooter_);
        planBand(l_.summary, summary_);
        for (size_t i = 0; i < pageFooter_.accumulators.size(); ++i)
            if (pageFooter_.accumulators[i])
                pageAccs_.push_back(pageFooter_.accumulators[i]);
        groupHeaders_.resize(l_.groups.size());
        groupFooters_.resize(l_.groups.size());
        groupAccs_.resize(l_.groups.size());
        for (size_t g = 0; g < l_.groups.size(); ++g) {
            planBand(l_.groups[g].header, groupHeaders_[g]);
            planBand(l_.groups[g].footer, groupFooters_[g]);
            for (Accumulator* a : groupFooters_[g].accumulators)
                if (a)
                    groupAccs_[g].push_back(a);
        }
        // The per-row function: the group keys, then every aggregate's input.
        QStringList exprs;
        std::vector<const Element*> owners;
        for (const Group& g : l_.groups) {
            exprs << g.expr;
            owners.push_back(nullptr);
        }
        for (Input& in : inputs_) {
            if (in.element->expr.trimmed().isEmpty())
                continue;
            in.index = int(exprs.size());
            exprs << in.element->expr;
            owners.push_back(in.element);
        }
        rowFn_ = ev_.compile(exprs, owners);
    }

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
        ev_.setValue(QStringLiteral("_pageno"), pageno_);
        y_ = bodyTop_;
        contentOnPage_ = false;
        for (Accumulator* a : pageAccs_)
            a->reset();
        if (pageno_ == 1 && l_.title.present) {
            drawBand(title_, l_.margins.left(), y_);
            y_ += l_.title.height;
        }
        if (l_.pageHeader.present) {
            drawBand(pageHeader_, l_.margins.left(), y_);
            y_ += l_.pageHeader.height;
        }
    }

    void closePage()
    {
        if (doc_.pages.empty())
            return;
        if (l_.pageFooter.present) {
            const int keep = engineRow_;
            ensureRow(lastPlacedRow_);
            drawBand(pageFooter_, l_.margins.left(),
                     l_.pageSize.height() - l_.margins.bottom() - l_.pageFooter.height);
            ensureRow(keep);
        }
    }

    // Places a band below the previous one, on a new page when it does not fit.
    void place(const BandPlan& p, bool content = true)
    {
        if (!p.band->present)
            return;
        if (doc_.pages.empty())
            newPage();
        if (y_ + p.band->height > bodyBottom_ + 1e-9) {
            closePage();
            newPage();
        }
        drawBand(p, l_.margins.left(), y_);
        y_ += p.band->height;
        contentOnPage_ = contentOnPage_ || content;
    }

    void runBands(int n)
    {
        const size_t groups = l_.groups.size();
        std::vector<QString> prevKeys(groups);
        newPage();
        for (int r = 0; r < n; ++r) {
            ensureRow(r);
            const QVariantList in = ev_.call(rowFn_);
            std::vector<QString> keys(groups);
            for (size_t g = 0; g < groups; ++g)
                keys[g] = in.value(int(g)).toString();
            size_t changed = groups;
            if (r == 0) {
                changed = 0;
            } else {
                for (size_t g = 0; g < groups; ++g)
                    if (keys[g] != prevKeys[g]) {
                        changed = g;
                        break;
                    }
                for (size_t g = groups; g-- > changed;) {
                    ensureRow(r - 1);
                    place(groupFooters_[g]);
                }
            }
            for (size_t g = changed; g < groups; ++g) {
                ensureRow(r);
                if (l_.groups[g].newPage && contentOnPage_) {
                    closePage();
                    newPage();
                }
                for (Accumulator* a : groupAccs_[g])
                    a->reset();
                place(groupHeaders_[g]);
            }
            ensureRow(r);
            place(detail_);
            lastPlacedRow_ = r;
            for (const Input& i : inputs_)
                i.acc->add(i.index >= 0 ? in.value(i.index) : QVariant(true));
            prevKeys = std::move(keys);
        }
        if (n > 0)
            for (size_t g = groups; g-- > 0;)
                place(groupFooters_[g]);
        place(summary_);
        closePage();
    }

    void runLabels(int n)
    {
        const LabelSheet& s = l_.labels;
        const int perPage = s.columns * s.rows;
        for (int r = 0; r < n; ++r) {
            const int cell = r % perPage;
            if (cell == 0) {
                closePage();
                newPage();
            }
            ensureRow(r);
            const double x = l_.margins.left() + (cell % s.columns) * (s.width + s.hgap);
            const double y = y_ + (cell / s.columns) * (s.height + s.vgap);
            drawBand(detail_, x, y);
            lastPlacedRow_ = r;
        }
        if (doc_.pages.empty())
            newPage();
        closePage();
    }

    QImage picture(const QString& file)
    {
        if (file.trimmed().isEmpty())
            return {};
        QString path = file.trimmed();
        if (QFileInfo(path).isRelative()) {
            // Relative names stay inside the working folder.
            const QString clean = QDir::cleanPath(path);
            if (clean.startsWith(QLatin1String("..")))
                return {};
            path = QDir(o_.baseFolder).filePath(clean);
        }
        auto it = pictures_.find(path);
        if (it == pictures_.end())
            it = pictures_.insert(path, QImage(path));
        return it.value();
    }

    void drawBand(const BandPlan& p, double ox, double oy)
    {
        const Band& b = *p.band;
        const QVariantList values = ev_.call(p.fn);
        Page& page = doc_.pages.back();
        for (size_t i = 0; i < b.elements.size(); ++i) {
            const Element& e = b.elements[i];
            const QRectF r = e.rect.translated(ox, oy);
            QVariant v;
            if (p.valueIndex[i] >= 0)
                v = values.value(p.valueIndex[i]);
            else if (p.accumulators[i])
                v = p.accumulators[i]->result();
            DrawItem d;
            d.rect = r;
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
                d.text = formatValue(v, e);
                if (d.text.isEmpty())
                    continue;
                break;
            case ElementKind::Line:
                d.kind = DrawItem::Line;
                d.line = QLineF(r.topLeft(), r.bottomRight());
                break;
            case ElementKind::Box:
                d.kind = DrawItem::Rect;
                break;
            case ElementKind::Picture: {
                d.kind = DrawItem::Image;
                d.image = picture(e.expr.isEmpty() ? e.file : v.toString());
                if (d.image.isNull())
                    continue;
                if (e.keepAspect) {
                    QSizeF s = QSizeF(d.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                    d.rect = QRectF(r.x() + (r.width() - s.width()) / 2,
                                    r.y() + (r.height() - s.height()) / 2, s.width(), s.height());
                }
                break;
            }
            case ElementKind::Barcode: {
                const QString data =
                    v.isValid() && !v.isNull() ? v.toString().trimmed() : QString();
                if (data.isEmpty())
                    continue;
                QRectF bars = r;
                if (e.showText) {
                    const double th = std::min(r.height() * 0.3, e.font.size * 25.4 / 72 * 1.3);
                    bars.setHeight(r.height() - th);
                    DrawItem t = d;
                    t.kind = DrawItem::Text;
                    t.rect = QRectF(r.x(), bars.bottom(), r.width(), th);
                    t.flags = Qt::AlignHCenter | Qt::AlignVCenter;
                    t.text = data;
                    page.items.push_back(std::move(t));
                }
                QString err;
                d.kind = DrawItem::Bars;
                d.bars = barcodeBars(e.symbology, data, bars, &err);
                if (!err.isEmpty())
                    throw Failed{e.where + QStringLiteral(" \"") + data + QStringLiteral("\": ") +
                                 err};
                break;
            }
            case ElementKind::QrCode: {
                const QString data = v.isValid() && !v.isNull() ? v.toString() : QString();
                if (data.isEmpty())
                    continue;
                QString err;
                d.kind = DrawItem::Bars;
                d.bars = qrModules(data, e.qrLevel, r, &err);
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
        int index; // into the per-row call's values; -1 counts rows
    };

    const Layout& l_;
    RowSource& rows_;
    const RenderOptions& o_;
    Evaluator ev_;
    Document doc_;
    double bodyTop_ = 0, bodyBottom_ = 0, y_ = 0;
    int pageno_ = 0;
    int engineRow_ = -2;
    int lastPlacedRow_ = -1;
    bool contentOnPage_ = false;
    int rowFn_ = -1;
    BandPlan title_, pageHeader_, detail_, pageFooter_, summary_;
    std::vector<BandPlan> groupHeaders_, groupFooters_;
    std::vector<std::unique_ptr<Accumulator>> accumulators_;
    std::vector<Input> inputs_;
    std::vector<Accumulator*> pageAccs_;
    std::vector<std::vector<Accumulator*>> groupAccs_;
    QHash<QString, QImage> pictures_;
};

} // namespace

QString formatValue(const QVariant& v, const Element& e)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == qMetaTypeId<Decimal>())
        return formatDecimal(v.value<Decimal>(), e);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (isNumber(v)) {
        if (const auto d = toDecimal(v))
            return formatDecimal(*d, e);
        return QString::number(v.toDouble(), 'g', 15);
    }
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString s = v.toString();
    if (e.decimals >= 0 || e.thousands || e.blankZero)
        if (const auto d = toDecimal(s))
            return formatDecimal(*d, e);
    return s;
}

Document render(const Layout& layout, RowSource& rows, const RenderOptions& options,
                ReportError* error)
{
    if (error)
        *error = {};
    try {
        Paginator p(layout, rows, options);
        return p.run();
    } catch (const Failed& f) {
        if (error)
            *error = ReportError{ReportError::ExpressionFailed, layout.name, f.detail};
        rows.setPosition(0);
        return {};
    }
}

} // namespace memberpos::report
