/*
 * Runs the counter desk where a member's card is looked up and its points are spent on one of
 * eight services. A swiped or typed number goes from the entry field through lookUp to one of two
 * look-ups, chosen by a setting, and both end in showCard, which fills the fields and keeps the
 * balance, member number and points item for the next service. A touched button saves a bill for
 * the shown card, prints the receipt and clears the desk. A save whose outcome is unknown is kept
 * apart from the screen state, so it outlives a clearing and is handed to the save when the same
 * card and goods are touched again.
 */
#include "points/desk.h"

#include "points/batch_parts.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/form_class.h"
#include "framework/formregistry.h"
#include "input/adjustwindow.h"
#include "input/touchwidgets.h"
#include "members/desk_card_pickers.h"
#include "members/lookcardsr.h"
#include "members/lookups.h"
#include "members/member_lookup.h"
#include "platform/db/ddl.h"
#include "platform/db/insertrow.h"
#include "platform/db/session.h"
#include "platform/script/scripthost.h"
#include "points/desk_messages.h"
#include "points/deskreceipt.h"
#include "points/servicebill.h"
#include "points/settings_positions.h"
#include "sale/settings_positions.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace memberpos::points {

namespace marks = core::marks;
using text::Decimal;

namespace {

// Entry i here, entry i of kGoods and services[i] belong to the same button, so the two tables
// must keep the same order and length.
constexpr core::MarkPos kShown[8] = {marks::point_item1_shown, marks::point_item2_shown,
                                     marks::point_item3_shown, marks::point_item4_shown,
                                     marks::point_item5_shown, marks::point_item6_shown,
                                     marks::point_item7_shown, marks::point_item8_shown};
constexpr core::MarkPos kGoods[8] = {marks::point_item1_goodno, marks::point_item2_goodno,
                                     marks::point_item3_goodno, marks::point_item4_goodno,
                                     marks::point_item5_goodno, marks::point_item6_goodno,
                                     marks::point_item7_goodno, marks::point_item8_goodno};

bool on(core::MarkPos at)
{
    return core::markChar(at) == u'1';
}

// Two settings must agree: the card wizard switched on and the card machine mark equal to 0. In
// this mode the desk shows zero in place of the stored balance, while the stored balance still
// decides whether the card has points to spend.
bool chipMode()
{
    return on(marks::chip_card_wizard) && core::markChar(marks::counter_card_machine) == u'0';
}

QString text(const db::Value& v)
{
    return QString::fromStdString(db::asText(v));
}

QString dayText(const QString& isoDate)
{
    return isoDate.trimmed().isEmpty() ? QString() : isoDate.trimmed();
}

// The field refuses the focus as well as typing. The entry field looks its number up whenever it
// loses the focus, so a display field that could take it would start a look-up when touched.
QLineEdit* displayField(QWidget* parent, const char* name)
{
    auto* f = new QLineEdit(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setReadOnly(true);
    f->setFocusPolicy(Qt::NoFocus);
    f->setMinimumHeight(44);
    f->setMaximumWidth(560);
    QFont font = f->font();
    font.setPixelSize(18);
    f->setFont(font);
    return f;
}

// Without focus of its own, a touched key leaves the cursor in the entry field, and the touch does
// not set off the look-up tied to losing the focus.
QPushButton* keyButton(QWidget* parent, const char* name, const core::Message& caption)
{
    auto* b = new QPushButton(core::text(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumSize(120, 56);
    b->setFocusPolicy(Qt::NoFocus);
    QFont font = b->font();
    font.setPixelSize(18);
    b->setFont(font);
    return b;
}

// Relative paths are taken from the working folder, or from the current folder when none is set;
// an absolute path passes through QDir::filePath unchanged. A blank path or a file that does not
// exist falls back to the placeholder picture, and if that cannot be loaded either, the label is
// left empty.
void showPhoto(QLabel* photo, const QString& path)
{
    const QString dir = core::workDir().isEmpty() ? QDir::currentPath() : core::workDir();
    QString file = path.trimmed();
    if (file.isEmpty() || !QFile::exists(QDir(dir).filePath(file)))
        file = QStringLiteral("JPG/NOPHOTO.PNG");
    // The property records the path chosen, placeholder included, even when the picture itself
    // fails to load.
    photo->setProperty("shows", file);
    const QPixmap pix(QDir(dir).filePath(file));
    if (pix.isNull())
        photo->setPixmap(QPixmap());
    else
        photo->setPixmap(pix.scaled(photo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace

ServiceButton::ServiceButton(QWidget* parent) : QPushButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setMinimumHeight(96);
    auto* box = new QVBoxLayout(this);
    nameCaption = new QLabel(this);
    nameCaption->setAlignment(Qt::AlignCenter);
    nameCaption->setWordWrap(true);
    QFont f = nameCaption->font();
    f.setPixelSize(20);
    f.setBold(true);
    nameCaption->setFont(f);
    usedCaption = new QLabel(this);
    usedCaption->setAlignment(Qt::AlignCenter);
    QFont uf = usedCaption->font();
    uf.setPixelSize(16);
    usedCaption->setFont(uf);
    // The captions cover the button's face, so mouse events are let through them and a touch on
    // the text counts as a touch on the button.
    for (QLabel* l : {nameCaption, usedCaption})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->addWidget(nameCaption);
    box->addWidget(usedCaption);
    // The used-points line stays hidden until showUsedPoints has a figure for it, and clearScreen
    // hides it again.
    usedCaption->hide();
}

// Builds the whole desk in code. The look-up and service methods find their widgets through the
// members set here, so each widget must exist before the form is started near the end.
Counter::Counter(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("counter"), parent)
{
    setWindowTitle(core::text(msg::deskCaption));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setPcondflag(framework::kEditing);
    resize(1024, 768);

    auto* outer = new QVBoxLayout(this);
    auto* title = new QLabel(core::text(msg::deskCaption), this);
    title->setObjectName(QStringLiteral("Slabel1"));
    title->setAlignment(Qt::AlignCenter);
    QFont tf = title->font();
    tf.setPixelSize(26);
    tf.setBold(true);
    title->setFont(tf);
    outer->addWidget(title);

    auto* top = new QHBoxLayout;
    auto* form = new QGridLayout;
    entry = new QLineEdit(this);
    entry->setObjectName(QStringLiteral("Text1"));
    entry->setMaxLength(40);
    entry->setMinimumHeight(44);
    entry->setMaximumWidth(560);
    QFont ef = entry->font();
    ef.setPixelSize(20);
    entry->setFont(ef);
    // The filter is what makes the field work: Enter and loss of focus both reach lookUp through
    // it, and no signal of the field is connected.
    entry->installEventFilter(this);
    cardField = displayField(this, "Text2");
    nameField = displayField(this, "Text3");
    mobileField = displayField(this, "Text4");
    contactField = displayField(this, "Text5");
    endField = displayField(this, "Text6");
    pointsField = displayField(this, "Text7");
    pointsField->setAlignment(Qt::AlignRight);
    // The order of this table is the order of the rows on screen; each caption is paired with the
    // field it describes.
    const std::pair<const core::Message*, QLineEdit*> rows[] = {
        {&msg::deskEntry, entry},          {&msg::deskCard, cardField},
        {&msg::deskName, nameField},       {&msg::deskMobile, mobileField},
        {&msg::deskContact, contactField}, {&msg::deskEnd, endField},
        {&msg::deskPoints, pointsField}};
    int r = 0;
    for (const auto& [caption, field] : rows) {
        auto* l = new QLabel(core::text(*caption), this);
        QFont lf = l->font();
        lf.setPixelSize(18);
        l->setFont(lf);
        form->addWidget(l, r, 0);
        field->setMinimumWidth(420);
        form->addWidget(field, r, 1, Qt::AlignLeft);
        ++r;
    }
    form->setColumnStretch(1, 1);
    top->addLayout(form, 1);
    photo = new QLabel(this);
    photo->setObjectName(QStringLiteral("Image1"));
    photo->setFixedSize(180, 220);
    photo->setFrameShape(QFrame::Box);
    photo->setAlignment(Qt::AlignCenter);
    top->addWidget(photo, 0, Qt::AlignTop);
    outer->addLayout(top);

    auto* heading = new QLabel(core::text(msg::deskChoose), this);
    heading->setObjectName(QStringLiteral("Slabel9"));
    QFont hf = heading->font();
    hf.setPixelSize(18);
    hf.setBold(true);
    heading->setFont(hf);
    outer->addWidget(heading);

    // The eight buttons differ only in the settings that show them and name their goods.
    auto* grid = new QGridLayout;
    for (int i = 0; i < 8; ++i) {
        auto* b = new ServiceButton(this);
        b->setObjectName(QStringLiteral("Shape%1").arg(i + 1));
        services[i] = b;
        // Four to a row: i = 5 lands in row 1, column 1. A service that is switched off keeps its
        // cell, so the others do not move.
        grid->addWidget(b, i / 4, i % 4);
        b->setVisible(false);
        // A button that is not shown gets no goods number, no caption and no click handler.
        if (core::markChar(kShown[i]) != u'1')
            continue;
        b->setVisible(true);
        b->goodno = core::mark(kGoods[i]).trimmed();
        if (!b->goodno.isEmpty()) {
            // When the goods table has no such number the caption stays empty, but the button
            // still works with its goods number.
            if (const auto name = session().connection().scalar(
                    "SELECT goodname FROM goods WHERE goodno = ?", {b->goodno.toStdString()}))
                b->nameCaption->setText(text(*name).trimmed());
        }
        // The index is captured by value because i is gone by the time the button is touched.
        connect(b, &QPushButton::clicked, this, [this, i] { service(i); });
    }
    for (int col = 0; col < 4; ++col)
        grid->setColumnStretch(col, 1);
    outer->addLayout(grid);
    outer->addStretch(1);

    auto* keys = new QHBoxLayout;
    clearButton = keyButton(this, "Command1", msg::deskClear);
    backButton = keyButton(this, "Command2", msg::deskBack);
    quitButton = keyButton(this, "Command3", msg::deskQuit);
    adjustButton = new QPushButton(this);
    adjustButton->setObjectName(QStringLiteral("Command4"));
    adjustButton->setFixedSize(56, 56);
    adjustButton->setFocusPolicy(Qt::NoFocus);
    adjustButton->setVisible(input::adjustKeysShown());
    keys->addWidget(adjustButton);
    keys->addStretch(1);
    for (QPushButton* b : {clearButton, backButton, quitButton})
        keys->addWidget(b);
    outer->addLayout(keys);
    connect(clearButton, &QPushButton::clicked, this, &Counter::clearScreen);
    connect(backButton, &QPushButton::clicked, this, &Counter::back);
    connect(quitButton, &QPushButton::clicked, this, &Counter::quit);
    connect(adjustButton, &QPushButton::clicked, this, &Counter::adjust);

    // Single shot: showCard starts it when a clearing time is set, starting again for a new card
    // begins the wait afresh, and clearScreen stops it.
    clearTimer = new QTimer(this);
    clearTimer->setSingleShot(true);
    connect(clearTimer, &QTimer::timeout, this, &Counter::clearScreen);

    start(args);
    showPhoto(photo, {});
    pointsField->setText(QString::fromStdString(Decimal().toString(qtyDecimals())));
    entry->setFocus(Qt::OtherFocusReason);
}

// Watches the entry field only; its events still go on to the base class, except Enter, which is
// used up here.
bool Counter::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == entry) {
        if (e->type() == QEvent::FocusIn) {
            setProperty("pobjname", entry->objectName());
            setProperty("pdatatype", QStringLiteral("C"));
        } else if (e->type() == QEvent::FocusOut) {
            lookUp();
        } else if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            // A keyboard-wedge reader ends its swipe with Enter.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                lookUp();
                // Returning true keeps the Enter from the line edit and from the form around it,
                // where it could press a default button.
                return true;
            }
        }
    }
    return Stdforms::eventFilter(watched, e);
}

// Takes the number from the entry field, runs the look-up chosen by the setting and then acts on
// its answer. Stop wipes the whole desk, KeepTyped leaves the typed number in place, and Card and
// Keep empty only the entry field so the next swipe starts clean. An empty entry looks nothing up.
void Counter::lookUp()
{
    // Message boxes and pickers opened during a look-up take the focus from the entry field, which
    // sends FocusOut and calls this method again. The flag turns that inner call away; without it
    // the same number would be looked up twice.
    if (looking_)
        return;
    looking_ = true;
    const QString key = entry->text().trimmed().left(40);
    Shown shown = Shown::Keep;
    if (!key.isEmpty()) {
        try {
            shown = on(marks::card_point_source) ? memberLookUp(key) : standardLookUp(key);
        } catch (const std::exception& e) {
            // A database error is shown and leaves the answer at Keep, so a card already on the
            // desk stays there.
            core::msgbox(core::text(msg::serviceFailed).arg(QString::fromUtf8(e.what())));
        }
    }
    if (shown == Shown::Stop)
        clearScreen();
    else if (shown != Shown::KeepTyped)
        entry->clear();
    // The focus goes back while the flag is still set, so focus changes caused by this line cannot
    // start another look-up.
    entry->setFocus(Qt::OtherFocusReason);
    looking_ = false;
}

// Looks the number up among the cards themselves. Rows with losemark 1 or without a member number
// count as not found. Several matching rows go to a picker, and the balance shown is the card's
// own pointqty.
Counter::Shown Counter::standardLookUp(const QString& key)
{
    db::Connection& c = session().connection();
    struct Found {
        QString vipno, ctmno, eatvdate;
        Decimal pointqty;
    };
    std::vector<Found> found;
    auto cur = c.query("SELECT vipno, ctmno, eatvdate, pointqty FROM vipcnast WHERE vipno = ? "
                       "AND losemark <> 1 AND ctmno <> ''",
                       {key.toStdString()});
    while (cur->next())
        found.push_back({text(cur->value(0)), text(cur->value(1)), text(cur->value(2)),
                         db::asDecimal(cur->value(3))});
    if (found.empty()) {
        core::msgbox(core::text(msg::deskNotFound));
        return Shown::Stop;
    }
    // The first row found decides the expiry for the whole number. Setting 0 ends the look-up
    // without a message, 1 warns and goes on, 2 warns and clears the desk; another value goes on
    // without a warning.
    if (members::cardExpired(found.front().eatvdate.toStdString(), core::globals()._xtoday)) {
        const QChar check = core::markChar(marks::expired_member_check);
        if (check == u'0')
            return Shown::KeepTyped; // left as it was, the typed number kept
        if (check == u'1' || check == u'2')
            core::msgbox(core::text(msg::deskExpired));
        if (check == u'2')
            return Shown::Stop;
    }
    QString chosen = found.front().vipno;
    if (found.size() > 1) {
        // The picker gets the list by table name and answers through the pointer to vars, so both
        // the scratch table and vars must live until openForm has returned.
        members::ScratchTable list(c);
        std::vector<members::CardCandidate> cards;
        for (const Found& f : found) {
            members::CardCandidate k;
            k.vipno = f.vipno.toStdString();
            k.ctmno = f.ctmno.toStdString();
            k.eatvdate = f.eatvdate.toStdString();
            k.pointqty = f.pointqty;
            cards.push_back(k);
        }
        members::fillCardList(c, list.name(), cards);
        members::LookcardsrVars vars;
        framework::openForm(QStringLiteral("lookcardsr"),
                            {QString::fromStdString(list.name()), QVariant::fromValue(&vars)},
                            this);
        chosen = vars.lcVipno.trimmed();
        // Leaving the picker without a choice keeps whatever card was on the desk before.
        if (chosen.isEmpty())
            return Shown::Keep;
    }
    const auto it =
        std::find_if(found.begin(), found.end(), [&](const Found& f) { return f.vipno == chosen; });
    if (it == found.end())
        return Shown::Keep;
    return showCard(it->vipno, it->ctmno, it->eatvdate, it->pointqty);
}

// Uses the number only to find its member, then offers all that member's current cards with one
// line for each points item. The card finally shown may therefore differ from the one swiped, and
// its balance is that of the picked item in goodpoint, not of the card row.
Counter::Shown Counter::memberLookUp(const QString& key)
{
    db::Connection& c = session().connection();
    const auto owner =
        c.scalar("SELECT ctmno FROM vipcnast WHERE vipno = ? AND losemark <> 1 AND ctmno <> ''",
                 {key.toStdString()});
    if (!owner) {
        core::msgbox(core::text(msg::deskNotFoundByMember));
        return Shown::Stop;
    }
    const std::string member = db::asText(*owner);
    QString name, mobile, address, contact;
    {
        auto m = c.query("SELECT ctmname, mobtel, addressc, attention FROM ctm WHERE ctmno = ?",
                         {member});
        if (m->next()) {
            name = text(m->value(0));
            mobile = text(m->value(1));
            address = text(m->value(2));
            contact = text(m->value(3));
        }
    }
    // The member's current cards: a card without an end date has no end.
    struct Row {
        QString vipno, eatvdate, goodno;
        Decimal pointqty;
    };
    std::vector<Row> list;
    // An ISO date sorts as text in date order, which the comparison in the query relies on. A card
    // that ends today is still listed.
    const std::string today = core::globals()._xtoday.toString(Qt::ISODate).toStdString();
    auto cards = c.query("SELECT vipno, eatvdate FROM vipcnast WHERE ctmno = ? AND losemark <> 1 "
                         "AND (eatvdate = '' OR eatvdate >= ?) ORDER BY vipno",
                         {member, today});
    std::vector<std::pair<QString, QString>> current;
    while (cards->next())
        current.emplace_back(text(cards->value(0)), text(cards->value(1)));
    for (const auto& [vipno, end] : current) {
        auto items =
            c.query("SELECT goodno, pointqty FROM goodpoint WHERE vipno = ? ORDER BY goodno",
                    {vipno.toStdString()});
        bool any = false;
        while (items->next()) {
            any = true;
            list.push_back({vipno, end, text(items->value(0)), db::asDecimal(items->value(1))});
        }
        // A card without points items still gets one line, with an empty goods number and a zero
        // balance, so it appears in the picker.
        if (!any)
            list.push_back({vipno, end, QString(), Decimal()});
    }
    if (list.empty())
        return Shown::Keep;

    members::ScratchTable scratch(c);
    using db::FieldType;
    db::createTempTable(c, scratch.name(),
                        {{"vipno", FieldType::Char, 40},
                         {"ctmno", FieldType::Char, 10},
                         {"ctmname", FieldType::Char, 50},
                         {"eatvdate", FieldType::Date},
                         {"pointqty", FieldType::Numeric, 13, 3},
                         {"tel1", FieldType::Char, 20},
                         {"addressc", FieldType::Char, 60},
                         {"goodno", FieldType::Char, 20},
                         {"pkno", FieldType::Integer}});
    // pkno counts from 1 in list order and is the way back from the picker to the list: the line
    // with pkno 2 is list[1]. The order of the list must not change between here and the reading
    // of the answer.
    for (std::size_t i = 0; i < list.size(); ++i)
        db::insertRow(c, scratch.name(),
                      {{"vipno", list[i].vipno.toStdString()},
                       {"ctmno", member},
                       {"ctmname", name.toStdString()},
                       {"eatvdate", list[i].eatvdate.toStdString()},
                       {"pointqty", list[i].pointqty},
                       {"tel1", mobile.toStdString()},
                       {"addressc", address.toStdString()},
                       {"goodno", list[i].goodno.toStdString()},
                       {"pkno", std::int64_t(i + 1)}});
    members::CardPickVars vars;
    framework::openForm(QStringLiteral("lookcardsr3"),
                        {QString::fromStdString(scratch.name()), QVariant::fromValue(&vars)}, this);
    const QString chosen = vars.lcVipno.trimmed();
    // The number is checked against both ends of the list before it is used as an index, so a
    // picker left without a choice cannot read outside it.
    if (chosen.isEmpty() || vars.lnPkno < 1 || vars.lnPkno > int(list.size()))
        return Shown::Keep;
    const Row& picked = list[std::size_t(vars.lnPkno - 1)];
    // The card number and the line number must name the same line; if they disagree, nothing is
    // shown.
    if (picked.vipno != chosen)
        return Shown::Keep;
    return showCard(picked.vipno, QString::fromStdString(member), picked.eatvdate, picked.pointqty,
                    picked.goodno);
}

// Both look-ups end here. It fills the fields and keeps what the next service needs. The item is
// given only by the member look-up; without one, balanceItem_ stays empty, and saveServiceBill
// receives it either way.
Counter::Shown Counter::showCard(const QString& vipno, const QString& ctmno,
                                 const QString& eatvdate, Decimal balance,
                                 const std::optional<QString>& item)
{
    db::Connection& c = session().connection();
    QString name, mobile, contact, photoPath;
    auto m = c.query("SELECT ctmname, mobtel, attention, photo01 FROM ctm WHERE ctmno = ?",
                     {ctmno.toStdString()});
    if (m->next()) {
        name = text(m->value(0));
        mobile = text(m->value(1));
        contact = text(m->value(2));
        photoPath = text(m->value(3));
    }
    input::showText(cardField, vipno);
    input::showText(nameField, name);
    input::showText(mobileField, mobile);
    input::showText(contactField, contact);
    input::showText(endField, dayText(eatvdate));
    input::showText(pointsField, QString::fromStdString(
                                     (chipMode() ? Decimal() : balance).toString(qtyDecimals())));
    showPhoto(photo, photoPath);
    balance_ = balance;
    balanceItem_ = item;
    ctmno_ = ctmno;
    // The test uses the stored balance, not the displayed one, because chip mode displays zero.
    // The fields are already filled, so the card can be seen behind the message; the Stop answer
    // then makes lookUp clear it.
    if (balance.sign() <= 0) {
        core::msgbox(core::text(msg::deskNoPoints));
        return Shown::Stop;
    }
    // The setting is in seconds and the timer in milliseconds: 30 gives 30000. A blank, zero or
    // non-numeric setting leaves the card up until something else clears it.
    const int secs = core::mark(marks::member_clear_secs).trimmed().toInt();
    if (secs > 0)
        clearTimer->start(1000 * secs);
    if (on(marks::point_counter_show_used))
        showUsedPoints(ctmno);
    return Shown::Card;
}

// Adds up the points on a member's bills by goods number, both end dates included. Goods without a
// live bill in the period have no entry in the map, so callers must treat a missing key as zero.
std::map<QString, Decimal> usedPointsByGoods(db::Connection& c, const QString& ctmno,
                                             const std::string& from, const std::string& to)
{
    // Voided bills gave their points back: only the live bills count.
    std::map<QString, Decimal> out;
    auto cur = c.query("SELECT i.goodno, coalesce(sum(i.pointqty), 0) FROM opitem i JOIN outp o "
                       "ON o.tradeno = i.tradeno WHERE i.ctmno = ? AND i.tradedate >= ? AND "
                       "i.tradedate <= ? AND o.outmark = 0 GROUP BY i.goodno",
                       {ctmno.toStdString(), from, to});
    while (cur->next())
        out[QString::fromStdString(db::asText(cur->value(0)))] = db::asDecimal(cur->value(1));
    return out;
}

// Shows on each visible service what the member has used of it from the lastadd date up to today.
void Counter::showUsedPoints(const QString& ctmno)
{
    db::Connection& c = session().connection();
    std::string from;
    if (const auto last =
            c.scalar("SELECT lastadd FROM ctm WHERE ctmno = ?", {ctmno.toStdString()}))
        from = db::asText(*last);
    const std::string today = core::globals()._xtoday.toString(Qt::ISODate).toStdString();
    const std::map<QString, Decimal> usedByGoods = usedPointsByGoods(c, ctmno, from, today);
    for (ServiceButton* b : services) {
        if (!b->isVisible() || b->goodno.isEmpty())
            continue;
        const auto it = usedByGoods.find(b->goodno);
        // Spent points are stored as negative quantities, so the sign is turned for display: a sum
        // of -30 reads as 30, and goods without bills read as 0.
        const Decimal used = -(it == usedByGoods.end() ? Decimal() : it->second);
        // Set and shown only when they change: each lays the desk out again.
        const QString caption =
            core::text(msg::deskUsed) + QString::fromStdString(used.round(0).toString(0));
        if (b->usedCaption->text() != caption)
            b->usedCaption->setText(caption);
        if (b->usedCaption->isHidden())
            b->usedCaption->show();
    }
}

// Brings the desk back to waiting for a card. The clear key, the timer, a stopped look-up and a
// finished service all come here. It leaves unconfirmed_ alone, so swiping the same card again
// after a clearing still lets the save settle the earlier try.
void Counter::clearScreen()
{
    entry->clear();
    for (QLineEdit* f : {cardField, nameField, mobileField, contactField, endField, pointsField})
        f->clear();
    showPhoto(photo, {});
    for (ServiceButton* b : services) {
        b->setChecked(false);
        b->usedCaption->setText(core::text(msg::deskUsed) + QLatin1Char('0'));
        b->usedCaption->hide();
    }
    // Stopping the timer keeps a wait begun for the old card from wiping the next one.
    clearTimer->stop();
    balance_ = Decimal();
    balanceItem_.reset();
    ctmno_.clear();
    entry->setFocus(Qt::OtherFocusReason);
}

// Saves one service for the card on the desk. Card, goods and member name are copied first,
// because clearScreen empties the fields before the receipt is printed from them.
void Counter::service(int index)
{
    ServiceButton* b = services[std::size_t(index)];
    const QString card = cardField->text().trimmed();
    const QString goodno = b->goodno;
    const QString member = nameField->text();
    // A touch toggles the check: the button is drawn pressed only once the bill goes on.
    b->setChecked(false);
    if (card.isEmpty()) {
        core::msgbox(core::text(msg::deskNoCard));
        entry->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (goodno.isEmpty())
        return;
    db::Connection& c = session().connection();
    try {
        // When points are kept by item, the card needs a goodpoint row under the service's own
        // goods number or under the item that servicePointsItem names for it. This is checked
        // before the save, so a card without such a row creates no bill.
        if (on(marks::card_point_source)) {
            const QString item = servicePointsItem(c, goodno);
            const auto has =
                c.scalar("SELECT 1 FROM goodpoint WHERE vipno = ? AND (goodno = ? OR goodno = ?)",
                         {card.toStdString(), goodno.toStdString(), item.toStdString()});
            if (!has) {
                core::msgbox(core::text(msg::deskNoItemRow));
                entry->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    } catch (const std::exception& e) {
        core::msgbox(core::text(msg::serviceFailed).arg(QString::fromUtf8(e.what())));
        return;
    }
    b->setChecked(true);
    // Taken now because clearScreen sets balance_ back to zero before the receipt needs it.
    const Decimal shown = chipMode() ? Decimal() : balance_;
    // The balance the card was shown with is read again in the save, with the card held:
    // another desk may have spent it since.
    const ServiceBill* before =
        unconfirmed_ && unconfirmed_->card == card && unconfirmed_->goodno == goodno
            ? &unconfirmed_->bill
            : nullptr;
    // The earlier try is passed on only when both card and goods match it; otherwise the pointer
    // is null. It points into unconfirmed_, which is why that is reset only after this call
    // returns.
    const ServiceBill bill =
        saveServiceBill(c, {card, goodno, QTime::currentTime(), true, balanceItem_}, before);
    // Any other save replaces this workstation's save mark, so a try not looked up now
    // cannot be looked up later.
    unconfirmed_.reset();
    for (const QString& note : bill.notes)
        core::msgbox(note);
    if (bill.result == ServiceBill::Result::Unconfirmed) {
        // Whether the bill is stored is not known yet: the card stays, and the next touch
        // of this service asks the store before anything is saved again.
        b->setChecked(false);
        unconfirmed_ = Unconfirmed{card, goodno, bill};
        // The notes have just been shown, so the kept copy drops them.
        unconfirmed_->bill.notes.clear();
        core::msgbox(bill.cause);
        entry->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (bill.result == ServiceBill::Result::Failed) {
        // The card stays shown, so the service can be touched again.
        b->setChecked(false);
        core::msgbox(core::text(msg::serviceFailed).arg(bill.cause));
        entry->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Without a bill number nothing further is reported here; the card stays on the desk for
    // another touch.
    if (bill.result == ServiceBill::Result::NoNumber) {
        b->setChecked(false);
        entry->setFocus(Qt::OtherFocusReason);
        return;
    }
    clearScreen();
    // The desk is cleared for the remaining results too, but only a stored bill goes on to the
    // receipt.
    if (bill.result != ServiceBill::Result::Stored)
        return;
    // In chip mode the receipt shows what was written to the card; without a write, what
    // the desk showed plus this bill.
    Decimal written = shown + bill.points;
    // A bill of zero points skips the card dialog. With a balance of 120 and a bill of -30 outside
    // chip mode the receipt gets 90; in chip mode the total answered by the dialog replaces the
    // sum, unless the dialog gives no answer or one that is not a number.
    if (chipMode() && !bill.points.isZero()) {
        const std::optional<QString> answer =
            framework::openForm(QStringLiteral("disppoint"), {bill.tradeno}, this);
        if (answer)
            if (const auto total = Decimal::parse(answer->trimmed().toStdString()))
                written = *total;
    }
    pshowpoint = true;
    printDeskReceipt(c,
                     {bill.tradeno, card, bill.ctmno, member, bill.pgoodno, chipMode(), written});
    clearScreen();
}

// Leaves the desk only after the login form gives a real answer. A dismissed form, a blank answer
// or NOSHOW keeps the desk open with its card.
void Counter::back()
{
    const std::optional<QString> answer =
        framework::openForm(QStringLiteral("chklogin3"), {}, this);
    if (answer && !answer->trimmed().isEmpty() && answer->trimmed() != u"NOSHOW") {
        pkeyvalue.clear();
        accept();
        return;
    }
    entry->setFocus(Qt::OtherFocusReason);
}

// Closes through accept just as back does, so the result code does not tell the two apart;
// pkeyvalue does, being 1 here and empty after back.
void Counter::quit()
{
    core::globals().lcquitmk = QStringLiteral("1");
    pkeyvalue = QStringLiteral("1");
    accept();
}

// Opens the form's adjustment program in the editor and checks its syntax afterwards. The file
// name comes from pscrprg, or from the form's own name when that is blank, which for this form
// gives Scr_counter in the prg folder.
void Counter::adjust()
{
    const QString name = pscrprg.trimmed().isEmpty() ? formName() : pscrprg.trimmed();
    const QString file =
        QStringLiteral("prg/Scr_") + name + QLatin1String(input::kProgramExtension);
    const QString dir = core::workDir().isEmpty() ? QDir::currentPath() : core::workDir();
    const QString path = QDir(dir).filePath(file);
    if (!QFile::exists(path)) {
        core::msgbox(core::text(msg::deskNoProgram).arg(QDir::toNativeSeparators(file)));
    } else {
        framework::openForm(QStringLiteral("editfile"), {path}, this);
        core::msgbox(core::text(msg::deskCompile).arg(QDir::toNativeSeparators(file)));
        // Opened only after the editor has closed, so the check reads the text as it was left on
        // disk. A file that cannot be read is reported in the same way as a syntax error.
        QFile f(path);
        const bool read = f.open(QIODevice::ReadOnly);
        if (!read || !script::checkSyntax(QString::fromUtf8(f.readAll())).ok)
            core::msgbox(core::text(msg::deskCompileError).arg(QDir::toNativeSeparators(file)));
    }
    entry->setFocus(Qt::OtherFocusReason);
}

// The name must match the one openForm is called with; the constructor passes the same name to its
// base class.
void registerCounter()
{
    framework::registerFormClass<Counter>(QStringLiteral("counter"));
}

} // namespace memberpos::points
