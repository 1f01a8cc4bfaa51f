#include "platform/report/layout.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>
#include <QRegularExpression>

namespace memberpos::report {

namespace {

// Parse errors travel as exceptions inside this file only; the public functions turn
// them into a ReportError.
struct Broken {
    // Path of the faulty spot in the JSON, such as groups[0].footer.elements[2]; parseLayout puts
    // it in front of the message.
    QString where;
    QString what;
};

[[noreturn]] void fail(const QString& where, const QString& what)
{
    throw Broken{where, what};
}

// A missing key and an explicit null count alike: both give the fallback, or fail when the value
// is required. A value of another type fails even when the key is optional, so "12" in quotes is
// not taken for 12. The other typed readers treat null and wrong types the same way.
double number(const QJsonObject& o, const char* key, const QString& where, double fallback,
              bool required = false)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull()) {
        if (required)
            fail(where, QStringLiteral("'%1' is missing").arg(QLatin1String(key)));
        return fallback;
    }
    if (!v.isDouble())
        fail(where, QStringLiteral("'%1' must be a number").arg(QLatin1String(key)));
    return v.toDouble();
}

QString string(const QJsonObject& o, const char* key, const QString& where,
               const QString& fallback = {})
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return fallback;
    if (!v.isString())
        fail(where, QStringLiteral("'%1' must be a text").arg(QLatin1String(key)));
    return v.toString();
}

bool boolean(const QJsonObject& o, const char* key, const QString& where, bool fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return fallback;
    if (!v.isBool())
        fail(where, QStringLiteral("'%1' must be true or false").arg(QLatin1String(key)));
    return v.toBool();
}

// An absent object comes back empty, so callers cannot tell it from {}; band, font and the labels
// section rely on that to mean "not given".
QJsonObject object(const QJsonObject& o, const char* key, const QString& where)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isObject())
        fail(where, QStringLiteral("'%1' must be an object").arg(QLatin1String(key)));
    return v.toObject();
}

// Goes through string first, so an empty text also yields the fallback. The fallback may itself be
// an invalid QColor, as it is for an element's fill.
QColor colour(const QJsonObject& o, const char* key, const QString& where, QColor fallback)
{
    const QString s = string(o, key, where);
    if (s.isEmpty())
        return fallback;
    QColor c = QColor::fromString(s);
    if (!c.isValid())
        fail(where, QStringLiteral("'%1' is not a colour: %2").arg(QLatin1String(key), s));
    return c;
}

// Starts from base and replaces only the keys given. With a base of size 9, {"bold": true} gives
// size 9 in bold. A size read here must be above 0 and at most 200.
FontSpec font(const QJsonObject& o, const QString& where, const FontSpec& base)
{
    FontSpec f = base;
    if (o.isEmpty())
        return f;
    f.family = string(o, "family", where, base.family);
    f.size = number(o, "size", where, base.size);
    if (f.size <= 0 || f.size > 200)
        fail(where, QStringLiteral("font size %1 is out of range").arg(f.size));
    f.bold = boolean(o, "bold", where, base.bold);
    f.italic = boolean(o, "italic", where, base.italic);
    f.underline = boolean(o, "underline", where, base.underline);
    return f;
}

// Combines one horizontal and one vertical Qt flag; with neither key given the result is left and
// vertically centred. The words are matched in lower case only.
int alignment(const QJsonObject& o, const QString& where)
{
    int flags = 0;
    const QString h = string(o, "align", where, QStringLiteral("left"));
    if (h == QLatin1String("left"))
        flags |= Qt::AlignLeft;
    else if (h == QLatin1String("center"))
        flags |= Qt::AlignHCenter;
    else if (h == QLatin1String("right"))
        flags |= Qt::AlignRight;
    else
        fail(where, QStringLiteral("align must be left, center or right, not '%1'").arg(h));
    const QString v = string(o, "valign", where, QStringLiteral("middle"));
    if (v == QLatin1String("top"))
        flags |= Qt::AlignTop;
    else if (v == QLatin1String("middle"))
        flags |= Qt::AlignVCenter;
    else if (v == QLatin1String("bottom"))
        flags |= Qt::AlignBottom;
    else
        fail(where, QStringLiteral("valign must be top, middle or bottom, not '%1'").arg(v));
    return flags;
}

