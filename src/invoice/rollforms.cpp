/*
 * Holds the touch dialogs for the rolls of invoice numbers: a menu, a form for typing in or
 * fetching a new roll, a form for switching rolls or adjusting the current number, and the spec of
 * the roll picker. The entry form packs its three texts into one string in pkeyvalue; the menu
 * splits the answer and passes it to enterRoll. The changes themselves are made by enterRoll,
 * setInvoiceSerial and adjustTwoPartNumber, and a form closes as done when they return true. The
 * on-screen buttons take no focus, so each form remembers the field last entered and sends the
 * keys there.
 */
#include "invoice/rollforms.h"

#include "core/globals.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "core/settings_values.h"
#include "core/tempfile.h"
#include "framework/formregistry.h"
#include "framework/lookupfields.h"
#include "invoice/form_helpers.h"
#include "invoice/messages.h"
#include "invoice/rolls.h"
#include "invoice/settings_positions.h"
#include "ledger/rollrules.h"
#include "platform/db/session.h"
#include "platform/text/big5.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QUrl>
#include <QVBoxLayout>

namespace memberpos::invoice {

namespace {

using forms::titleLabel;

// A control character that the on-screen keys do not offer, so the three texts can be joined and
// split again even when some are empty.
constexpr QChar kAnswerSeparator(0x1f);
// In milliseconds and shared by every Recpadd; a change through setFetchTimeout applies from the
// next fetch on.
int fetchTimeoutMs = 10000;

QPushButton* touchButton(const QString& name, const QString& caption, QWidget* parent,
                         int height = 48)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setMinimumSize(52, height);
    // Without this, Enter in an entry field could press one of the dialog's buttons.
    b->setAutoDefault(false);
    // A tap must not take the focus from the entry field, since the keys write to the field that
    // had it last.
    b->setFocusPolicy(Qt::NoFocus);
    QFont f = b->font();
    f.setPixelSize(18);
    b->setFont(f);
    return b;
}

QLineEdit* entryField(const QString& name, QWidget* parent, bool digits)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMinimumHeight(44);
    QFont f = e->font();
    f.setPixelSize(20);
    e->setFont(f);
    // The validator does two jobs: it limits typing to eight digits, and its presence tells
    // appendTo that this is a number field. The pattern accepts zero to eight digits, so a
    // half-typed number is valid too.
    if (digits) {
        e->setMaxLength(8);
        e->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,8}")), e));
    }
    return e;
}

QLabel* fieldLabel(const core::Message& m, QWidget* parent)
{
    auto* l = new QLabel(core::text(m), parent);
    QFont f = l->font();
    f.setPixelSize(18);
    l->setFont(f);
    return l;
}

// Appends a key's character to a field as the keys do: to its trimmed text, cursor at the
// end. A number field takes digits only, up to its eight places.
void appendTo(QLineEdit* field, const QString& character)
{
    if (!field)
        return;
    const QString next = field->text().trimmed() + character;
    // setText does not ask the validator, and it would cut a text that is too long, so the new
    // text is tried here first. With 12345678 in the field, a further 9 would make nine digits and
    // the key is ignored.
    if (field->validator()) {
        QString probe = next;
        int pos = int(probe.size());
        if (field->validator()->validate(probe, pos) != QValidator::Acceptable)
            return;
    }
    field->setText(next);
    field->setFocus(Qt::OtherFocusReason);
    field->setCursorPosition(int(next.size()));
}

void chopFrom(QLineEdit* field)
{
    if (!field)
        return;
    QString t = field->text().trimmed();
    // chop leaves an empty text empty, so Backspace in an empty field does no harm.
    t.chop(1);
    field->setText(t);
    field->setFocus(Qt::OtherFocusReason);
    field->setCursorPosition(int(t.size()));
}

bool isCapitalPair(const QString& s)
{
    // Compares with the plain letters A to Z, so lower-case, accented and full-width letters fail.
    return s.size() == 2 && s.at(0) >= u'A' && s.at(0) <= u'Z' && s.at(1) >= u'A' &&
           s.at(1) <= u'Z';
}

bool isEightDigits(const QString& s)
{
    return ledger::isInvoiceDigits(s.toStdString());
}

} // namespace

QString rollTextsAnswer(const RollTexts& t)
{
    // The order is track, first number, last number, and rollTextsOf relies on it. Three empty
    // texts give two separators, which split back into three empty texts.
    return QStringList{t.cRecphead, t.cBno, t.cEno}.join(kAnswerSeparator);
}

