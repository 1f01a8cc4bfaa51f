/*
 * Runs the flavour picker from opening to hand-back. The constructor takes the arguments, builds
 * every widget, then `fill()` reads sets and tastes and `placeLayout()` positions them.
 * `showSet()` chooses the set whose number `limits()` looks up, and a flavour button's touch asks
 * for those limits before it reports back through `markFlavours()` and `setChoice()`. The choice
 * lives in `pmemo`, `prem` and `paddprice` until 確定 copies it to the caller's object; until then
 * the caller's object is not written.
 */
#include "ordering/flavorform.h"

#include "core/globals.h"
#include "core/messages.h"
#include "core/msgbox.h"
#include "framework/formregistry.h"
#include "framework/stextbox.h"
#include "ordering/gflavbtn.h"
#include "ordering/helpers.h"
#include "ordering/host.h"
#include "ordering/messages.h"
#include "ordering/order_totals.h"
#include "ordering/order_values.h"
#include "ordering/tamenubtn_messages.h"
#include "ordering/ts_tables.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>

namespace memberpos::ordering {

namespace {

constexpr int kWidth = 980;
constexpr int kHeight = 660;
constexpr int kColumns = 7;

// Amounts are shown with the order's own number of price decimals.
QString amountText(const text::Decimal& d)
{
    return QString::fromStdString(d.toString(orderDecimals().price));
}

} // namespace

Flavorform::Flavorform(QWidget* parent, const QVariantList& args)
    : Stdforms(QString::fromLatin1(kFlavourPicker), parent)
{
    setWindowTitle(core::text(msg::flavorTitle));
    // Without a usable pointer `choice_` keeps pointing at `own_`, so 確定 can write through it
    // unchecked. A caller's object must outlive the picker.
    if (!args.isEmpty() && args.front().canConvert<FlavourChoice*>())
        if (auto* given = args.front().value<FlavourChoice*>())
            choice_ = given;
    // A missing argument reads as an empty QVariant, giving 0 or an empty string, so a short list
    // is accepted.
    const int top = args.value(1).toInt();
    const int left = args.value(2).toInt();
    tsmno_ = args.value(3).toString();
    pkno_ = args.value(4).toLongLong();
    pmemo = args.value(5).toString();
    itemName_ = args.value(6).toString().trimmed();
    prem = args.value(7).toString();

    // The ordering screen that opened the picker decides the path and the look; opened on
    // its own, the picker reads them from the settings as that screen does.
    const auto settings = readOrderingSettings(core::workDir());
    // Comes before the buttons, which are cleared with `look_`, and before `fill()`, which reads
    // through the repository.
    takeHostSource(parent, settings, session().connection());

    setCaption = new QLabel(this);
    setCaption->setObjectName(QStringLiteral("setcaption"));
    QFont bold = setCaption->font();
    bold.setBold(true);
    bold.setPixelSize(18);
    setCaption->setFont(bold);
    limitCaption = new QLabel(this);
    limitCaption->setObjectName(QStringLiteral("limitcaption"));
    // All 35 buttons are made whatever the number of tastes, since `placeLayout()` indexes every
    // one. They stay hidden until `fill()` has a taste for them.
    for (int i = 1; i <= kFlavourButtons; ++i) {
        auto* b = new Gflavbtn(*this, this);
        b->setObjectName(QStringLiteral("gflavbtn%1").arg(i));
        clearTasteButton(*b, look_);
        b->hide();
        buttons_.push_back(b);
    }
    // Each call also appends its label to `captions_`. `placeLayout()` takes index 0 as the names'
    // label and 1 as the surcharge's, so the order of the two calls below matters.
    auto box = [this](const char* name, const text::Message& m) {
        auto* l = new QLabel(core::text(m), this);
        l->setMinimumWidth(l->sizeHint().width());
        captions_.push_back(l);
        auto* b = new framework::Stextbox(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setReadOnly(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(32);
        return b;
    };
    stextbox2 = box("stextbox2", msg::flavorChosen);
    stextbox3 = box("stextbox3", msg::flavorSurcharge);
    auto key = [this](const char* name, const text::Message& m) {
        auto* b = new QPushButton(core::text(m), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumSize(100, 48);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    previousSetButton = key("prevsetbtn", msg::flavorPreviousSet);
    nextSetButton = key("nextsetbtn", msg::flavorNextSet);
    okButton = key("okbtn", msg::flavorOk);
    cancelButton = key("cancelbtn", msg::flavorCancel);
    // Both keys may ask for a set beyond the ends; `showSet()` clamps the index.
    connect(previousSetButton, &QPushButton::clicked, this, [this] { showSet(current_ - 1); });
    connect(nextSetButton, &QPushButton::clicked, this, [this] { showSet(current_ + 1); });
    // `lTastemark` tells the caller that a choice was made. The fields are written before
    // `accept()` closes the picker.
    connect(okButton, &QPushButton::clicked, this, [this] {
        choice_->lTastemark = true;
        choice_->lcTemp_memo = pmemo;
        choice_->lcTemp_memon = prem;
        choice_->lnTemp_oaddprice = paddprice;
        accept();
    });
    connect(cancelButton, &QPushButton::clicked, this, [this] { reject(); });

    // Every widget exists by now, which `placeLayout()` relies on. Qt delivers a hidden window's
    // resize event only when it is shown, so the layout is also run directly here.
    setGeometry(pickerPlace(top, left, kWidth, kHeight));
    fill();
    placeLayout();
}

Flavorform::~Flavorform() = default;

void Flavorform::fill()
{
    // The item's flavour sets, then the tastes; a failed read leaves the picker empty,
    // to be left with 取消.
    ListQuery sets;
    sets.table = "tsfset";
    sets.where = {{"tsmno", codeValue(tsmno_, kMenuCodeWidth)}, {"pkno", std::int64_t{pkno_}}};
    sets.order = {"fsetno"};
    const ReadResult s = repository().read(sets);
    ListQuery tastes;
    tastes.table = "taste";
    tastes.order = {"tasteno"};
    tastes.limit = kFlavourButtons;
    // The tastes are read only when the sets were, and the log then names the error of the read
    // that failed.
    const ReadResult t = s.ok ? repository().read(tastes) : ReadResult{};
    if (!s.ok || !t.ok) {
        qWarning("ordering: server read failed: %s", qUtf8Printable(s.ok ? t.error : s.error));
        core::msgbox(core::text(msg::flavorChannelFailed));
    }
    for (const OrderingRow& r : s.rows)
        sets_.push_back(r.text("fsetno"));
    // Rows and buttons pair by position: the first taste goes on `gflavbtn1`. With 20 tastes,
    // buttons 21 to 35 stay hidden. `pmemo` is passed along for the codes already chosen when the
    // picker opened.
    for (std::size_t i = 0; i < t.rows.size() && i < buttons_.size(); ++i) {
        placeTasteRow(*buttons_[i], t.rows[i], look_, pmemo);
        buttons_[i]->show();
    }
    // The surcharge of the codes given, from the whole list (names as given).
    if (t.ok && !pmemo.trimmed().isEmpty())
        if (const auto list = readTasteList(repository()))
            paddprice = list->sum(pmemo).surcharge;
    stextbox2->setText(prem);
    stextbox3->setText(amountText(paddprice));
    showSet(0);
}

// Turning the sets leaves the chosen codes alone; it changes only the limits the next touch is
// held to. With three sets, index 2 shows as 3 of 3 and disables the next key, since 2 + 1 is not
// below 3, and index 5 would be clamped to 2. Without sets the clamp is skipped, because its upper
// bound would be -1; the set number is then empty and both counts show 0.
void Flavorform::showSet(int index)
{
    const int count = static_cast<int>(sets_.size());
    if (count > 0)
        current_ = std::clamp(index, 0, count - 1);
    pnowthno = count > 0 ? sets_[static_cast<std::size_t>(current_)] : QString();
    setCaption->setText(core::text(msg::flavorSetCaption)
                            .arg(itemName_, pnowthno.trimmed())
                            .arg(count > 0 ? current_ + 1 : 0)
                            .arg(count));
    const FlavourLimits l = limits();
    limitCaption->setText(l.apply() ? core::text(msg::flavorLimits).arg(l.maxqty).arg(l.minqty)
                                    : core::text(msg::flavorNoLimits));
    previousSetButton->setEnabled(current_ > 0);
    nextSetButton->setEnabled(current_ + 1 < count);
}

// Reads the store's row afresh on each call, so a touch meets the current limits. No set, a failed
// read and a missing row all give 0 and 0, which `apply()` takes as no limits. One zero is enough
// for that: a most of 3 with a fewest of 0 does not hold the count to 3.
FlavourLimits Flavorform::limits()
{
    if (pnowthno.trimmed().isEmpty())
        return {};
    // The flavour sets are the store's own on either path.
    ListQuery q;
    q.table = "flavor";
    q.where = {{"fsetno", codeValue(pnowthno, kMenuCodeWidth)}};
    q.limit = 1;
    const ReadResult r = local_->read(q);
    if (!r.ok || r.rows.empty())
        return {};
    return {static_cast<int>(r.rows.front().integer("maxqty")),
            static_cast<int>(r.rows.front().integer("minqty"))};
}

// Changes the buttons only, not `pmemo`. A flavour touch therefore can mark the new codes first
// and, when the taste list cannot be read, restore the marks by passing the former codes.
void Flavorform::markFlavours(const QString& codes)
{
    for (Gflavbtn* b : buttons_) {
        b->pselect = codesHold(codes, tasteCode(b->ptasteno));
        b->refreshFace();
    }
}

// Sets codes, names and surcharge together so that the boxes and what 確定 hands back agree. The
// buttons' marks are left to `markFlavours()`.
void Flavorform::setChoice(const QString& codes, const TasteSum& sum)
{
    pmemo = codes;
    prem = sum.names;
    paddprice = sum.surcharge;
    stextbox2->setText(prem);
    stextbox3->setText(amountText(paddprice));
}

void Flavorform::resizeEvent(QResizeEvent* event)
{
    Stdforms::resizeEvent(event);
    placeLayout();
}

// Works down from the top for captions, grid and boxes, while the keys hang from the bottom edge.
// At 980 by 660 the grid starts at y 66 and has 484 pixels for 5 rows, so a row takes 96 and a
// cell 960 / 7 = 137. The boxes then start at y 552 and the keys at y 602.
void Flavorform::placeLayout()
{
    const int margin = 10, gap = 6, keyRow = 52, boxHeight = 36;
    const int w = width() - 2 * margin;
    int y = margin;
    setCaption->setGeometry(margin, y, w, 28);
    y += 28;
    limitCaption->setGeometry(margin, y, w, 22);
    y += 22 + gap;
    // Rounds up, so a last row that is only partly filled still counts: 35 buttons give 41 / 7 = 5
    // rows, and 36 would give 6.
    const int rows = (kFlavourButtons + kColumns - 1) / kColumns;
    const int gridHeight = height() - y - margin - keyRow - boxHeight - 2 * gap;
    const int rowHeight = std::max(44, gridHeight / rows);
    const int cell = w / kColumns;
    // The index runs along the rows: button 8 has i = 7, so column 0 of row 1. The 2 and 4 pixels
    // leave a gap of 4 between neighbours.
    for (int i = 0; i < kFlavourButtons; ++i)
        buttons_[static_cast<std::size_t>(i)]->setGeometry(margin + (i % kColumns) * cell + 2,
                                                           y + (i / kColumns) * rowHeight + 2,
                                                           cell - 4, rowHeight - 4);
    y += rows * rowHeight + gap;
    const int labelWidth = 84, priceWidth = 120;
    QWidget* nameLabel = captions_[0];
    QWidget* priceLabel = captions_[1];
    // The names box takes what the two labels, the surcharge box and the gaps leave, 660 pixels of
    // 960.
    const int nameWidth = w - 2 * labelWidth - priceWidth - 2 * gap;
    nameLabel->setGeometry(margin, y, labelWidth, boxHeight);
    stextbox2->setGeometry(margin + labelWidth, y, nameWidth, boxHeight);
    priceLabel->setGeometry(margin + labelWidth + nameWidth + gap, y, labelWidth, boxHeight);
    stextbox3->setGeometry(width() - margin - priceWidth, y, priceWidth, boxHeight);
    const int keyY = height() - margin - 48;
    previousSetButton->setGeometry(margin, keyY, 120, 48);
    nextSetButton->setGeometry(margin + 120 + gap, keyY, 120, 48);
    cancelButton->setGeometry(width() - margin - 110, keyY, 110, 48);
    okButton->setGeometry(width() - margin - 2 * 110 - gap, keyY, 110, 48);
}

void registerFlavorform()
{
    framework::registerForm(
        QString::fromLatin1(kFlavourPicker),
        [](QWidget* parent, const QVariantList& args) { return new Flavorform(parent, args); });
}

} // namespace memberpos::ordering