Aggregate aggregateOf(const QString& s, const QString& where)
{
    if (s.isEmpty())
        return Aggregate::None;
    if (s == QLatin1String("sum"))
        return Aggregate::Sum;
    if (s == QLatin1String("count"))
        return Aggregate::Count;
    if (s == QLatin1String("avg"))
        return Aggregate::Avg;
    if (s == QLatin1String("min"))
        return Aggregate::Min;
    if (s == QLatin1String("max"))
        return Aggregate::Max;
    fail(where, QStringLiteral("aggregate must be sum, count, avg, min or max, not '%1'").arg(s));
}

Element element(const QJsonObject& o, const QString& where, const FontSpec& base, BandKind band)
{
    Element e;
    e.where = where;
    const QString type = string(o, "type", where);
    static const std::pair<const char*, ElementKind> kinds[] = {
        {"text", ElementKind::Text},       {"field", ElementKind::Field},
        {"line", ElementKind::Line},       {"box", ElementKind::Box},
        {"picture", ElementKind::Picture}, {"barcode", ElementKind::Barcode},
        {"qrcode", ElementKind::QrCode},
    };
    bool known = false;
    for (const auto& [name, kind] : kinds)
        if (type == QLatin1String(name)) {
            e.kind = kind;
            known = true;
        }
    if (!known)
        fail(where, QStringLiteral("unknown element type '%1'").arg(type));

    const double x = number(o, "x", where, 0, true);
    const double y = number(o, "y", where, 0, true);
    const double w = number(o, "w", where, 0, e.kind != ElementKind::Line);
    const double h = number(o, "h", where, 0, e.kind != ElementKind::Line);
    if (x < 0 || y < 0)
        fail(where, QStringLiteral("x and y may not be negative"));
    if (e.kind != ElementKind::Line && (w <= 0 || h <= 0))
        fail(where, QStringLiteral("w and h must be above 0"));
    e.rect = QRectF(x, y, w, h);

    e.font = font(object(o, "font", where), where, base);
    e.align = alignment(o, where);
    e.wrap = boolean(o, "wrap", where, false);
    e.color = colour(o, "color", where, Qt::black);
    e.fill = colour(o, "fill", where, QColor());
    e.pen = number(o, "pen", where, 0.2);
    if (e.pen < 0 || e.pen > 10)
        fail(where, QStringLiteral("pen width %1 is out of range").arg(e.pen));
    if (const QJsonValue d = o.value(QLatin1String("decimals")); d.isString()) {
        static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z_0-9]*$"));
        e.decimalsFrom = d.toString();
        if (!name.match(e.decimalsFrom).hasMatch())
            fail(where, QStringLiteral("decimals must be 0 to 6 or the name of a report value"));
    } else {
        e.decimals = int(number(o, "decimals", where, -1));
        if (e.decimals < -1 || e.decimals > 6)
            fail(where, QStringLiteral("decimals must be 0 to 6"));
    }
    e.thousands = boolean(o, "thousands", where, false);
    e.blankZero = boolean(o, "blankZero", where, false);
    e.aggregate = aggregateOf(string(o, "aggregate", where), where);
    if (e.aggregate != Aggregate::None) {
        if (e.kind != ElementKind::Field)
            fail(where, QStringLiteral("only a field may carry an aggregate"));
        if (band != BandKind::GroupFooter && band != BandKind::PageFooter &&
            band != BandKind::Summary)
            fail(where, QStringLiteral("aggregates belong in group footers, page footers and "
                                       "the summary"));
    }

    switch (e.kind) {
    case ElementKind::Text:
        e.text = string(o, "text", where);
        break;
    case ElementKind::Field:
        e.expr = string(o, "expr", where);
        if (e.expr.trimmed().isEmpty() && e.aggregate != Aggregate::Count)
            fail(where, QStringLiteral("a field needs an 'expr'"));
        break;
    case ElementKind::Picture:
        e.file = string(o, "file", where);
        e.expr = string(o, "expr", where);
        if (e.file.isEmpty() == e.expr.isEmpty())
            fail(where, QStringLiteral("a picture needs either 'file' or 'expr'"));
        e.keepAspect = boolean(o, "keepAspect", where, true);
        break;
    case ElementKind::Barcode: {
        e.expr = string(o, "expr", where);
        if (e.expr.trimmed().isEmpty())
            fail(where, QStringLiteral("a barcode needs an 'expr'"));
        e.symbology = string(o, "symbology", where, QStringLiteral("code128")).toLower();
        if (e.symbology != QLatin1String("code128") && e.symbology != QLatin1String("code39"))
            fail(where, QStringLiteral("symbology must be code128 or code39"));
        e.showText = boolean(o, "showText", where, true);
        break;
    }
    case ElementKind::QrCode: {
        e.expr = string(o, "expr", where);
        if (e.expr.trimmed().isEmpty())
            fail(where, QStringLiteral("a QR code needs an 'expr'"));
        const QString level = string(o, "level", where, QStringLiteral("M")).toUpper();
        if (level.size() != 1 || !QStringLiteral("LMQH").contains(level))
            fail(where, QStringLiteral("level must be L, M, Q or H"));
        e.qrLevel = level.at(0);
        break;
    }
    case ElementKind::Line:
    case ElementKind::Box:
        break;
    }
    return e;
}

