/*
 * Shows the login screen, checks who logs in and opens that user's first screen, then waits for
 * the next user when it closes. The constructor builds the widgets once; open() fills in what
 * depends on the settings and must run before the screen is used. Keypad and on-screen keyboard
 * write into the box whose path pobjname holds, which focus changes keep up to date. Refused tries
 * can bring a wait, which refreshWait() shows and login() obeys. Shift, date and user pass to the
 * rest of the program through core::globals(), and programEnded is emitted when the program is to
 * stop.
 */
#include "app/getpass.h"

#include "app/mainwindow.h"
#include "app/messages.h"
#include "app/settings_positions.h"
#include "core/accounts.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/formregistry.h"
#include "framework/inputfields.h"
#include "framework/stextbox.h"
#include "platform/db/session.h"
#include "platform/text/rocdate.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace memberpos::app {

namespace marks = core::marks;

namespace {

// Padding, border and the line edit's own margins around the text of the date box.
constexpr int kDateBoxChrome = 2 * 8 + 2 * 1 + 2 * 2 + 2;

// The two values of pobjname that target() turns back into a box; with any other value the keypad
// has nowhere to write.
const QString kAccountPath = QStringLiteral("Form1.account");
const QString kPasswordPath = QStringLiteral("Form1.password");
// Copies the folders and ends the program itself; returns when it could not start.
const QString kBackupProcedure = QStringLiteral("backup7");

// Gives a path whether or not the file exists, so callers test for the file or for a null pixmap.
QString jpg(const QString& name)
{
    return QDir(core::workDir()).filePath(QStringLiteral("jpg/") + name);
}

// The button takes no focus, so a touch leaves the cursor in the box being filled and pobjname as
// it was. With autoDefault off, Enter in a box does not press it as a dialog's button.
QPushButton* touchButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return b;
}

// The name is both the button's object name, by which keypadKey() finds it, and the key code that
// applyKeypadKey() compares, so a renamed key needs its branch there renamed too.
struct KeyDef {
    const char* name;
    core::Message caption;
    const char* picture; // shown while the key is held down, when the picture exists
};
// Listed in grid order, three to a row: index 3, KBTN4, starts the second row.
constexpr KeyDef kKeys[] = {
    {"KBTN7", {"7", "7"}, "k07.jpg"},
    {"KBTN8", {"8", "8"}, "k08.jpg"},
    {"KBTN9", {"9", "9"}, "k09.jpg"},
    {"KBTN4", {"4", "4"}, "k04.jpg"},
    {"KBTN5", {"5", "5"}, "k05.jpg"},
    {"KBTN6", {"6", "6"}, "k06.jpg"},
    {"KBTN1", {"1", "1"}, "k01.jpg"},
    {"KBTN2", {"2", "2"}, "k02.jpg"},
    {"KBTN3", {"3", "3"}, "k03.jpg"},
    {"KBTN0", {"0", "0"}, "k00.jpg"},
    {"KBTNA", {"A", "A"}, "ka.jpg"},
    {"KBACKSPACE", {"退格", "Back"}, "kbackspace.jpg"},
    {"KBTNA1", {"◀", "◀"}, "ka1.jpg"},
    {"KBTNA2", {"▶", "▶"}, "ka2.jpg"},
    {"KCLEAR", {"清除", "Clear"}, "kclear.jpg"},
};

} // namespace