RollTexts rollTextsOf(const QString& answer)
{
    const QStringList parts = answer.split(kAnswerSeparator);
    // An answer without exactly two separators gives three empty texts. That covers the empty
    // string Recpall::buy passes when openForm returned nothing.
    if (parts.size() != 3)
        return {};
    return {parts[0], parts[1], parts[2]};
}

std::optional<RollTexts> parseRollAnswer(const QString& body)
{
    static const QString marker = QStringLiteral("<span id=\"Label1\">");
    const qsizetype at = body.indexOf(marker);
    if (at < 0)
        return std::nullopt;
    // Takes 26 characters after the marker, room for "NO:" and the 23 read below. If "NO:" stands
    // further back in this stretch, fewer characters remain and the checks below turn down a cut
    // number.
    const QString after = body.mid(at + marker.size(), 26).trimmed();
    const qsizetype no = after.indexOf(QStringLiteral("NO:"));
    if (after.isEmpty() || no < 0)
        return std::nullopt;
    // Read by position: in "AB 12345600~12345649" the track is at 0, the first number at 3 and the
    // last at 12. The characters at 2 and 11 are skipped, whatever they are.
    const QString t = after.mid(no + 3, 23);
    RollTexts r{t.mid(0, 2), t.mid(3, 8), t.mid(12, 8)};
    // Read by position, then checked: the fields take only a roll the checkout can use.
    if (!isCapitalPair(r.cRecphead) || !isEightDigits(r.cBno) || !isEightDigits(r.cEno) ||
        r.cBno > r.cEno)
        return std::nullopt;
    return r;
}

// ---------------------------------------------------------------- Recpall

Recpall::Recpall(QWidget* parent, const QVariantList& /*args*/)
    : Stdforms(QStringLiteral("recpall"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(core::text(msg::recpallTitle));
    pxytype = 5;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 16, 20, 20);
    outer->setSpacing(16);
    outer->addWidget(titleLabel(msg::recpallTitle, this));
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    buy_ = touchButton(QStringLiteral("Command1"), core::text(msg::recpallBuy), this, 72);
    switch_ = touchButton(QStringLiteral("Command2"), core::text(msg::recpallSwitch), this, 72);
    adjust_ = touchButton(QStringLiteral("Command3"), core::text(msg::recpallAdjust), this, 72);
    cancel_ = touchButton(QStringLiteral("Command4"), core::text(msg::cancel), this, 72);
    for (QPushButton* b : {buy_, switch_, adjust_, cancel_}) {
        b->setMinimumWidth(130);
        row->addWidget(b);
    }
    outer->addLayout(row);
    connect(buy_, &QPushButton::clicked, this, &Recpall::buy);
    // The argument picks the mode of Recpseqset: "1" switches to another roll, and any other
    // value, "2" here, adjusts the number. The answer is not used, so the menu stays open
    // afterwards.
    connect(switch_, &QPushButton::clicked, this, [this] {
        framework::openForm(QStringLiteral("recpseqset"), {QStringLiteral("1")}, this);
    });
    connect(adjust_, &QPushButton::clicked, this, [this] {
        framework::openForm(QStringLiteral("recpseqset"), {QStringLiteral("2")}, this);
    });
    connect(cancel_, &QPushButton::clicked, this, &Recpall::reject);
    setFixedSize(620, 190);
    start();
}

void Recpall::buy()
{
    // The texts go to enterRoll as they were entered, empty ones after a cancel included, and the
    // menu closes only when enterRoll returns true.
    const RollTexts t =
        rollTextsOf(framework::openForm(QStringLiteral("recpadd"), {}, this).value_or(QString()));
    if (enterRoll(session().connection(), t.cRecphead, t.cBno, t.cEno, core::globals()._xtoday))
        accept();
}

// ---------------------------------------------------------------- Recpadd

