/*
 * Shows the dialog in which a table's place is cut into parts, and converts the parts to and from
 * the JSON text that carries them back to the caller. The constructor keeps the main table's place
 * and marks, and fill() rebuilds the grid from equalParts() whenever the count buttons are
 * pressed, so cell edits last only until the next press. confirm() reads the grid rather than the
 * offered parts, checks it, and leaves the JSON in pkeyvalue before accept(). Cancelling empties
 * pkeyvalue, which splitParts() reads as no parts.
 */
#include "ordering/sptable.h"

#include "core/messages.h"
#include "core/msgbox.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "ordering/tsmap_messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

namespace memberpos::ordering {

namespace {

// The upper end of the range fill() clamps to; with nine parts the offered numbers end in "-8".
constexpr int kMostParts = 9;

// Whole values show no decimals, others two: 120 gives "120", 33.333 gives "33.33". confirm()
// parses this text back, so finer fractions are dropped here.
QString placeText(double v)
{
    return QString::number(v, 'f', v == static_cast<long long>(v) ? 0 : 2);
}

} // namespace

// The keys written here are the ones splitParts() looks up, so a renamed key must change in both.
QString splitPartsAnswer(const std::vector<SplitPart>& parts)
{
    QJsonArray a;
    for (const SplitPart& p : parts)
        a.append(QJsonObject{{QStringLiteral("tableno"), p.tableno},
                             {QStringLiteral("tbtop"), p.top},
                             {QStringLiteral("tbleft"), p.left},
                             {QStringLiteral("tbwidth"), p.width},
                             {QStringLiteral("tbheight"), p.height},
                             {QStringLiteral("tbpamt"), p.tbpamt},
                             {QStringLiteral("usetime"), static_cast<qint64>(p.usetime)},
                             {QStringLiteral("prncond"), static_cast<qint64>(p.prncond)}});
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

// A missing figure reads as 0, but a part without a number empties the whole result, so a caller
// gets all parts or none. An element that is not an object ends the same way, because its number
// reads as empty.
std::vector<SplitPart> splitParts(const QString& answer)
{
    std::vector<SplitPart> out;
    const QJsonDocument d = QJsonDocument::fromJson(answer.toUtf8());
    if (!d.isArray())
        return out;
    const QJsonArray parts = d.array();
    for (const QJsonValue v : parts) {
        const QJsonObject o = v.toObject();
        SplitPart p;
        p.tableno = o.value(QStringLiteral("tableno")).toString().trimmed();
        p.top = o.value(QStringLiteral("tbtop")).toDouble();
        p.left = o.value(QStringLiteral("tbleft")).toDouble();
        p.width = o.value(QStringLiteral("tbwidth")).toDouble();
        p.height = o.value(QStringLiteral("tbheight")).toDouble();
        p.tbpamt = o.value(QStringLiteral("tbpamt")).toDouble();
        p.usetime = o.value(QStringLiteral("usetime")).toInteger();
        p.prncond = o.value(QStringLiteral("prncond")).toInteger();
        if (p.tableno.isEmpty())
            return {};
        out.push_back(p);
    }
    return out;
}

std::vector<SplitPart> equalParts(const QString& tableno, double top, double left, double width,
                                  double height, int count)
{
    std::vector<SplitPart> out;
    // Keeps the division below away from zero; a count of 0 or less gives one part with the whole
    // place.
    count = std::max(1, count);
    // The width is cut to two decimals, not rounded up, so the parts do not run past the original
    // place: 100 in 3 gives 33.33 each, at left + 0, 33.33 and 66.66, with 0.01 left over on the
    // right.
    const double w = static_cast<long long>(width / count * 100) / 100.0;
    for (int i = 0; i < count; ++i) {
        SplitPart p;
        p.tableno = i == 0 ? tableno : tableno + u'-' + QString::number(i);
        p.top = top;
        p.left = left + i * w;
        p.width = w;
        p.height = height;
        out.push_back(p);
    }
    return out;
}

Sptable::Sptable(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("sptable"), parent)
{
    setWindowTitle(core::text(msg::sptableTitle));
    // Arguments are taken by position, and value() gives an empty value for an absent one, so a
    // short list leaves blanks and zeros. The key at position 2 is not used by the form.
    tableno_ = args.value(0).toString().trimmed();
    top_ = args.value(3).toDouble();
    left_ = args.value(4).toDouble();
    width_ = args.value(5).toDouble();
    height_ = args.value(6).toDouble();
    usetime_ = args.value(7).toLongLong();
    prncond_ = args.value(8).toLongLong();

    auto* layout = new QVBoxLayout(this);
    title = new QLabel(this);
    title->setObjectName(QStringLiteral("title"));
    title->setText(core::text(msg::sptableTitle) + QStringLiteral("  ") + tableno_ +
                   QStringLiteral("  (") + args.value(1).toString().trimmed() + u')');
    QFont big = title->font();
    big.setPixelSize(20);
    title->setFont(big);
    layout->addWidget(title);

    auto* row = new QHBoxLayout;
    auto* caption = new QLabel(core::text(msg::labelParts), this);
    caption->setFont(big);
    count = new QLabel(this);
    count->setObjectName(QStringLiteral("count"));
    count->setFont(big);
    count->setMinimumWidth(40);
    count->setAlignment(Qt::AlignCenter);
    lessbtn = new QPushButton(core::text(msg::buttonLess), this);
    lessbtn->setObjectName(QStringLiteral("lessbtn"));
    morebtn = new QPushButton(core::text(msg::buttonMore), this);
    morebtn->setObjectName(QStringLiteral("morebtn"));
    for (QPushButton* b : {lessbtn, morebtn}) {
        b->setMinimumSize(64, 48);
        b->setFont(big);
    }
    row->addWidget(caption);
    row->addWidget(lessbtn);
    row->addWidget(count);
    row->addWidget(morebtn);
    row->addStretch();
    layout->addLayout(row);

    parts = new QTableWidget(0, 5, this);
    parts->setObjectName(QStringLiteral("parts"));
    parts->setHorizontalHeaderLabels({core::text(msg::columnTable), core::text(msg::columnTop),
                                      core::text(msg::columnLeft), core::text(msg::columnWidth),
                                      core::text(msg::columnHeight)});
    parts->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    parts->verticalHeader()->setDefaultSectionSize(44);
    QFont cells = parts->font();
    cells.setPixelSize(16);
    parts->setFont(cells);
    parts->horizontalHeader()->setFont(cells);
    layout->addWidget(parts, 1);

    auto* keys = new QHBoxLayout;
    okbtn = new QPushButton(core::text(msg::buttonOk), this);
    okbtn->setObjectName(QStringLiteral("okbtn"));
    cancelbtn = new QPushButton(core::text(msg::buttonCancel), this);
    cancelbtn->setObjectName(QStringLiteral("cancelbtn"));
    for (QPushButton* b : {okbtn, cancelbtn}) {
        b->setMinimumSize(120, 52);
        b->setFont(big);
    }
    keys->addStretch();
    keys->addWidget(okbtn);
    keys->addWidget(cancelbtn);
    layout->addLayout(keys);

    // fill() clamps the count, so a press at either end keeps the count but still lays the grid
    // out afresh.
    connect(lessbtn, &QPushButton::clicked, this, [this] { fill(count_ - 1); });
    connect(morebtn, &QPushButton::clicked, this, [this] { fill(count_ + 1); });
    connect(okbtn, &QPushButton::clicked, this, [this] { confirm(); });
    // The answer is emptied before the form closes, so the caller finds no parts.
    connect(cancelbtn, &QPushButton::clicked, this, [this] {
        pkeyvalue.clear();
        reject();
    });

    resize(640, 480);
    // Needs the count label and the grid to exist already, since fill() writes to both.
    fill(2);
    // An empty list is passed on; the arguments themselves were read above.
    start(args.mid(0, 0));
}

// Every offer is computed from the place the form was opened with, not from what the cells hold
// now.
void Sptable::fill(int n)
{
    count_ = std::clamp(n, 1, kMostParts);
    count->setText(QString::number(count_));
    const auto offered = equalParts(tableno_, top_, left_, width_, height_, count_);
    parts->setRowCount(static_cast<int>(offered.size()));
    for (int r = 0; r < static_cast<int>(offered.size()); ++r) {
        const SplitPart& p = offered[static_cast<std::size_t>(r)];
        const QString cells[5] = {p.tableno, placeText(p.top), placeText(p.left),
                                  placeText(p.width), placeText(p.height)};
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // The main table keeps its number.
            if (r == 0 && c == 0)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            // The grid takes ownership of the item and deletes the one it replaces.
            parts->setItem(r, c, item);
        }
    }
}

// Rows are checked from the top, and the first failing one shows its message and returns, leaving
// the form open for correction and pkeyvalue unset by this attempt.
void Sptable::confirm()
{
    std::vector<SplitPart> out;
    QSet<QString> seen;
    for (int r = 0; r < parts->rowCount(); ++r) {
        auto cell = [&](int c) {
            // A grid cell may have no item; it then counts as empty text.
            return parts->item(r, c) ? parts->item(r, c)->text().trimmed() : QString();
        };
        SplitPart p;
        p.tableno = cell(0);
        if (p.tableno.isEmpty()) {
            core::msgbox(core::text(msg::partWithoutNumber).arg(r + 1));
            return;
        }
        // Numbers must differ because the split recognises the main table's part by its number
        // alone; the comparison is made on trimmed text.
        if (seen.contains(p.tableno)) {
            core::msgbox(core::text(msg::partNumberTwice).arg(p.tableno));
            return;
        }
        seen.insert(p.tableno);
        p.top = cell(1).toDouble();
        p.left = cell(2).toDouble();
        p.width = cell(3).toDouble();
        p.height = cell(4).toDouble();
        // Text that is not a number converts to 0, so an unreadable width or height is refused
        // here as well.
        if (p.width <= 0 || p.height <= 0) {
            core::msgbox(core::text(msg::partTooSmall).arg(r + 1));
            return;
        }
        // The first row is the main table, whose number cell cannot be edited. The other parts
        // keep 0 for minutes and print mark, and tbpamt stays 0 for all of them.
        if (r == 0) {
            p.usetime = usetime_;
            p.prncond = prncond_;
        }
        out.push_back(p);
    }
    pkeyvalue = splitPartsAnswer(out);
    accept();
}

void registerSptable()
{
    // The name must match the one Tablebtn::askSplitParts() passes to openForm().
    framework::registerFormClass<Sptable>(QStringLiteral("sptable"));
}

} // namespace memberpos::ordering