// Works out the new text of a box from the old text and one key, without touching any widget.
// Outer spaces are dropped first, so an unknown key still returns the text trimmed.
QString applyKeypadKey(const QString& key, const QString& text)
{
    QString t = text.trimmed();
    // The length test keeps out KBTNA1 and KBTNA2, whose fifth character is a letter and which
    // have six; the digit test keeps out KBTNA. KBTN7 on "12" gives "127".
    if (key.size() == 5 && key.startsWith(QLatin1String("KBTN")) && key.at(4).isDigit())
        return t + key.at(4);
    if (key == QLatin1String("KBTNA"))
        return t + QLatin1Char('A');
    // Steps the last letter back and stops at A: "1C" becomes "1B", while "1A" stays, as A is 65.
    // Digits lie below 66 and are left alone, and so is a text of a single character.
    if (key == QLatin1String("KBTNA1")) {
        if (t.size() >= 2 && t.back().unicode() >= 66)
            t.back() = QChar(t.back().unicode() - 1);
        return t;
    }
    // Steps the last letter forward and stops at Z, which is 90: "1A" becomes "1B".
    if (key == QLatin1String("KBTNA2")) {
        if (!t.isEmpty() && t.back().unicode() < 90)
            t.back() = QChar(t.back().unicode() + 1);
        return t;
    }
    // chop() on an empty text does nothing, so no length test is needed.
    if (key == QLatin1String("KBACKSPACE")) {
        t.chop(1);
        return t;
    }
    if (key == QLatin1String("KCLEAR"))
        return {};
    return t;
}

// Returns a reference to the global itself, so an assignment through it is seen by the whole
// program.
QString& Getpass::lcquitmk()
{
    return core::globals().lcquitmk;
}

// Without a frame the screen stands alone: homeArea() and frameSize() then fall back on its own
// geometry. With one, its moves and resizes are watched through eventFilter().
Getpass::Getpass(int width, int height, QWidget* frame)
    : Stdforms(QStringLiteral("getpass"), frame), frame_(frame)
{
    setWindowTitle(QStringLiteral("系統登入處理"));
    // The home screen: no title bar, and it waits beside the screens it opens.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(false);
    pscrprg = QStringLiteral("scr_password");
    resize(width, height);
    build();
    // A window manager gives the main window its place and size only after it is mapped
    // (a title bar, a maximised work area): the home screen follows it then.
    if (frame_)
        frame_->installEventFilter(this);
}

// Looks the button up by object name and returns null when no button has it.
QPushButton* Getpass::keypadKey(const QString& name) const
{
    return findChild<QPushButton*>(name);
}