Recpadd::Recpadd(QWidget* parent, const QVariantList& /*args*/)
    : Stdforms(QStringLiteral("recpadd"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(core::text(msg::recpaddTitle));
    pxytype = 5;
    // Set at the start so that the answer has its three parts even when the form closes without
    // either command button.
    pkeyvalue = rollTextsAnswer({});

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 12, 16, 16);
    outer->setSpacing(10);
    outer->addWidget(titleLabel(msg::recpaddTitle, this));

    auto* fields = new QHBoxLayout;
    track_ = entryField(QStringLiteral("Text1"), this, false);
    track_->setMaximumWidth(90);
    first_ = entryField(QStringLiteral("Text2"), this, true);
    last_ = entryField(QStringLiteral("Text3"), this, true);
    fields->addWidget(fieldLabel(msg::recpaddTrack, this));
    fields->addWidget(track_);
    fields->addSpacing(16);
    fields->addWidget(fieldLabel(msg::recpaddNumbers, this));
    fields->addWidget(first_, 1);
    fields->addWidget(new QLabel(QStringLiteral("~"), this));
    fields->addWidget(last_, 1);
    outer->addLayout(fields);
    // The filter notes which field was entered last, for the on-screen keys.
    for (QLineEdit* e : {track_, first_, last_})
        e->installEventFilter(this);

    // The keys: digits, letters and ( ) . ; CAPS, Backspace; then the commands.
    auto* keys = new QGridLayout;
    keys->setSpacing(4);
    const QString rows[] = {QStringLiteral("1234567890"), QStringLiteral("QWERTYUIOP"),
                            QStringLiteral("ASDFGHJKL("), QStringLiteral("ZXCVBNM).")};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            const QString ch = rows[r].mid(c, 1);
            // The object name keeps the capital while the caption changes with CAPS, so key()
            // finds a button in either state.
            QPushButton* k = touchButton(QStringLiteral("key_") + ch, ch, this);
            if (ch.at(0).isLetter())
                letterKeys_.append(k);
            // The caption is read at the moment of the tap, so a letter is typed in the case the
            // key shows. Capturing ch instead would always type the capital.
            connect(k, &QPushButton::clicked, this, [this, k] { press(k->text()); });
            keys->addWidget(k, r, c);
        }
    }
    caps_ = touchButton(QStringLiteral("capsbtn"), QStringLiteral("CAPS"), this);
    back_ = touchButton(QStringLiteral("backbtn"), QStringLiteral("Backspace"), this);
    for (QPushButton* k : {caps_, back_})
        k->setMinimumWidth(120);
    // The four rows of ten keys fill columns 0 to 9, which leaves column 10 for these two.
    keys->addWidget(caps_, 3, 10);
    keys->addWidget(back_, 0, 10);
    outer->addLayout(keys);

    auto* commands = new QHBoxLayout;
    fetch_ = touchButton(QStringLiteral("Command3"), core::text(msg::recpaddFetch), this, 56);
    ok_ = touchButton(QStringLiteral("Command1"), core::text(msg::ok), this, 56);
    cancel_ = touchButton(QStringLiteral("Command2"), core::text(msg::cancel), this, 56);
    commands->addWidget(fetch_);
    commands->addStretch(1);
    for (QPushButton* b : {ok_, cancel_}) {
        b->setMinimumWidth(120);
        commands->addWidget(b);
    }
    outer->addLayout(commands);
    // The platform hands out rolls only to shops that send it their e-invoices.
    fetch_->setVisible(core::markChar(core::marks::einvoice_wizard) == u'1' &&
                       core::markChar(core::marks::einvoice_upload_via) == u'1');

    connect(caps_, &QPushButton::clicked, this, &Recpadd::toggleCaps);
    connect(back_, &QPushButton::clicked, this, &Recpadd::backspace);
    connect(fetch_, &QPushButton::clicked, this, &Recpadd::startFetch);
    // OK packs the texts without checking them. The answer has to be in pkeyvalue before accept
    // closes the form.
    connect(ok_, &QPushButton::clicked, this, [this] {
        pkeyvalue = rollTextsAnswer({track_->text(), first_->text(), last_->text()});
        accept();
    });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        pkeyvalue = rollTextsAnswer({});
        reject();
    });
    // Gives the on-screen keys a field to write to before any field has been entered.
    lastFocus_ = track_;
    setFocusProxy(track_);
    setFixedSize(820, 420);
    start();
}

Recpadd::~Recpadd()
{
    if (reply_)
        reply_->abort();
}

QPushButton* Recpadd::key(const QString& character) const
{
    return findChild<QPushButton*>(QStringLiteral("key_") + character.toUpper());
}

bool Recpadd::eventFilter(QObject* watched, QEvent* e)
{
    // The event is noted and then passed on, so the field still handles its focus as usual.
    if (e->type() == QEvent::FocusIn)
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            lastFocus_ = edit;
    return Stdforms::eventFilter(watched, e);
}

