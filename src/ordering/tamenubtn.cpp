/*
 * Keeps the tastes of an order line as one text of fixed-width entries, and draws and handles the
 * buttons that choose them. The helpers at the top read and change that text, and a list read from
 * the `taste` table turns it into names and a surcharge. The faces paint a table row or a chosen
 * state from their own values through refreshFace(). A touch on a taste button toggles one entry,
 * writes codes, names and surcharge to the current line, and recomputes the sale price there or on
 * the set meal's main line. Totals, customer displays and the button grid are then brought in line
 * with the sale.
 */
#include "ordering/tamenubtn.h"

#include "core/globals.h"
#include "core/messages.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/formregistry.h"
#include "framework/simplecontrols.h"
#include "ordering/helpers.h"
#include "ordering/look.h"
#include "ordering/messages.h"
#include "ordering/order_display.h"
#include "ordering/order_screen.h"
#include "ordering/ordering_marks.h"
#include "ordering/simple_display.h"
#include "ordering/tamenubtn_messages.h"
#include "ordering/tsbomadd.h"
#include "ordering/tsorder2.h"
#include "ordering/tsorder2_marks.h"
#include "platform/db/view.h"
#include "platform/device/secondscreen.h"
#include "platform/text/blanks.h"

#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

namespace memberpos::ordering {

QString tasteCode(const QString& code)
{
    return fixedCode(code, kTasteCodeWidth);
}

// An entry is 11 characters, the comma and ten for the code. ",A1" has 3, so 8 blanks are added; a
// 14-character text (one whole entry and ",B2") grows to 22. Empty codes and whole entries come
// back unchanged.
QString wholeEntries(const QString& codes)
{
    // A store keeps a text without its trailing blanks, the last code's filling included.
    constexpr int entry = kTasteCodeWidth + 1;
    const int tail = static_cast<int>(codes.size() % entry);
    return tail == 0 ? codes : codes + QString(entry - tail, u' ');
}

// `code10` must already be filled by tasteCode(): an unfilled "A1" would also match the entry of
// A10.
bool codesHold(const QString& codes, const QString& code10)
{
    // A whole entry, its comma included: A1 is not found inside A10.
    return !codes.trimmed().isEmpty() && wholeEntries(codes).contains(u',' + code10);
}

// Both branches work on whole entries; appending to a text whose last code lost its blanks would
// shift the new entry off the 11-character grid. Choosing a taste already held changes nothing, so
// no code is added twice.
QString withTaste(const QString& codes, const QString& code10, bool chosen)
{
    const QString whole = wholeEntries(codes);
    if (!chosen)
        return withoutTaste(whole, code10);
    return codesHold(whole, code10) ? whole : whole + u',' + code10;
}

// Blank codes in the list are skipped, so buttons without a taste do not count. A code given twice
// counts twice.
int chosenCount(const QString& codes, const std::vector<QString>& codes10)
{
    int n = 0;
    for (const QString& c : codes10)
        if (!c.trimmed().isEmpty() && codesHold(codes, c))
            ++n;
    return n;
}

// Walks the table rows and not the codes, which puts the names in table order whatever the order
// of touching. A code that no longer has a row adds neither name nor price.
TasteSum TasteList::sum(const QString& codes) const
{
    TasteSum s;
    QStringList names;
    for (const Entry& e : rows) {
        if (!codesHold(codes, e.code))
            continue;
        names << e.name;
        s.surcharge += e.price;
    }
    s.names = names.join(u',');
    return s;
}

// Codes are filled to ten characters here, so that sum() can pass them straight to codesHold(). An
// empty table gives an empty list, which is distinct from the nullopt of a failed read.
std::optional<TasteList> readTasteList(OrderingRepository& repository, QString* error)
{
    ListQuery q;
    q.table = "taste";
    q.order = {"tasteno"};
    const ReadResult r = repository.read(q);
    if (!r.ok) {
        if (error)
            *error = r.error;
        return std::nullopt;
    }
    TasteList list;
    list.rows.reserve(r.rows.size());
    for (const OrderingRow& row : r.rows)
        list.rows.push_back(
            {tasteCode(row.text("tasteno")), row.text("taname").trimmed(), row.number("taprice")});
    return list;
}

QString tastePriceText(const db::Decimal& price)
{
    // A price of zero gives no text at all. A negative amount brings its own minus sign, so only
    // the plus has to be added.
    if (price.isZero())
        return {};
    const QString amount = QString::fromStdString(price.toString(orderDecimals().price));
    return price.sign() > 0 ? u'+' + amount : amount;
}

// --- the face --------------------------------------------------------------------------

TasteFace::TasteFace(const QString& shapeName, QWidget* parent) : ButtonFace(shapeName, parent)
{
    selimg_ = new QLabel(this);
    selimg_->setObjectName(QStringLiteral("selimg"));
    selimg_->setText(QStringLiteral("✔"));
    selimg_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The chosen picture covers the whole button: a green frame, a light wash and a tick.
    selimg_->setStyleSheet(QStringLiteral("QLabel { color: #1a7f37; font-weight: bold; "
                                          "font-size: 18px; padding: 2px 4px; border: 4px solid "
                                          "#1a7f37; background: rgba(26, 127, 55, 40); }"));
    selimg_->hide();
    gprice_ = new QLabel(this);
    gprice_->setObjectName(QStringLiteral("gprice"));
    gprice_->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    // A disabled label paints with the palette's Disabled group, which is why setPriceColour() and
    // priceColour() use that group.
    gprice_->setEnabled(false);
    // The touch shape has to lie above the labels created after it, or they would cover it.
    shapeKey()->raise();
}

void TasteFace::setPriceColour(const QColor& colour)
{
    QPalette p = gprice_->palette();
    p.setColor(QPalette::Disabled, QPalette::WindowText, colour);
    gprice_->setPalette(p);
}

QColor TasteFace::priceColour() const
{
    return gprice_->palette().color(QPalette::Disabled, QPalette::WindowText);
}

// Redraws from the public values, so callers change those first and then call this. The caption is
// set again from `pshowname`.
void TasteFace::refreshFace()
{
    gprice_->setText(tastePriceText(paddprice));
    setCaption(pshowname);
    setFrameShadow(pselect ? QFrame::Sunken : QFrame::Raised);
    // Pressed in, and a shade darker, so a chosen taste is plain to see.
    QPalette p = palette();
    // The shade is taken from backColour() and not from the palette in use, so repeated refreshes
    // of a chosen button do not darken it further.
    p.setColor(QPalette::Window, pselect ? backColour().darker(125) : backColour());
    setPalette(p);
    if (core::englishUi()) {
        for (QLabel* l : {static_cast<QLabel*>(gname()), gprice_}) {
            QFont f = l->font();
            f.setFamily(QStringLiteral("Arial"));
            l->setFont(f);
        }
    }
    selimg_->setVisible(showsSelection());
}

// The price strip takes a quarter of the height but at least 18 pixels. At a height of 100 it gets
// 25 and starts at 71, leaving the name 69; at 60 the quarter would be 15, so 18 applies.
void TasteFace::resizeEvent(QResizeEvent* event)
{
    ButtonFace::resizeEvent(event);
    const int h = height();
    const int priceHeight = std::max(18, h / 4);
    gname()->setGeometry(4, 4, width() - 8, h - priceHeight - 6);
    gprice_->setGeometry(width() / 2, h - priceHeight - 4, width() / 2 - 5, priceHeight);
    selimg_->setGeometry(rect());
    shapeKey()->raise();
}

// Resets values, fonts and colours without calling refreshFace(); price text, frame and tick
// follow at the next refresh.
void clearTasteButton(TasteFace& b, const OrderingLook& look)
{
    b.setCaption(QString());
    b.pshowname.clear();
    b.ptasteno.clear();
    b.paddprice = db::Decimal();
    b.pselect = false;
    b.setCaptionFont(look.lcFont_Default_name, look.lnFont_Default_size);
    b.setCaptionColour(Qt::black);
    b.setPriceColour(Qt::black);
    b.setBackColour(rgbColor(look.lnTmbtn_default_color, Qt::white));
}

void placeTasteRow(TasteFace& b, const OrderingRow& row, const OrderingLook& look,
                   const QString& codes)
{
    // The row's style, as far as the settings let it through.
    const bool styles = row.has("tstfont");
    long long fore = styles ? row.integer("tstcolor") : 0;
    QString font = styles ? row.text("tstfont").trimmed() : QString();
    long long back = styles ? row.integer("tstbcolor") : 0;
    const bool allOff = core::markChar(marks::ordering_styles_on) == u'0';
    if (allOff || core::markChar(marks::ordering_row_font_on) == u'0') {
        fore = 0;
        font.clear();
    }
    if (allOff || core::markChar(marks::ordering_row_backcolor_on) == u'0')
        back = 0;
    // A fore colour of 0 means none is set: caption and price then keep the colours the button
    // already has, so a reused button needs clearing first.
    if (fore != 0) {
        b.setCaptionColour(rgbColor(fore, Qt::black));
        b.setPriceColour(rgbColor(fore, Qt::black));
    }
    if (font.isEmpty())
        font = look.lcFont_Default_String.trimmed();
    // A font text that cannot be parsed leaves the caption font as it is.
    if (const auto f = parseFontText(font))
        b.setCaptionFont(f->name, f->size);
    b.setBackColour(rgbColor(back, rgbColor(look.lnTmbtn_default_color, Qt::white)));

    b.pshowname = row.text("taname");
    b.setCaption(b.pshowname);
    b.ptasteno = row.text("tasteno");
    b.paddprice = row.number("taprice");
    // The row's code may be shorter than ten characters, so it is filled before the comparison.
    b.pselect = codesHold(codes, tasteCode(b.ptasteno));
    b.refreshFace();
}

// --- the taste button ------------------------------------------------------------------

Tamenubtn::Tamenubtn(OrderingHost& host, QWidget* parent)
    : TasteFace(QStringLiteral("Shape1"), parent), host_(host)
{
    // A sunken look must be plain to see on a touch screen: a panel three pixels wide.
    setFrameShape(QFrame::Panel);
    setLineWidth(3);
    image1_ = new QLabel(this);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setScaledContents(true);
    image1_->hide();
    image1_->lower();
    // A touch on the name alone only shows the button pressed for a moment.
    connect(shape1(), &QPushButton::pressed, this, [this] { setFrameShadow(QFrame::Sunken); });
    // The refresh on release brings back the frame that belongs to `pselect`, undoing the
    // momentary sunken look.
    connect(shape1(), &QPushButton::released, this, [this] { refreshFace(); });
}

void Tamenubtn::refreshFace()
{
    TasteFace::refreshFace();
    if (pimgmk)
        image1_->show();
}

void Tamenubtn::resizeEvent(QResizeEvent* event)
{
    TasteFace::resizeEvent(event);
    // The inset of 3 pixels on each side equals the line width, so the picture leaves the sunken
    // or raised frame visible.
    image1_->setGeometry(rect().adjusted(3, 3, -3, -3));
    image1_->lower();
}

namespace {

db::Value textValue(const QString& s)
{
    return db::Value{s.toStdString()};
}

QString rtrimmed(const std::string& s)
{
    return text::rightTrimmedSpace(QString::fromStdString(s));
}

// Every taste button of the grid chosen exactly when the codes hold its code.
void markTastes(const TasteGrid& grid, const QString& codes)
{
    for (Tamenubtn* b : grid.tasteButtons()) {
        b->pselect = codesHold(codes, tasteCode(b->ptasteno));
        b->refreshFace();
    }
}

// The second screen's line rows brought in line with the sale: each line's row by its key
// written again (appended when missing), and the rows of lines no longer in the sale
// marked gone.
void mirrorSecondScreen(db::View& lines)
{
    if (core::markChar(marks::second_screen_on) != u'1' ||
        core::markChar(marks::second_screen_mode) != u'0')
        return;
    // Collecting the rows moves the view's cursor, so the position is kept and restored at the
    // end; without a usable position the last line becomes current. A failed write is only logged
    // and does not stop the sale.
    const int at = lines.position();
    std::vector<device::SecondScreen::Line> all;
    const int n = lines.rowCount();
    for (int i = 0; i < n && lines.moveTo(i); ++i)
        all.push_back(screenRow(lines));
    device::SecondScreen screen(core::workDir());
    if (!screen.mirrorLines(all))
        qWarning("ordering: second screen not written: %s", qUtf8Printable(screen.errorString()));
    if (at < 0 || !lines.moveTo(at))
        lines.last();
}

} // namespace

// Gives false only when the taste list cannot be read; a full memo or an unsuitable host is
// reported to the user and counts as handled. Without a current line the codes stay empty, so the
// button's toggle is undone by the marking below.
bool Tamenubtn::touch()
{
    auto* screen = dynamic_cast<OrderScreen*>(&host_);
    auto* grid = dynamic_cast<TasteGrid*>(&host_);
    if (!screen || !grid) {
        framework::showNotYetAvailable(QStringLiteral("tamenubtn"),
                                       core::text(msg::tasteTouchTitle), host_.hostWidget());
        return true;
    }
    db::View& lines = screen->lines();
    const bool onLine = lines.hasRow();
    const int current = lines.position();
    const QString before = onLine ? rtrimmed(lines.text("omemo")) : QString();
    const QString code = tasteCode(ptasteno);

    pselect = !pselect;
    refreshFace();
    QString codes = onLine ? withTaste(before, code, pselect) : before;
    // The limit is the column's own width where the view has the field. With a width of 100, nine
    // entries take 99 characters and a tenth would need 110, so it is refused and the message
    // names 100 / 11 = 9.
    const int width = lines.fieldIndex("omemo") >= 0 ? lines.field(lines.fieldIndex("omemo")).width
                                                     : static_cast<int>(kMemoWidth);
    if (codes.size() > width) {
        // One more entry would not fit the line's memo: the choice stays as it was.
        markTastes(*grid, before);
        core::msgbox(core::text(msg::memoFull).arg(width / (kTasteCodeWidth + 1)));
        return true;
    }
    markTastes(*grid, codes);

    QString why;
    // The list is read before any field of the line is written, so a failed read leaves only the
    // button marks to put back.
    const auto list = readTasteList(host_.repository(), &why);
    if (!list) {
        // The line keeps its tastes, and so do the marks.
        markTastes(*grid, before);
        qWarning("ordering: server read failed: %s", qUtf8Printable(why));
        core::msgbox(core::text(msg::channelFailed));
        return false;
    }
    int shown = current;
    if (onLine) {
        const TasteSum sum = list->sum(codes);
        lines.setValue("rem", textValue(sum.names), db::Fit::Cut);
        lines.setValue("oaddpri", db::Value{sum.surcharge});
        lines.setValue("omemo", textValue(codes));
        const QString component = simpleLineWords(host_.look()).attach.trimmed();
        // Always starts from `saleprice2`, so repeated touches do not pile up: 50 with a taste
        // surcharge of 10 and a `paddpri` of 5 gives 65 each time. It acts on whichever line the
        // cursor is on.
        auto reprice = [&lines] {
            lines.setValue("saleprice", db::Value{db::asDecimal(lines.value("saleprice2")) +
                                                  db::asDecimal(lines.value("oaddpri")) +
                                                  db::asDecimal(lines.value("paddpri"))});
        };
        if (QString::fromStdString(lines.text("okind")).trimmed() != component) {
            reprice();
        } else {
            // A component's taste is charged on its set meal's main line, beside the main
            // line's own tastes.
            const long long bundle = db::asInt(lines.value("bpkno"));
            const int n = lines.rowCount();
            db::Decimal components;
            int main = -1;
            for (int i = 0; i < n && lines.moveTo(i); ++i) {
                if (db::asInt(lines.value("bpkno")) != bundle)
                    continue;
                if (QString::fromStdString(lines.text("okind")).trimmed() == component)
                    components += db::asDecimal(lines.value("oaddpri"));
                else if (main < 0)
                    main = i;
            }
            if (main >= 0 && lines.moveTo(main)) {
                // The main line's `oaddpri` already includes component surcharges from earlier
                // touches, so its own part is reckoned afresh from its codes. With 10 of its own
                // and components of 5 and 5 it becomes 20, however often this runs.
                const db::Decimal own = list->sum(rtrimmed(lines.text("omemo"))).surcharge;
                lines.setValue("oaddpri", db::Value{own + components});
                reprice();
                // The main line, whose price changed, becomes the current line after the touch.
                shown = main;
            }
        }
    }
    grid->setCurrentTastes(codes);
    const OrderTotals totals = screen->refreshTotals();
    // The component loop may have left the cursor on another line; it is set back before the
    // displays are given the lines.
    if (shown < 0 || !lines.moveTo(shown))
        lines.last();
    showSimpleDisplays(*screen, lines, totals);
    mirrorSecondScreen(lines);
    markTastes(*grid, grid->currentTastes());
    screen->showLines(1, false);
    screen->showLines(2, false);
    return true;
}

} // namespace memberpos::ordering