// Runs once, from the constructor. The panel's size, the header picture and the date are left to
// open(), because they depend on settings and globals.
void Getpass::build()
{
    background_ = QPixmap(jpg(QStringLiteral("crmlogbg.jpg")));

    panel_ = new QFrame(this);
    panel_->setObjectName(QStringLiteral("panel"));
    // Labels are QFrames too, so the frame rule names the panel; otherwise each label would get
    // the border. Disabled boxes keep the normal text colour, since the shift and date boxes are
    // disabled for good and still have to be read. Password character 42 is the asterisk. The
    // padding and border of QLineEdit are counted again in kDateBoxChrome and have to change
    // together with it.
    panel_->setStyleSheet(QStringLiteral(
        "QFrame#panel { background: rgba(255,255,255,235); border: 1px solid #8aa6cc;"
        " border-radius: 14px; }"
        "QLabel { font-size: 22px; color: #1d3557; }"
        "QLineEdit { font-size: 24px; padding: 4px 8px; min-height: 40px;"
        " border: 1px solid #7d98be; border-radius: 6px; background: white;"
        " lineedit-password-character: 42; }"
        "QLineEdit:disabled { background: #eef3fa; color: #1d3557; }"
        "QPushButton { font-size: 24px; border: 1px solid #6b88b3; border-radius: 8px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #d9e5f5);"
        " color: #1d3557; }"
        "QPushButton:pressed { background: #9fbbe3; }"
        "QPushButton#cmdLogin { background: #2f6fb8; color: white; font-weight: bold; }"
        "QPushButton#cmdLogin:pressed { background: #1f4f86; }"
        "QPushButton#cmdExit { background: #f2f2f2; }"));

    auto* outer = new QVBoxLayout(panel_);
    // The 24 pixels at the left and right are the 48 that open() takes off the panel's width when
    // it scales the header picture.
    outer->setContentsMargins(24, 16, 24, 20);
    outer->setSpacing(12);

    header_ = new QLabel(panel_);
    header_->setObjectName(QStringLiteral("header"));
    header_->setAlignment(Qt::AlignCenter);
    header_->setFixedHeight(72);
    header_->setStyleSheet(QStringLiteral("font-size: 34px; font-weight: bold; color: #1d3557;"));
    outer->addWidget(header_);

    auto* body = new QHBoxLayout;
    body->setSpacing(24);
    outer->addLayout(body, 1);

    // --- the fields and the two big buttons -------------------------------------------
    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(10);
    fields->setVerticalSpacing(14);
    // Stretch 11 here against 9 for the keypad: the fields get 11/20 of the spare width.
    body->addLayout(fields, 11);

    // The style sheet's font reaches a label only when it is polished; without that step
    // sizeHint() would measure the default font and the caption could be cut off.
    auto caption = [this](const QString& text) {
        auto* l = new QLabel(text, panel_);
        l->ensurePolished();
        l->setMinimumWidth(qMax(64, l->sizeHint().width()));
        return l;
    };
    account_ = new framework::Stextbox(panel_);
    account_->setObjectName(QStringLiteral("account"));
    password_ = new framework::Stextbox(panel_);
    password_->setObjectName(QStringLiteral("password"));
    password_->setEchoMode(QLineEdit::Password);
    fields->addWidget(caption(core::text(msg::loginAccount)), 0, 0);
    // Spans the column that holds the pick buttons in the shift and date rows, so all four rows
    // end at the same edge.
    fields->addWidget(account_, 0, 1, 1, 2);
    fields->addWidget(caption(core::text(msg::loginPassword)), 1, 0);
    fields->addWidget(password_, 1, 1, 1, 2);

    shift_ = new framework::Getkey(panel_);
    shift_->setObjectName(QStringLiteral("shift"));
    shift_->setCaption(core::text(msg::loginShift));
    // The field's own label is hidden, as the grid places a caption of its own in the first
    // column.
    shift_->label1()->hide();
    // Cannot be typed in: the shift comes from the globals in open() or from the list that
    // pickShift() opens.
    shift_->text1()->setEnabled(false);
    date_field_ = new framework::Getkey(panel_);
    date_field_->setObjectName(QStringLiteral("date"));
    date_field_->setCaption(core::text(msg::loginDate));
    date_field_->label1()->hide();
    date_field_->text1()->setEnabled(false);

    shiftButton_ = touchButton(QStringLiteral("cmdShift"), core::text(msg::loginPick), panel_);
    calendarButton_ =
        touchButton(QStringLiteral("cmdCalendar"), core::text(msg::loginCalendar), panel_);
    for (auto [button, picture] :
         {std::pair{shiftButton_, "search2.png"}, std::pair{calendarButton_, "calendar.png"}}) {
        button->setMinimumHeight(44);
        if (QFileInfo::exists(jpg(QString::fromLatin1(picture))))
            button->setIcon(QIcon(jpg(QString::fromLatin1(picture))));
        // As wide as the Chinese captions need, or as the longer English ones.
        button->setStyleSheet(QStringLiteral("QPushButton { padding: 0 4px; }"));
        // Polished after its style sheet is set, so that the width below counts the padding and
        // the real font.
        button->ensurePolished();
        button->setMinimumWidth(qMax(96, button->sizeHint().width()));
    }
    fields->addWidget(caption(core::text(msg::loginShift)), 2, 0);
    fields->addWidget(shift_, 2, 1);
    fields->addWidget(shiftButton_, 2, 2);
    fields->addWidget(caption(core::text(msg::loginDate)), 3, 0);
    fields->addWidget(date_field_, 3, 1);
    fields->addWidget(calendarButton_, 3, 2);

    login_ = touchButton(QStringLiteral("cmdLogin"), core::text(msg::loginEnter), panel_);
    exit_ = touchButton(QStringLiteral("cmdExit"), core::text(msg::loginExit), panel_);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(14);
    buttons->addWidget(login_, 3);
    buttons->addWidget(exit_, 2);
    login_->setMinimumHeight(70);
    exit_->setMinimumHeight(70);
    wait_ = new QLabel(panel_);
    wait_->setObjectName(QStringLiteral("wait"));
    wait_->setWordWrap(true);
    wait_->setStyleSheet(QStringLiteral("color: #b00020; font-size: 18px;"));
    wait_->hide();
    fields->addWidget(wait_, 4, 0, 1, 3);
    // The row of the wait text takes the spare height, which keeps the two big buttons at the
    // bottom whether the text shows or not.
    fields->setRowStretch(4, 1);
    fields->addLayout(buttons, 5, 0, 1, 3);
    fields->setColumnStretch(1, 1);

    // --- the keypad ----------------------------------------------------------------------
    auto* keys = new QGridLayout;
    keys->setSpacing(8);
    body->addLayout(keys, 9);
    int i = 0;
    // Fifteen keys fill rows 0 to 4, and the keyboard button below is placed in row 5. A sixteenth
    // key would land in that same row and overlap it.
    for (const KeyDef& k : kKeys) {
        const QString name = QString::fromLatin1(k.name);
        auto* b = touchButton(name, core::text(k.caption), panel_);
        b->ensurePolished();
        b->setMinimumSize(qMax(64, b->sizeHint().width()), 52);
        const QString pressed = jpg(QString::fromLatin1(k.picture));
        // With no picture the key keeps the pressed colour of the panel's style sheet.
        if (QFileInfo::exists(pressed))
            b->setStyleSheet(
                QStringLiteral("QPushButton:pressed { border-image: url(%1); }").arg(pressed));
        // The name is captured by value, because the loop's variable is gone when the key is
        // clicked.
        connect(b, &QPushButton::clicked, this, [this, name] { keypad(name); });
        keys->addWidget(b, i / 3, i % 3);
        ++i;
    }
    keyboard_ = touchButton(QStringLiteral("cmdKeyboard"), core::text(msg::loginKeyboard), panel_);
    keyboard_->setMinimumHeight(52);
    if (QFileInfo::exists(jpg(QStringLiteral("winkey.png"))))
        keyboard_->setIcon(QIcon(jpg(QStringLiteral("winkey.png"))));
    keys->addWidget(keyboard_, 5, 0, 1, 3);

    setTabOrder(account_, password_);
    // The filter notes which box was entered last; it does not change what the boxes receive.
    account_->installEventFilter(this);
    password_->installEventFilter(this);

    // While the typed account must wait after refused tries the form shows the wait and
    // takes no try; the event loop runs on meanwhile.
    waitTimer_ = new QTimer(this);
    // The wait is read again five times a second, so the login button comes back within about a
    // fifth of a second of its end.
    waitTimer_->setInterval(200);
    connect(waitTimer_, &QTimer::timeout, this, [this] { refreshWait(); });
    // The wait belongs to the account typed. textChanged also fires when the keypad or the program
    // sets the text, which textEdited would not.
    connect(account_, &QLineEdit::textChanged, this, [this] { refreshWait(); });

    connect(login_, &QPushButton::clicked, this, &Getpass::login);
    connect(exit_, &QPushButton::clicked, this, &Getpass::exitProgram);
    connect(shiftButton_, &QPushButton::clicked, this, &Getpass::pickShift);
    connect(calendarButton_, &QPushButton::clicked, this, &Getpass::pickDate);
    connect(keyboard_, &QPushButton::clicked, this, &Getpass::openKeyboard);
}