QLineEdit* Recpadd::target() const
{
    return lastFocus_ ? lastFocus_.data() : track_;
}

void Recpadd::press(const QString& character)
{
    appendTo(target(), character);
}

void Recpadd::backspace()
{
    chopFrom(target());
}

void Recpadd::toggleCaps()
{
    capitals_ = !capitals_;
    // letterKeys_ holds the letters alone, so digits and signs keep their captions. Since press
    // types the caption, nothing else has to know about capitals_.
    for (QPushButton* k : letterKeys_)
        k->setText(capitals_ ? k->text().toUpper() : k->text().toLower());
}

QString Recpadd::requestUrl()
{
    // The month texts are cut by position, three characters of year and two of month: a firstMonth
    // of 11303 gives y=113 and bm=03, and a lastMonth of 11304 gives em=04. The year is taken from
    // the first month alone. The page name is joined directly to the address in the settings, so
    // that address has to end with a slash.
    const QDate today = core::globals()._xtoday;
    const auto period = ledger::invoicePeriodOf(today.year(), today.month());
    const QString first = QString::fromStdString(period.firstMonth);
    const QString second = QString::fromStdString(period.lastMonth);
    return core::markText(core::marks::einvoice_upload_url) + QStringLiteral("getrecpseq.aspx?y=") +
           first.left(3) + QStringLiteral("&bm=") + first.mid(3, 2) + QStringLiteral("&em=") +
           second.mid(3, 2);
}

void Recpadd::setFetchTimeout(int milliseconds)
{
    fetchTimeoutMs = milliseconds;
}

void Recpadd::startFetch()
{
    // A reply still held means a request is running, and a second one is not started beside it.
    if (reply_)
        return;
    if (!network_)
        network_ = new QNetworkAccessManager(this);
    QNetworkRequest request{QUrl(requestUrl())};
    // A request that takes too long is aborted by Qt and also ends in fetchDone, as an error, so
    // the button is enabled again in that case too.
    request.setTransferTimeout(fetchTimeoutMs);
    reply_ = network_->get(request);
    fetch_->setEnabled(false);
    connect(reply_, &QNetworkReply::finished, this, &Recpadd::fetchDone);
}

void Recpadd::fetchDone()
{
    QNetworkReply* reply = reply_;
    // Cleared before the message box is shown: the box lets events run, and a fetch started
    // meanwhile must find reply_ free and must not have its own reply cleared afterwards.
    reply_ = nullptr;
    fetch_->setEnabled(true);
    if (!reply)
        return;
    // The reply is still sending its finished signal, so it may not be deleted on the spot.
    reply->deleteLater();
    // Stays empty after a network error as well as after a page without a usable roll, and both
    // give the same message.
    std::optional<RollTexts> roll;
    if (reply->error() == QNetworkReply::NoError)
        roll = parseRollAnswer(QString::fromUtf8(reply->readAll()));
    if (!roll) {
        core::msgbox(core::text(msg::fetchFailed));
        return;
    }
    // The fields are overwritten only on success; after a failed fetch, what was typed is still
    // there.
    track_->setText(roll->cRecphead);
    first_->setText(roll->cBno);
    last_->setText(roll->cEno);
}

// ---------------------------------------------------------------- Recpseqset