// An empty object leaves present unset, with the kind still filled in. A band with a height and no
// elements is valid and counts as present. Element errors carry the index, as in
// bands.detail.elements[2].
Band band(const QJsonObject& o, const QString& where, const FontSpec& base, BandKind kind)
{
    Band b;
    b.kind = kind;
    if (o.isEmpty())
        return b;
    b.present = true;
    b.height = number(o, "height", where, 0, true);
    if (b.height < 0 || b.height > 2000)
        fail(where, QStringLiteral("height %1 is out of range").arg(b.height));
    const QJsonValue els = o.value(QLatin1String("elements"));
    if (!els.isUndefined() && !els.isArray())
        fail(where, QStringLiteral("'elements' must be a list"));
    const QJsonArray list = els.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString w = where + QStringLiteral(".elements[%1]").arg(i);
        if (!list.at(i).isObject())
            fail(w, QStringLiteral("an element must be an object"));
        b.elements.push_back(element(list.at(i).toObject(), w, base, kind));
    }
    return b;
}

// The size is settled in steps, each overriding the one before: A4 by default, then a named size,
// then width and height given singly or together, then the orientation. {"size": "A5", "width":
// 150} gives 150 x 210.
QSizeF pageSize(const QJsonObject& page, const QString& where)
{
    QSizeF size(210, 297);
    const QString named = string(page, "size", where);
    if (!named.isEmpty()) {
        static const std::pair<const char*, QPageSize::PageSizeId> sizes[] = {
            {"A3", QPageSize::A3},         {"A4", QPageSize::A4},       {"A5", QPageSize::A5},
            {"A6", QPageSize::A6},         {"B5", QPageSize::B5},       {"B4", QPageSize::B4},
            {"Letter", QPageSize::Letter}, {"Legal", QPageSize::Legal},
        };
        bool known = false;
        for (const auto& [name, id] : sizes)
            if (named.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
                size = QPageSize::size(id, QPageSize::Millimeter);
                known = true;
            }
        if (!known)
            fail(where, QStringLiteral("unknown page size '%1'").arg(named));
    }
    size.setWidth(number(page, "width", where, size.width()));
    size.setHeight(number(page, "height", where, size.height()));
    const QString orientation = string(page, "orientation", where, QStringLiteral("portrait"));
    if (orientation == QLatin1String("landscape")) {
        // Swaps only a page taller than wide, so 297 x 210 given as landscape stays as it is.
        // Portrait does not force a tall page: 300 x 100 in portrait remains wide.
        if (size.width() < size.height())
            size.transpose();
    } else if (orientation != QLatin1String("portrait")) {
        fail(where, QStringLiteral("orientation must be portrait or landscape"));
    }
    // Checked after the swap, since the limits for width and height differ: 80 x 3000 passes in
    // portrait, but as landscape it is 3000 wide and fails.
    if (size.width() < 10 || size.height() < 10 || size.width() > 2000 || size.height() > 5000)
        fail(where, QStringLiteral("page size %1 x %2 mm is out of range")
                        .arg(size.width())
                        .arg(size.height()));
    return size;
}