// Prepares the built screen for use: panel width, header, date and shift from the settings and
// globals, then the place over the main window and the focus.
void Getpass::open()
{
    const auto& g = core::globals();
    const bool narrow = core::markChar(marks::login_panel_mode) == QLatin1Char('0');
    panel_->setFixedSize(narrow ? kNarrowPanelWidth : kPanelWidth, kPanelHeight);
    centrePanel();

    // A udflogin.png in the work folder takes the place of the supplied picture; if the chosen
    // file does not load, the title is shown as text.
    const QString own = QDir(core::workDir()).filePath(QStringLiteral("udflogin.png"));
    QPixmap picture(QFileInfo::exists(own) ? own : jpg(QStringLiteral("loginh.png")));
    if (!picture.isNull())
        header_->setPixmap(picture.scaled(panel_->width() - 48, header_->height(),
                                          Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        header_->setText(core::text(msg::loginTitle));

    date_ = g._xtoday;
    showDate();
    // A blank global leaves the shift box as it is instead of emptying it.
    if (!g._xschno.trimmed().isEmpty())
        shift_->setText(g._xschno);
    // login() tests the same setting before it writes the date back, so a hidden button also means
    // that the globals keep their date.
    calendarButton_->setVisible(core::markChar(marks::login_business_date) == QLatin1Char('1'));

    setPcondflag(framework::kEditing);
    start();
    if (frame_)
        move(homeArea().topLeft());
    focusAtEnd(account_);
}

// Where the screen goes: over the main window, over the screen's work area while a maximised
// window has not settled, or where it already is when there is no main window.
QRect Getpass::homeArea() const
{
    if (!frame_)
        return geometry();
    // Until the window manager has acted, a maximised main window still has the size it had
    // before; the screen's work area is what it is going to cover.
    if (frame_->isMaximized() && !frameSettled_) {
        if (QScreen* s = frame_->screen())
            return s->availableGeometry();
    }
    return frame_->geometry();
}

// Called for a move or resize of the visible main window. From the first one on, homeArea() trusts
// that window's own geometry. A maximised window gives the screen its size too; otherwise just the
// position is followed and the screen keeps the size it was built with.
void Getpass::followFrame()
{
    frameSettled_ = true;
    if (frame_->isMaximized())
        setGeometry(frame_->geometry());
    else
        move(frame_->geometry().topLeft());
}

// The size handed to the user's first screen, so that it can match the main window.
QSize Getpass::frameSize() const
{
    return frame_ ? frame_->size() : size();
}

// A window 1024 wide with a panel 900 wide puts the panel at x = 62. The null test covers a call
// before build() has made the panel.
void Getpass::centrePanel()
{
    if (!panel_)
        return;
    panel_->move((width() - panel_->width()) / 2, (height() - panel_->height()) / 2);
}

void Getpass::resizeEvent(QResizeEvent* e)
{
    Stdforms::resizeEvent(e);
    centrePanel();
}

// The picture is stretched over the whole window without keeping its proportions; without a
// picture a diagonal gradient is painted.
void Getpass::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!background_.isNull()) {
        p.drawPixmap(rect(), background_);
        return;
    }
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, QColor(0xe9, 0xf1, 0xfb));
    g.setColorAt(1, QColor(0xa9, 0xc4, 0xe8));
    p.fillRect(rect(), g);
}