Recpseqset::Recpseqset(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("recpseqset"), parent), mode_(args.value(0).toString().trimmed())
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(core::text(msg::recpseqsetTitle));
    pxytype = 5;
    // The look-up field takes input only while the form edits.
    setPcondflag(framework::kEditing);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 12, 16, 16);
    outer->setSpacing(10);
    outer->addWidget(titleLabel(msg::recpseqsetTitle, this));

    auto* body = new QHBoxLayout;
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(10);
    currentSerial_ = entryField(QStringLiteral("Text1"), this, false);
    currentNumber_ = entryField(QStringLiteral("Text2"), this, false);
    // These two show the present state. They take no focus and have no event filter, so the keys
    // cannot reach them.
    for (QLineEdit* e : {currentSerial_, currentNumber_}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    serial_ = new framework::Bgetkey(this);
    serial_->setObjectName(QStringLiteral("Text3"));
    serial_->setMinimumHeight(44);
    serial_->setFont(currentSerial_->font());
    // As long as the resultWidth of the picker that serves this field, so a chosen tradeno fits.
    serial_->setMaxLength(10);
    // The name under which registerInvoiceForms registers the spec at the end of this code.
    serial_->props().pshowform = QStringLiteral("seekrecpseq");
    serial_->props().pshowselect = QStringLiteral("recpseq");
    serial_->props().pshowkey = QStringLiteral("tradeno");
    serial_->props().pshoworder = QStringLiteral("recpseqn");
    number_ = entryField(QStringLiteral("Text4"), this, true);
    grid->addWidget(fieldLabel(msg::currentSerial, this), 0, 0);
    grid->addWidget(currentSerial_, 0, 1);
    grid->addWidget(fieldLabel(msg::currentNumber, this), 1, 0);
    grid->addWidget(currentNumber_, 1, 1);
    grid->addWidget(fieldLabel(msg::newSerial, this), 2, 0);
    grid->addWidget(serial_, 2, 1);
    grid->addWidget(fieldLabel(msg::newNumber, this), 3, 0);
    grid->addWidget(number_, 3, 1);
    body->addLayout(grid, 1);

    auto* pad = new QGridLayout;
    pad->setSpacing(4);
    const char* digits = "789456123";
    // The digits run row by row with 7 8 9 on top: index 5 is the 6, in row 1 and column 2. Zero
    // is added below on its own.
    for (int i = 0; i < 9; ++i) {
        const QString d = QString(QChar(digits[i]));
        QPushButton* k = touchButton(QStringLiteral("key_") + d, d, this, 52);
        connect(k, &QPushButton::clicked, this, [this, d] { press(d); });
        pad->addWidget(k, i / 3, i % 3);
    }
    QPushButton* zero = touchButton(QStringLiteral("key_0"), QStringLiteral("0"), this, 52);
    connect(zero, &QPushButton::clicked, this, [this] { press(QStringLiteral("0")); });
    pad->addWidget(zero, 3, 0);
    back_ = touchButton(QStringLiteral("backbtn"), QStringLiteral("Backspace"), this, 52);
    pad->addWidget(back_, 3, 1, 1, 2);
    body->addLayout(pad);
    outer->addLayout(body);

    auto* commands = new QHBoxLayout;
    commands->addStretch(1);
    ok_ = touchButton(QStringLiteral("Command1"), core::text(msg::ok), this, 56);
    cancel_ = touchButton(QStringLiteral("Command2"), core::text(msg::cancel), this, 56);
    for (QPushButton* b : {ok_, cancel_}) {
        b->setMinimumWidth(120);
        commands->addWidget(b);
    }
    outer->addLayout(commands);

    currentSerial_->setText(invoiceSerial());
    currentNumber_->setText(currentTwoPartNumber(session().connection()));
    // Only one of the two entry fields is open. In adjust mode the serial field is disabled and
    // stays empty, and confirm tells the modes apart by exactly that.
    const bool switching = mode_ == u"1";
    serial_->setEnabled(switching);
    number_->setEnabled(!switching);
    serial_->installEventFilter(this);
    number_->installEventFilter(this);
    // The keys work at once: they go to the open field even before it has been entered.
    lastFocus_ = switching ? static_cast<QLineEdit*>(serial_) : number_;
    setFocusProxy(lastFocus_);

    connect(back_, &QPushButton::clicked, this, &Recpseqset::backspace);
    connect(ok_, &QPushButton::clicked, this, &Recpseqset::confirm);
    connect(cancel_, &QPushButton::clicked, this, &Recpseqset::reject);
    setFixedSize(720, 360);
    start();
}

QPushButton* Recpseqset::key(const QString& digit) const
{
    return findChild<QPushButton*>(QStringLiteral("key_") + digit);
}

bool Recpseqset::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn)
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            lastFocus_ = edit;
    // Tapping the serial field opens the list of rolls. True ends the event here, so the field
    // does not handle the release as well; in adjust mode the field is disabled and no list opens.
    if (watched == serial_ && e->type() == QEvent::MouseButtonRelease && serial_->isEnabled()) {
        listOpenRolls();
        return true;
    }
    return Stdforms::eventFilter(watched, e);
}

QLineEdit* Recpseqset::target() const
{
    // May be null; appendTo and chopFrom do nothing then.
    return lastFocus_ ? lastFocus_.data() : nullptr;
}

void Recpseqset::press(const QString& digit)
{
    appendTo(target(), digit);
}

void Recpseqset::backspace()
{
    chopFrom(target());
}