void checkFits(const Layout& l)
{
    // A band taller than the page body would start new pages without end.
    const double body = l.pageSize.height() - l.margins.top() - l.margins.bottom();
    if (body <= 0)
        fail(QStringLiteral("page.margins"), QStringLiteral("the margins leave no room"));
    if (l.margins.left() + l.margins.right() >= l.pageSize.width())
        fail(QStringLiteral("page.margins"), QStringLiteral("the margins leave no room"));
    // The page header and footer reduce the room for the other bands. On A4 with 10 mm margins the
    // body is 277 mm; a header of 15 and a footer of 10 leave 252, so a detail of 252 passes and
    // one of 253 fails. The 1e-9 below absorbs rounding in the sums.
    const double fixed = l.pageHeader.height + l.pageFooter.height;
    auto check = [&](const Band& b, const QString& where, double extra) {
        if (b.present && b.height + fixed + extra > body + 1e-9)
            fail(where, QStringLiteral("the band (%1 mm) does not fit on a page (%2 mm free)")
                            .arg(b.height)
                            .arg(body - fixed - extra));
    };
    check(l.title, QStringLiteral("bands.title"), 0);
    check(l.detail, QStringLiteral("bands.detail"), 0);
    check(l.summary, QStringLiteral("bands.summary"), 0);
    for (size_t i = 0; i < l.groups.size(); ++i) {
        check(l.groups[i].header, QStringLiteral("groups[%1].header").arg(i), 0);
        check(l.groups[i].footer, QStringLiteral("groups[%1].footer").arg(i), 0);
    }
    if (l.labels.enabled) {
        // Gaps lie only between labels, hence one fewer than columns or rows. Three columns of 60
        // with an hgap of 5 take 3 * 60 + 2 * 5 = 190 mm, just what A4 leaves between 10 mm
        // margins.
        const double w = l.labels.columns * l.labels.width + (l.labels.columns - 1) * l.labels.hgap;
        const double h = l.labels.rows * l.labels.height + (l.labels.rows - 1) * l.labels.vgap;
        if (w > l.pageSize.width() - l.margins.left() - l.margins.right() + 1e-9 ||
            h > body - fixed + 1e-9)
            fail(QStringLiteral("labels"), QStringLiteral("the labels do not fit on the page"));
    }
}