bool Getpass::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == frame_) {
        // Events from before the main window is visible are passed over, because its place is not
        // final and must not count as settled.
        if ((e->type() == QEvent::Move || e->type() == QEvent::Resize) && frame_->isVisible())
            followFrame();
        // False lets the main window go on to handle its own event.
        return false;
    }
    if (e->type() == QEvent::FocusIn) {
        if (watched == account_)
            pobjname = kAccountPath;
        else if (watched == password_)
            pobjname = kPasswordPath;
    }
    return Stdforms::eventFilter(watched, e);
}

// Goes by the box noted last, not by the present focus, so it still answers when the focus has
// gone to another window. Callers must expect null.
QLineEdit* Getpass::target() const
{
    if (pobjname == kAccountPath)
        return account_;
    if (pobjname == kPasswordPath)
        return password_;
    return nullptr;
}

// Leaves the cursor after the last character with nothing selected, so the next key typed adds to
// the text and does not replace it. pobjname is set here as well, because a box that already has
// the focus gets no new FocusIn event.
void Getpass::focusAtEnd(QLineEdit* box)
{
    box->setFocus(Qt::OtherFocusReason);
    box->deselect();
    box->setCursorPosition(int(box->text().size()));
    pobjname = box == password_ ? kPasswordPath : kAccountPath;
}

// Called whenever date_ changes, as the box shows a formatted copy and does not follow the member.
void Getpass::showDate()
{
    date_field_->setText(text::formatDate(date_, core::markChar(marks::date_type)));
    // The date box cannot be typed in, so it never scrolls: it is as wide as its text
    // (the English captions beside it take more of the row than the Chinese ones).
    QLineEdit* box = date_field_->text1();
    // Polished first, so that the font metrics are those of the style sheet's font.
    box->ensurePolished();
    // The fixed part is 16 + 2 + 4 + 2 = 24 pixels, so a date 120 pixels wide makes the box at
    // least 144.
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(box->text()) + kDateBoxChrome);
}