void Recpseqset::listOpenRolls()
{
    db::Session& s = session();
    db::Connection& c = s.connection();
    std::vector<db::FieldDef> fields;
    // Each name must be a column of recpseq. The loop builds the field definitions and the column
    // text together, and a name without a definition would still be in the INSERT, which would
    // then fail on the temporary table.
    const char* names[] = {"tradeno", "datadate", "brecpmoth", "erecpmoth", "rphead2",
                           "init2",   "final2",   "rphead3",   "init3",     "final3"};
    std::string columns;
    for (const char* n : names) {
        for (const db::FieldDef& f : c.table("recpseq")->fields)
            if (f.name == n)
                fields.push_back(f);
        columns += (columns.empty() ? "" : ", ") + std::string(n);
    }
    // The list form gets a copy of the open rolls, those with clsmark 0, in a temporary table, and
    // is told its name as the argument.
    const std::string list =
        s.createTempCursor(core::tempfile(QStringLiteral("C")).toStdString(), fields);
    c.exec("INSERT INTO " + c.dialect().quoteIdent(list) + " (" + columns + ") SELECT " + columns +
           " FROM recpseq WHERE clsmark = 0 ORDER BY tradeno");
    const QString answer =
        framework::openForm(QStringLiteral("lookrecpseq"), {QString::fromStdString(list)}, this)
            .value_or(QString())
            .trimmed();
    // The table may be closed only after openForm has returned, because the list reads from it
    // until then.
    s.close(list);
    // An empty answer, as after a cancel, leaves the serial already entered in place.
    if (!answer.isEmpty())
        serial_->setText(answer);
    serial_->setFocus(Qt::OtherFocusReason);
}

void Recpseqset::confirm()
{
    // The OK button takes no focus, so tapping it does not make the serial field lose its focus.
    // The look-up check is therefore asked for here, and a false result keeps the form open.
    if (!framework::checkFocusedLookup())
        return;
    const QString serial = serial_->text().trimmed();
    // A serial means switching, and the number field is then ignored. A refused serial leaves the
    // form open for another try.
    if (!serial.isEmpty()) {
        if (!setInvoiceSerial(serial))
            return;
        core::msgbox(core::text(msg::serialSwitched));
        accept();
        return;
    }
    // Reached with an empty serial, which is always so in adjust mode.
    if (adjustTwoPartNumber(session().connection(), number_->text()))
        accept();
}

// ---------------------------------------------------------------- seekrecpseq

framework::PickerSpec seekrecpseqSpec()
{
    using framework::PickColumn;
    using framework::PickRow;
    framework::PickerSpec s =
        framework::pickerSpec(QStringLiteral("seekrecpseq"), core::text(msg::seekrecpseqTitle),
                              core::text(msg::seekrecpseqTitle), framework::PickerFamily::Seek,
                              framework::PickerChoice::DoubleClick);
    s.viewName = QStringLiteral("respcseq_sv");
    // Builds one column out of three fields: AB, 12345600 and 12345649 show as
    // AB12345600~12345649. It has no field name because its text is computed for each row.
    auto range = [](const char* head, const char* from, const char* to, const QString& header) {
        PickColumn c{QString(), header, 210};
        const std::string h(head), f(from), t(to);
        // The names are captured by value, because the function runs after this lambda has
        // returned and its local strings are gone.
        c.compute = [h, f, t](const PickRow& row) {
            return row.padded(h) + row.padded(f) + QStringLiteral("~") + row.padded(t);
        };
        return c;
    };
    s.columns = {{QStringLiteral("tradeno"), QStringLiteral("序號"), 110},
                 {QStringLiteral("datadate"), QStringLiteral("建檔日期"), 100},
                 {QStringLiteral("brecpmoth"), QStringLiteral("發票月份(起)"), 110},
                 {QStringLiteral("erecpmoth"), QStringLiteral("發票月份(終)"), 110},
                 range("rphead2", "init2", "final2", QStringLiteral("二聯")),
                 range("rphead3", "init3", "final3", QStringLiteral("三聯"))};
    // Equals the maximum length of the serial field in Recpseqset; change the two together.
    s.resultWidth = 10;
    // The cancel picture empties the caller's field; the grid's cancel leaves it.
    s.imageCancelValue = QString();
    s.buttonCancelValue = QStringLiteral("NOSHOW");
    s.moveButtons = true;
    s.size = QSize(900, 500);
    return s;
}

} // namespace memberpos::invoice