Layout parse(const QJsonObject& root, const QString& file)
{
    Layout l;
    l.file = file;
    // completeBaseName cuts only the last suffix: card.v2.json gives card.v2, which also serves as
    // the title when the file has none.
    l.name = QFileInfo(file).completeBaseName();
    const QString fmt = string(root, "format", QStringLiteral("format"));
    if (fmt != QLatin1String("memberpos-layout/1"))
        fail(QStringLiteral("format"),
             QStringLiteral("expected \"memberpos-layout/1\", found \"%1\"").arg(fmt));
    l.docTitle = string(root, "title", QStringLiteral("title"), l.name);
    const QJsonObject page = object(root, "page", QStringLiteral("page"));
    l.pageSize = pageSize(page, QStringLiteral("page"));
    const QJsonObject m = object(page, "margins", QStringLiteral("page.margins"));
    const QString mw = QStringLiteral("page.margins");
    l.margins = QMarginsF(number(m, "left", mw, 10), number(m, "top", mw, 10),
                          number(m, "right", mw, 10), number(m, "bottom", mw, 10));
    if (l.margins.left() < 0 || l.margins.top() < 0 || l.margins.right() < 0 ||
        l.margins.bottom() < 0)
        fail(mw, QStringLiteral("margins may not be negative"));
    // Must be read before the bands and groups, because their elements inherit from it. Its own
    // fallback is the font the Layout was created with.
    l.font = font(object(root, "font", QStringLiteral("font")), QStringLiteral("font"), l.font);

    const QJsonObject bands = object(root, "bands", QStringLiteral("bands"));
    // Keys are checked here because the lookups below would not notice a misspelt band, and the
    // report would lack it without a word. The other sections ignore keys they do not know.
    for (auto it = bands.begin(); it != bands.end(); ++it) {
        static const QStringList known{"title", "pageHeader", "detail", "pageFooter", "summary"};
        if (!known.contains(it.key()))
            fail(QStringLiteral("bands"), QStringLiteral("unknown band '%1'").arg(it.key()));
    }
    auto b = [&](const char* key, BandKind kind) {
        return band(object(bands, key, QStringLiteral("bands")),
                    QStringLiteral("bands.") + QLatin1String(key), l.font, kind);
    };
    l.title = b("title", BandKind::Title);
    l.pageHeader = b("pageHeader", BandKind::PageHeader);
    l.detail = b("detail", BandKind::Detail);
    l.pageFooter = b("pageFooter", BandKind::PageFooter);
    l.summary = b("summary", BandKind::Summary);

    const QJsonValue groups = root.value(QLatin1String("groups"));
    if (!groups.isUndefined() && !groups.isArray())
        fail(QStringLiteral("groups"), QStringLiteral("'groups' must be a list"));
    const QJsonArray ga = groups.toArray();
    for (qsizetype i = 0; i < ga.size(); ++i) {
        const QString w = QStringLiteral("groups[%1]").arg(i);
        if (!ga.at(i).isObject())
            fail(w, QStringLiteral("a group must be an object"));
        const QJsonObject go = ga.at(i).toObject();
        Group g;
        // An unnamed group takes its path, such as groups[0], as its name.
        g.name = string(go, "name", w, w);
        g.expr = string(go, "expr", w);
        if (g.expr.trimmed().isEmpty())
            fail(w, QStringLiteral("a group needs an 'expr'"));
        g.newPage = boolean(go, "newPage", w, false);
        g.header = band(object(go, "header", w), w + QStringLiteral(".header"), l.font,
                        BandKind::GroupHeader);
        g.footer = band(object(go, "footer", w), w + QStringLiteral(".footer"), l.font,
                        BandKind::GroupFooter);
        l.groups.push_back(std::move(g));
    }

    const QJsonObject labels = object(root, "labels", QStringLiteral("labels"));
    if (!labels.isEmpty()) {
        const QString w = QStringLiteral("labels");
        l.labels.enabled = true;
        // Fractions are cut before the range test, so 0.5 columns becomes 0 and fails.
        l.labels.columns = int(number(labels, "columns", w, 1, true));
        l.labels.rows = int(number(labels, "rows", w, 1, true));
        l.labels.width = number(labels, "width", w, 0, true);
        l.labels.height = number(labels, "height", w, 0, true);
        l.labels.hgap = number(labels, "hgap", w, 0);
        l.labels.vgap = number(labels, "vgap", w, 0);
        if (l.labels.columns < 1 || l.labels.rows < 1 || l.labels.columns > 50 ||
            l.labels.rows > 100 || l.labels.width <= 0 || l.labels.height <= 0 ||
            l.labels.hgap < 0 || l.labels.vgap < 0)
            fail(w, QStringLiteral("columns, rows, width and height must be above 0"));
        // Possible only now that bands and groups have been read. A page header and a page footer
        // are still allowed on a label sheet.
        if (!l.groups.empty() || l.title.present || l.summary.present)
            fail(w, QStringLiteral("a label sheet has no title, groups or summary"));
    }
    // A page footer or groups alone are not enough; one of these four bands must be there.
    if (!l.detail.present && !l.title.present && !l.summary.present && !l.pageHeader.present)
        fail(QStringLiteral("bands"), QStringLiteral("the layout has no band"));

    const QJsonObject printer = object(root, "printer", QStringLiteral("printer"));
    l.printerSettings = string(printer, "settings", QStringLiteral("printer"));
    l.driverData = string(printer, "driverData", QStringLiteral("printer"));
    l.driverData2 = string(printer, "driverData2", QStringLiteral("printer"));

    checkFits(l);
    return l;
}