// Keys act on the end of the text wherever the cursor was. Setting the text also fires
// textChanged, so a key in the account box refreshes the wait.
void Getpass::keypad(const QString& key)
{
    QLineEdit* box = target();
    if (!box)
        return;
    box->setText(applyKeypadKey(key, box->text()));
    focusAtEnd(box);
}

void Getpass::openKeyboard()
{
    QLineEdit* box = target();
    if (!box)
        return;
    // The box is chosen before the keyboard opens and kept, so the answer goes back to it whatever
    // happens to the focus meanwhile. The flag tells the keyboard form that the text is the
    // password.
    const bool secret = box == password_;
    const std::optional<QString> answer =
        framework::openForm(QStringLiteral("kvkeyboard"), {box->text(), secret}, this);
    // No answer leaves the text alone, but an empty answer empties the box.
    if (answer)
        box->setText(*answer);
    focusAtEnd(box);
}

void Getpass::pickShift()
{
    const std::optional<QString> answer =
        framework::openForm(QStringLiteral("seekpossch"), {QVariant()}, this);
    // Unlike the keyboard, a blank answer is ignored here, so the shift shown cannot be wiped by
    // the list.
    if (answer && !answer->trimmed().isEmpty()) {
        shift_->setText(*answer);
        focusAtEnd(account_);
    }
}

// Changes the date of this screen alone; the program's date follows in login(), once the user is
// accepted.
void Getpass::pickDate()
{
    const std::optional<QString> answer =
        framework::openForm(QStringLiteral("calendar"), {date_}, this);
    if (!answer)
        return;
    // The calendar's answer is read as an ISO date such as 2026-12-01; text that is no such date
    // leaves the old one standing.
    const QDate picked = QDate::fromString(answer->trimmed(), Qt::ISODate);
    if (picked.isValid()) {
        date_ = picked;
        showDate();
    }
}

// Reads the wait of the account now in the box and brings label, button and timer into line with
// it. The timer, a change of account and login() all come through here, so the three cannot
// disagree. Returns the milliseconds left.
qint64 Getpass::refreshWait()
{
    const qint64 wait = core::loginThrottle().waitMs(account_->text());
    if (wait > 0) {
        // Rounded up to whole seconds: 1 ms shows 1 and 1001 ms shows 2, so the text does not say
        // 0 while a wait still runs.
        wait_->setText(core::text(core::msg::loginWait).arg((wait + 999) / 1000));
        // Starting a running QTimer would begin its interval afresh, so it is started once per
        // wait.
        if (!waitTimer_->isActive())
            waitTimer_->start();
    } else {
        waitTimer_->stop();
    }
    wait_->setVisible(wait > 0);
    login_->setEnabled(wait == 0);
    return wait;
}