// Lines count from 1: the newlines before the offset, plus one. With a single newline ahead of the
// offset the answer is 2.
int lineOf(const QByteArray& json, int offset)
{
    return int(json.left(offset).count('\n')) + 1;
}

} // namespace

std::optional<Layout> parseLayout(const QByteArray& json, const QString& file, ReportError* error)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    auto broken = [&](const QString& detail) {
        if (error)
            *error = ReportError{ReportError::LayoutBroken, file, detail};
        return std::nullopt;
    };
    if (pe.error != QJsonParseError::NoError)
        return broken(
            QStringLiteral("line %1: %2").arg(lineOf(json, pe.offset)).arg(pe.errorString()));
    if (!doc.isObject())
        return broken(QStringLiteral("the file holds no layout object"));
    try {
        Layout l = parse(doc.object(), file);
        // A caller may reuse one ReportError; clearing it keeps an old failure from outliving this
        // success.
        if (error)
            *error = {};
        return l;
    } catch (const Broken& b) {
        return broken(b.where + QStringLiteral(": ") + b.what);
    }
}

// A matching name holds no slash or dot and does not begin with a hyphen, so the path layoutPath
// builds from it stays directly in the folder. loadLayout relies on that.
bool validLayoutName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_-]{0,63}$"));
    return re.match(name).hasMatch();
}

QString layoutPath(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(name + QStringLiteral(".json"));
}

// Lists the resource folder itself, without subfolders. The sort gives callers a fixed order that
// does not depend on how the directory is walked.
QStringList shippedLayouts()
{
    QStringList names;
    QDirIterator it(QStringLiteral(":/layouts"), {QStringLiteral("*.json")}, QDir::Files);
    while (it.hasNext())
        names << QFileInfo(it.next()).completeBaseName();
    names.sort();
    return names;
}

namespace {

// True only when a file was really copied. An existing target is left alone, so changes made to it
// survive both installShippedLayouts and loadLayout.
bool copyShipped(const QString& folder, const QString& name)
{
    const QString source = QStringLiteral(":/layouts/") + name + QStringLiteral(".json");
    if (!QFile::exists(source))
        return false;
    if (!QDir().mkpath(folder))
        return false;
    const QString target = layoutPath(folder, name);
    if (QFile::exists(target))
        return false;
    if (!QFile::copy(source, target))
        return false;
    // Resource files come read-only; the copy is the shop's to adjust.
    QFile::setPermissions(target,
                          QFile::permissions(target) | QFile::WriteOwner | QFile::ReadOwner);
    return true;
}

} // namespace

// Counts new files only: layouts already present and copies that failed both add 0, so a second
// run over a fully installed folder returns 0.
int installShippedLayouts(const QString& folder)
{
    int copied = 0;
    for (const QString& name : shippedLayouts())
        copied += copyShipped(folder, name) ? 1 : 0;
    return copied;
}

bool installShippedLayout(const QString& folder, const QString& name)
{
    if (!validLayoutName(name))
        return false;
    copyShipped(folder, name);
    return QFile::exists(layoutPath(folder, name));
}

std::optional<Layout> loadLayout(const QString& folder, const QString& name, ReportError* error)
{
    const QString path = layoutPath(folder, name);
    if (!validLayoutName(name)) {
        if (error)
            *error = ReportError{ReportError::LayoutMissing, name, path};
        return std::nullopt;
    }
    // The outcome is not looked at: if nothing could be copied, opening the file fails below and
    // gives LayoutMissing.
    if (!QFile::exists(path))
        copyShipped(folder, name);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = ReportError{ReportError::LayoutMissing, name, path};
        return std::nullopt;
    }
    // From here on errors name the path as their subject, whereas the ones above name the layout.
    return parseLayout(f.readAll(), path, error);
}

} // namespace memberpos::report