// Checks the account, then hands over to the user's screens and returns when they are closed. The
// steps are ordered: a refusal leaves before any global takes the new user, and shift and date are
// in the globals before a screen that may read them opens.
void Getpass::login()
{
    auto& g = core::globals();
    if (refreshWait() > 0)
        return; // the account waits after refused tries: no try until the wait has passed
    QString typedPassword = password_->text();
    // Any value but 0 asks for rights by function, so an unset mark does too.
    const bool perFunction = core::markChar(marks::rights_by_function) != QLatin1Char('0');
    core::LoginResult r;
    try {
        // An exception here is reported and ends the try; account and password stay in their
        // boxes, so the user can simply press again.
        r = core::checkLogin(db::defaultConnection(), account_->text(), typedPassword, perFunction,
                             g._xur);
    } catch (const std::exception& e) {
        g._xur.clear();
        g._xnowuser.clear(); // nobody is logged in, least of all the previous user
        core::msgbox(core::text(msg::accountsUnreadable).arg(QString::fromUtf8(e.what())));
        return;
    }
    if (r.status != core::LoginStatus::Accepted) {
        // Recorded before the wait is read, so that a wait brought on by this refusal already
        // shows behind the message box.
        core::recordRefusedLogin(windowTitle(), account_->text(), r);
        refreshWait();
    }
    if (r.status == core::LoginStatus::NoAccount) {
        core::msgbox(core::text(msg::noSuchAccount));
        // An unknown account clears the account box, and a wrong password, further down, clears
        // the password box: the user retypes just the part that was refused.
        account_->clear();
        focusAtEnd(account_);
        return;
    }
    if (r.status == core::LoginStatus::WrongPassword) {
        core::msgbox(core::text(msg::wrongPassword));
        password_->clear();
        focusAtEnd(password_);
        return;
    }

    // Needs the account's text, so it must come before the boxes are cleared below.
    core::loginThrottle().accepted(account_->text());
    core::applyLogin(r, typedPassword);
    typedPassword.fill(QLatin1Char(' '));
    g._xschno = shift_->text();
    // Both dates are set together, and just when the user could pick one; otherwise the globals
    // keep the dates they had.
    if (core::markChar(marks::login_business_date) == QLatin1Char('1')) {
        g._xtoday = date_;
        g._xtodayudf = date_;
    }
    // Emptied before any other form opens, so the home screen does not keep the entries while the
    // user works.
    account_->clear();
    password_->clear();
    focusAtEnd(account_);
    lcquitmk() = QStringLiteral("0");

    const QChar downloadAtLogin = core::markChar(marks::download_at_login);
    // With the wizard on, 0 skips the download, 1 opens it with false and 2 opens it with true.
    if (core::markChar(marks::download_wizard) == QLatin1Char('1') &&
        downloadAtLogin >= QLatin1Char('1'))
        framework::openForm(QStringLiteral("downsys"), {downloadAtLogin == QLatin1Char('2')}, this);

    const bool administrator = g._xloginsmark == 1;
    const QSize fs = frameSize();
    // Returns when the user's screen closes, so what follows runs at the end of that user's work
    // and not at login.
    framework::openForm(administrator ? QStringLiteral("funmp") : QStringLiteral("output4"),
                        {fs.width(), fs.height()}, this);
    // The password was kept for the connections of the user's screens; they are closed.
    core::forgetLoginPassword();

    // The carry-forward ends the program, so the login hands over only to a built one;
    // without it the login stays for the next user.
    if (administrator && g._xclearmk && !framework::formExists(QStringLiteral("clstran")))
        g._xclearmk = false;
    // Tested again because the lines above may have cleared the mark.
    if (administrator && g._xclearmk) {
        // This screen closes first, so the carry-forward is opened on the main window and not on a
        // closed form. The return skips the boxes, as no further login follows.
        close();
        // The cast gives null when there is no main window or the frame is another kind of widget,
        // and the pictures are then skipped.
        if (auto* main = qobject_cast<MainWindow*>(frame_))
            main->dressPictures();
        framework::openForm(QStringLiteral("clstran"), {1}, frame_);
        emit programEnded();
        return;
    }
    account_->clear();
    password_->clear();
    focusAtEnd(account_);
}

// The upload runs first, if both of its settings are on, and the backup question comes after it.
// The tests of the backup are joined by &&, so the message box appears last and just when the
// others hold.
void Getpass::exitProgram()
{
    if (core::markChar(marks::upload_wizard) == QLatin1Char('1') &&
        core::markChar(marks::upload_at_exit) == QLatin1Char('1'))
        framework::openForm(QStringLiteral("updsys"), {}, this);
    // The question is only worth asking when a backup can follow the Yes: the backup
    // procedure is opened by name and may not be part of this installation.
    if (core::markChar(marks::backup_on_exit) == QLatin1Char('1') &&
        framework::formExists(kBackupProcedure) &&
        core::msgbox(QStringLiteral("Y 離開系統是否進行備份(Y/N)?")) == core::kAnswerYes)
        framework::openForm(kBackupProcedure, {}, this);
    // Reached without a backup, and also when the backup procedure returns because it could not
    // start, so leaving still works.
    close();
    emit programEnded();
}

} // namespace memberpos::app
