/*
 * Builds the main menu window and turns taps and searches into opened forms. The constructor
 * creates the widgets, runs the base class's start(), then places them and publishes the window
 * anchors. Fixed tiles keep a pointer to their table entry, while the function and module pages
 * look up a slot's current command in pfun_, which tapGroup fills and showPage empties. Search,
 * member tiles and history share memberNo_, where blanks mean no member. checkmode_ 3 and 4 select
 * narrower layouts, and 3 shows the member on tile 12 instead of in a side panel. Closing signals
 * a carry-forward through the global _xclearmk, not the dialog result.
 */
#include "menu/funmp.h"

#include "core/blanks.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/msgbox.h"
#include "core/settings_catalogue.h"
#include "framework/formregistry.h"
#include "input/adjustwindow.h"
#include "input/touchwidgets.h"
#include "menu/messages.h"
#include "platform/db/connection.h"
#include "platform/db/session.h"
#include "platform/text/rocdate.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <cmath>

namespace memberpos::menu {

namespace marks = core::marks;

namespace {

// The period carry-forward, which the login opens after the menu closed for it.
constexpr char kCarryForwardForm[] = "clstran";

// The designed 1366 x 768 layout; the narrow layouts are derived from it.
constexpr int kBarTop = 10;
constexpr int kBarHeight = 44;
constexpr int kSearchLeft = 10;
constexpr int kSearchWidth = 560;
constexpr int kButtonWidth = 56;
constexpr int kBarPoints = 13; // the bar buttons' captions
// Dynamic property with a bar button's full caption, stored by buildSearchBar so that
// barButtonWidth measures the whole text, whatever the button itself displays.
constexpr const char* kBarCaption = "memberposBarCaption";
constexpr int kPanelLeft = 10;
constexpr int kPanelWidth = 330;
constexpr int kAreaLeft = 356;
constexpr int kAreaTop = 64;
constexpr int kCellWidth = 160;
constexpr int kCellHeight = 156;
constexpr int kGap = 6;
// Four rows of 156 and three gaps of 6 make 642, so kFooterTop comes to 64 + 642 + 10 = 716 within
// the 768-high design.
constexpr int kAreaHeight = 4 * kCellHeight + 3 * kGap;
constexpr int kFooterTop = kAreaTop + kAreaHeight + 10;

// A null pointer becomes an empty string, so a table entry without a picture or caption can go
// straight to setPicture or setCaption.
QString utf8(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// The designed place of cell (row, column) inside the tile area.
QRect designedCell(int row, int col)
{
    // Rows and columns count from 1: cell (2, 3) starts at x = 2 * 166 = 332 and y = 1 * 162 =
    // 162.
    return {(col - 1) * (kCellWidth + kGap), (row - 1) * (kCellHeight + kGap), kCellWidth,
            kCellHeight};
}

// Accepts padded paths, backslashes and paths relative to the work directory; an absolute path
// keeps its place. A blank path stays empty, because absoluteFilePath would turn it into the work
// directory itself, which passes the callers' QFile::exists test.
QString workFile(const QString& stored)
{
    QString path = stored.trimmed();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path.isEmpty() ? QString() : QDir(core::workDir()).absoluteFilePath(path);
}

// Scales to the label's current size, so the label needs its final size beforehand; both photo
// labels get theirs from setFixedSize. An empty name or unreadable picture clears the label, so
// the previous person's photo does not stay on view.
void showPhoto(QLabel* label, const QString& file)
{
    const QPixmap pixmap = file.isEmpty() ? QPixmap() : QPixmap(file);
    if (pixmap.isNull()) {
        label->clear();
        return;
    }
    label->setPixmap(pixmap.scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Read-only and without focus, so a tap on such a field leaves the focus in the search box; losing
// it there could start a search through eventFilter.
QLineEdit* displayField(const QString& name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setMinimumHeight(32);
    return box;
}

// A bar button is as wide as the design, or wider where its caption (shown when its picture
// is missing) needs more room on one line: "Log out" stays one phrase.
int barButtonWidth(const QWidget* w)
{
    const auto* b = qobject_cast<const QAbstractButton*>(w);
    if (!b || !b->icon().isNull())
        return kButtonWidth;
    // Measured at the designed 13 points, not at the button's present size: a button that has
    // already shrunk its font would ask for too little room.
    QFont f = b->font();
    f.setPointSize(kBarPoints);
    const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
    const int need =
        QFontMetrics(f).horizontalAdvance(b->property(kBarCaption).toString()) + 2 * frame + 4;
    return std::max(kButtonWidth, need);
}

} // namespace

// --- tiles and pages ---------------------------------------------------------------------

MenuTile::MenuTile(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    image_ = new QLabel(this);
    image_->setObjectName(QStringLiteral("image1"));
    image_->setAlignment(Qt::AlignCenter);
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("slabel1"));
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setWordWrap(true);
    caption_->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: #1b2a41;"));
    // A transparent button over the whole tile turns a tap on the picture, caption or lines into
    // tapped(). relayout keeps it as large as the tile and on top.
    auto* tap = new QPushButton(this);
    tap->setObjectName(QStringLiteral("Shape1"));
    tap->setFlat(true);
    tap->setFocusPolicy(Qt::NoFocus);
    tap->setCursor(Qt::PointingHandCursor);
    tap->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"
                                      "QPushButton:pressed { background: rgba(0,0,0,40); }"));
    tap_ = tap;
    connect(tap, &QPushButton::clicked, this, &MenuTile::tapped);
    // A plain QWidget subclass needs this attribute to paint a style sheet background. In the
    // selector below, Qt writes the namespace separator :: as --, so renaming the class or a
    // namespace means changing that text too.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("memberpos--menu--MenuTile { background: rgba(255,255,255,170);"
                                 " border: 1px solid #9fb3c8; border-radius: 10px; }"));
}

// pixmap_ keeps the picture at full size and relayout scales a copy, so repeated resizing does not
// degrade it. An empty name or unreadable file leaves it null, which also removes an earlier
// picture.
void MenuTile::setPicture(const QString& file)
{
    picture_ = file;
    const QString path = file.isEmpty() ? QString() : input::pictureFile(file);
    pixmap_ = path.isEmpty() ? QPixmap() : QPixmap(path);
    relayout();
}

void MenuTile::setCaption(const QString& caption)
{
    caption_->setText(caption);
}

// Hides the picture and caption but not the tap button, so a tile with a blank face still answers
// taps.
void MenuTile::setFaceShown(bool shown)
{
    image_->setVisible(shown);
    caption_->setVisible(shown);
}

// The label is created on the first call. Longer lists are cut to four lines and shorter ones
// padded, so one entry "A" is stored as "A" and three empty lines. Blank text hides the label, and
// relayout then treats the tile as having no lines.
void MenuTile::setLines(const QStringList& lines)
{
    if (!lines_) {
        lines_ = new QLabel(this);
        lines_->setObjectName(QStringLiteral("memberLines"));
        lines_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        lines_->setStyleSheet(QStringLiteral("font-size: 15px; color: #0b3d91;"
                                             " background: rgba(255,255,255,200);"));
        lines_->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The label just created is stacked above the older children, so the tap button has to be
        // brought back to the top.
        tap_->raise();
    }
    QStringList four = lines.mid(0, 4);
    while (four.size() < 4)
        four << QString();
    lines_->setText(four.join(QLatin1Char('\n')));
    lines_->setVisible(!lines.join(QString()).trimmed().isEmpty());
    relayout();
}

// Gives four empty entries even before setLines has created the label, so a caller may read
// entries 0 to 3 without checking.
QStringList MenuTile::lines() const
{
    return lines_ ? lines_->text().split(QLatin1Char('\n')) : QStringList(4, QString());
}

void MenuTile::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    relayout();
}

// Runs after a change of size, picture or lines. A 160 x 156 tile with a picture gets a 152 x 118
// face at (4, 4) and a 30-high caption strip at y = 124. The test for shown lines uses isHidden,
// which reports the label's own state; isVisible would also be false while the menu is not yet on
// screen.
void MenuTile::relayout()
{
    const int captionHeight = 30;
    const QRect face(4, 4, width() - 8, height() - captionHeight - 8);
    image_->setGeometry(face);
    if (!pixmap_.isNull() && face.width() > 0 && face.height() > 0)
        image_->setPixmap(
            pixmap_.scaled(face.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        image_->clear();
    // Without its picture the caption fills the tile, so a bare installation reads well.
    if (pixmap_.isNull() && !(lines_ && !lines_->isHidden()))
        caption_->setGeometry(4, 4, width() - 8, height() - 8);
    else
        caption_->setGeometry(2, height() - captionHeight - 2, width() - 4, captionHeight);
    if (lines_)
        lines_->setGeometry(6, 6, width() - 12, height() - captionHeight - 10);
    tap_->setGeometry(rect());
    tap_->raise();
}

// Creates the 24 cells under the key row * 10 + column, so row 2, column 3 is 23. They are hidden
// one by one because showing the page would otherwise show them too; a cell appears once it has
// been shown explicitly.
MenuPage::MenuPage(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 6; ++c) {
            auto* tile = new MenuTile(QStringLiteral("S%1%2").arg(r).arg(c), this);
            tile->setGeometry(designedCell(r, c));
            tile->hide();
            cells_.insert(r * 10 + c, tile);
        }
    hide();
}

void MenuPage::paintEvent(QPaintEvent*)
{
    // Opaque, so that no main tile shows through (nor can be tapped: the page takes the
    // clicks over its whole area).
    QPainter p(this);
    const QString file = input::pictureFile(QStringLiteral("funpage.png"));
    const QPixmap back = file.isEmpty() ? QPixmap() : QPixmap(file);
    if (back.isNull())
        p.fillRect(rect(), QColor(0xe6, 0xee, 0xf6));
    else
        p.drawPixmap(rect(), back);
}

// --- the menu ---------------------------------------------------------------------------

Funmp::Funmp(QWidget* parent, const QVariantList& args) : Stdforms(QStringLiteral("funmp"), parent)
{
    auto& g = core::globals();
    checkmode_ = g._checkmode;
    setWindowTitle(core::text(msg::menuCaption));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    pscrprg = QStringLiteral("scr_funmp");
    psetbackcolor = 0;
    setPcondflag(framework::kEditing); // the search box takes typing
    const QString designed = input::pictureFile(QStringLiteral("funmpbk.png"));
    background_ = designed.isEmpty() ? QPixmap() : QPixmap(designed);

    // An invisible switch whose enabled state is read back after start(). It begins disabled, so
    // the user page stays off unless pudfpage is set already or the switch is enabled during
    // start().
    pudfpageSwitch_ = new QWidget(this);
    pudfpageSwitch_->setObjectName(QStringLiteral("pudfpage"));
    pudfpageSwitch_->setEnabled(false);
    pudfpageSwitch_->setGeometry(0, 0, 0, 0);
    pudfpageSwitch_->hide();

    buildSearchBar();
    buildPanels();
    buildTiles();
    buildPages();
    buildFooter();
    // A missing, non-numeric, zero or negative size falls back to the design, width and height
    // separately: arguments (1024, 0) give 1024 x 768.
    const int width = args.value(0).toInt() > 0 ? args.value(0).toInt() : 1366;
    const int height = args.value(1).toInt() > 0 ? args.value(1).toInt() : 768;
    resize(width, height);

    // The frame's start runs the menu's adjust program first; what it changed stands.
    start();
    pudfpage = pudfpage || pudfpageSwitch_->isEnabled();
    pudfpageSwitch_->hide();
    // Replaces the first background altogether: if this picture is missing, background_ becomes
    // null and paintEvent draws the gradient.
    if (checkmode_ == 3) {
        const QString narrow = input::pictureFile(QStringLiteral("funmpbk2.png"));
        background_ = narrow.isEmpty() ? QPixmap() : QPixmap(narrow);
    }
    fillStaffPanel();
    if (core::markChar(marks::chip_card_wizard) == u'1')
        mainTile(23)->setFaceShown(false);
    userPageButton_->setVisible(pudfpage);
    if (pudfpage)
        showPage(Page::User);
    // Placement waits until start() has run. move(0, 0) has to come before writeAnchors, which
    // reads the window's position.
    applyLayout(width, height);
    move(0, 0);
    writeAnchors();
    // Queued for the event loop, so the focus is requested after the constructor has finished, not
    // on a window still being built.
    QTimer::singleShot(0, search_, [this] { search_->setFocus(); });
}

// Page::Main has no MenuPage and yields null. showPage and tapGroup dereference the result, and
// ask for the function or module page.
MenuPage* Funmp::page(Page which) const
{
    switch (which) {
    case Page::Function:
        return functionPage_;
    case Page::Module:
        return modulePage_;
    case Page::User:
        return userPage_;
    case Page::Main:
        break;
    }
    return nullptr;
}

void Funmp::buildSearchBar()
{
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("searchBox"));
    search_->setStyleSheet(QStringLiteral("font-size: 22px;"));
    search_->installEventFilter(this);
    connect(search_, &QLineEdit::returnPressed, this, &Funmp::runSearch);

    // Creation order is also the order in the bar. applyLayout starts a new group at indexes 4, 6
    // and 10, which are the keyboard, main page and company header buttons, so adding or moving a
    // button here means adjusting those numbers.
    auto button = [this](const char* name, const char* picture, const core::Message& fallback,
                         auto action) {
        auto* b = new input::PictureButton(QString::fromLatin1(name), QString::fromLatin1(picture),
                                           core::text(fallback), this);
        // Without a focus policy a tapped bar button does not take the focus from the search box;
        // otherwise a tap on the search button would also set off the search that leaving the box
        // starts.
        b->setFocusPolicy(Qt::NoFocus);
        // The caption's own size, which the button shrinks from only when even a wider key
        // could not hold it (a style sheet's size would override the fitting).
        QFont f = b->font();
        f.setPointSize(kBarPoints);
        f.setBold(true);
        b->setFont(f);
        b->setProperty(kBarCaption, core::text(fallback));
        connect(b, &QAbstractButton::clicked, this, action);
        barButtons_ << b;
        return b;
    };
    button("cmdSearch", "quick.png", msg::search, &Funmp::runSearch);
    button("cmdLogout", "tquit.png", msg::logout, &Funmp::logout);
    button("cmdHelp", "help.png", msg::help,
           [this] { openTarget(QStringLiteral("ebook"), {windowTitle()}, core::text(msg::help)); });
    button("cmdReindex", "tupdate.png", msg::reindex,
           [this] { openTarget(QStringLiteral("autondx"), {}, core::text(msg::reindex)); });
    button("Image1", "winkey.png", msg::keyboard, &Funmp::typeOnKeyboard);
    button("Image2", "mclear.png", msg::clearMember, &Funmp::clearMember);
    button("Image4", "fun01.png", msg::mainPage, [this] { showPage(Page::Main); });
    button("Image6", "fun02.png", msg::functionPage, [this] { showPage(Page::Function); });
    button("Image3", "fun03.png", msg::modulePage, [this] { showPage(Page::Module); });
    // Kept so that the constructor can show or hide it by pudfpage. Even when hidden it holds its
    // place in barButtons_, so the index of the button after it stays 10.
    userPageButton_ =
        button("Image7", "fun04.png", msg::userPage, [this] { showPage(Page::User); });
    button("Image5", "key.png", msg::companyHeader,
           [this] { openTarget(QStringLiteral("settitle"), {}, core::text(msg::companyHeader)); });
}

void Funmp::buildPanels()
{
    auto panel = [this](const char* name) {
        auto* w = new QWidget(this);
        w->setObjectName(QString::fromLatin1(name));
        w->setAttribute(Qt::WA_StyledBackground);
        // The #name selector confines the frame and background to the panel itself, while the type
        // selectors set the font of the widgets inside it.
        w->setStyleSheet(
            QStringLiteral("#%1 { background: rgba(255,255,255,215); border: 1px solid "
                           "#9fb3c8; border-radius: 10px; } QLabel, QLineEdit, "
                           "QRadioButton, QPushButton { font-size: 16px; }")
                .arg(QString::fromLatin1(name)));
        return w;
    };
    // The label is created without a parent because the grid hands its widgets to the panel it is
    // installed on.
    auto row = [](QGridLayout* grid, int r, const core::Message& label, QWidget* field) {
        grid->addWidget(new QLabel(core::text(label)), r, 0);
        grid->addWidget(field, r, 1);
    };

    staffPanel_ = panel("staffPanel");
    auto* sg = new QGridLayout(staffPanel_);
    sg->setContentsMargins(14, 14, 14, 14);
    sg->setVerticalSpacing(10);
    staffPhoto_ = new QLabel(staffPanel_);
    staffPhoto_->setObjectName(QStringLiteral("staffPhoto"));
    staffPhoto_->setFixedSize(180, 200);
    staffPhoto_->setAlignment(Qt::AlignCenter);
    sg->addWidget(staffPhoto_, 0, 0, 1, 2, Qt::AlignHCenter);
    staffNo_ = displayField(QStringLiteral("staffNo"), staffPanel_);
    staffName_ = displayField(QStringLiteral("staffName"), staffPanel_);
    shiftBox_ = displayField(QStringLiteral("shiftBox"), staffPanel_);
    loginTime_ = displayField(QStringLiteral("loginTime"), staffPanel_);
    row(sg, 1, msg::staffNumber, staffNo_);
    row(sg, 2, msg::staffName, staffName_);
    row(sg, 3, msg::shift, shiftBox_);
    row(sg, 4, msg::loginTime, loginTime_);
    auto* shiftArea = new QPushButton(core::text(msg::changeShift), staffPanel_);
    shiftArea->setObjectName(QStringLiteral("shiftArea"));
    auto* logoutArea = new QPushButton(core::text(msg::logout), staffPanel_);
    logoutArea->setObjectName(QStringLiteral("logoutArea"));
    for (QPushButton* b : {shiftArea, logoutArea}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(52);
    }
    sg->addWidget(shiftArea, 5, 0, 1, 2);
    sg->addWidget(logoutArea, 6, 0, 1, 2);
    // An empty row takes the spare height, so the rows above stay together at the top of the
    // panel.
    sg->setRowStretch(7, 1);
    connect(shiftArea, &QPushButton::clicked, this, &Funmp::chooseShift);
    connect(logoutArea, &QPushButton::clicked, this, &Funmp::logout);

    memberPanel_ = panel("memberPanel");
    auto* mg = new QGridLayout(memberPanel_);
    mg->setContentsMargins(14, 14, 14, 14);
    mg->setVerticalSpacing(8);
    memberPhoto_ = new QLabel(memberPanel_);
    memberPhoto_->setObjectName(QStringLiteral("memberPhoto"));
    memberPhoto_->setFixedSize(160, 170);
    memberPhoto_->setAlignment(Qt::AlignCenter);
    mg->addWidget(memberPhoto_, 0, 0, 1, 2, Qt::AlignHCenter);
    memberNoBox_ = displayField(QStringLiteral("memberNo"), memberPanel_);
    memberName_ = displayField(QStringLiteral("memberName"), memberPanel_);
    birthday_ = displayField(QStringLiteral("birthday"), memberPanel_);
    mobile_ = displayField(QStringLiteral("mobile"), memberPanel_);
    phone_ = displayField(QStringLiteral("phone"), memberPanel_);
    address_ = displayField(QStringLiteral("address"), memberPanel_);
    auto* sexBox = new QWidget(memberPanel_);
    sexBox->setObjectName(QStringLiteral("sex"));
    auto* sexRow = new QHBoxLayout(sexBox);
    sexRow->setContentsMargins(0, 0, 0, 0);
    auto* sexGroup = new QButtonGroup(sexBox);
    // Non-exclusive, so that showMember can clear every option; an exclusive group refuses to
    // uncheck its checked button.
    sexGroup->setExclusive(false);
    // The order carries meaning: showMember checks option i when sex equals i + 1, so 1 is male, 2
    // female and 3 company.
    for (const core::Message* m : {&msg::male, &msg::female, &msg::company}) {
        auto* option = new QRadioButton(core::text(*m), sexBox);
        option->setEnabled(false);
        sexGroup->addButton(option);
        sexRow->addWidget(option);
        sex_ << option;
    }
    row(mg, 1, msg::memberNumber, memberNoBox_);
    row(mg, 2, msg::memberName, memberName_);
    row(mg, 3, msg::sex, sexBox);
    row(mg, 4, msg::birthday, birthday_);
    row(mg, 5, msg::mobile, mobile_);
    row(mg, 6, msg::phone, phone_);
    row(mg, 7, msg::address, address_);
    auto* historyArea = new QPushButton(core::text(msg::history), memberPanel_);
    historyArea->setObjectName(QStringLiteral("historyArea"));
    historyArea->setFocusPolicy(Qt::NoFocus);
    historyArea->setMinimumHeight(52);
    mg->addWidget(historyArea, 8, 0, 1, 2);
    mg->setRowStretch(9, 1);
    connect(historyArea, &QPushButton::clicked, this, &Funmp::openHistory);
    // Both panels get the same rectangle in applyLayout, so at most one may be visible. The menu
    // starts without a member.
    memberPanel_->hide();
}

void Funmp::buildTiles()
{
    for (const TileSpec& spec : mainTiles()) {
        auto* tile = new MenuTile(QStringLiteral("S%1").arg(spec.cell), this);
        tile->setPicture(utf8(spec.picture));
        tile->setCaption(utf8(spec.caption));
        // Gives tile 12 its line label in advance, hidden because it is empty; showMember fills it
        // when checkmode_ is 3.
        if (spec.cell == 12)
            tile->setLines({});
        // The handler keeps this pointer for the life of the tile, so mainTiles() must refer to
        // storage that outlives the menu. A table built for this call would leave the pointer
        // dangling. The same holds for userTiles() in buildPages.
        const TileSpec* s = &spec;
        connect(tile, &MenuTile::tapped, this, [this, s] { tapFixedTile(*s); });
        mainTiles_.insert(spec.cell, tile);
    }
}

void Funmp::buildPages()
{
    functionPage_ = new MenuPage(QStringLiteral("Container10"), this);
    modulePage_ = new MenuPage(QStringLiteral("Container4"), this);
    userPage_ = new MenuPage(QStringLiteral("Container5"), this);
    auto groups = [this](MenuPage* p, Page which, std::span<const GroupSpec> specs) {
        int group = 0;
        for (const GroupSpec& spec : specs) {
            // Groups are numbered from 1 by their position in the table, and that number is what
            // setfmodule or setfmodule2 receives. Reordering the table therefore changes which
            // group a tile opens. The copy g is captured because group goes on counting.
            const int g = ++group;
            MenuTile* tile = p->cell(spec.cell);
            tile->setPicture(utf8(spec.picture));
            tile->setCaption(utf8(spec.caption));
            tile->show();
            connect(tile, &MenuTile::tapped, this, [this, which, g] { tapGroup(which, g); });
        }
        // Slot tiles are connected once, and the command and caption are looked up at the moment
        // of the tap. tapGroup can therefore refill the slots without reconnecting. A cell listed
        // both as a group and as a slot would run both handlers.
        for (const int slot : kSlots) {
            MenuTile* tile = p->cell(slot);
            connect(tile, &MenuTile::tapped, this,
                    [this, slot, tile] { runCommand(pfun_.value(slot), tile->caption()); });
        }
    };
    groups(functionPage_, Page::Function, functionGroups());
    groups(modulePage_, Page::Module, moduleGroups());
    for (const TileSpec& spec : userTiles()) {
        MenuTile* tile = userPage_->cell(spec.cell);
        tile->setPicture(utf8(spec.picture));
        tile->setCaption(utf8(spec.caption));
        tile->show();
        const TileSpec* s = &spec;
        connect(tile, &MenuTile::tapped, this, [this, s] { tapFixedTile(*s); });
    }
}

void Funmp::buildFooter()
{
    titleLine_ = new QLabel(core::text(msg::systemLabel) + core::text(msg::systemName), this);
    titleLine_->setObjectName(QStringLiteral("titleLine"));
    version_ = new QLabel(this);
    version_->setObjectName(QStringLiteral("Slabel10"));
    // The version may be unset; the label then ends after "Ver ".
    const auto& v = core::globals()._xverno;
    version_->setText(core::text(msg::versionLabel) + QStringLiteral("Ver ") +
                      (v ? v->trimmed() : QString()));
    version_->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so eventFilter catches the mouse release and opens the
    // version window.
    version_->installEventFilter(this);
    credit_ = new QLabel(core::text(msg::designLabel) + QStringLiteral("岱禾資訊  ") +
                             core::text(msg::phoneLabel) + QStringLiteral("(02)2000-0000"),
                         this);
    credit_->setObjectName(QStringLiteral("credit"));
    for (QLabel* l : {titleLine_, version_, credit_})
        l->setStyleSheet(QStringLiteral("font-size: 16px; color: #1b2a41;"));
    adjust_ = new input::PictureButton(QStringLiteral("Scmdbtn1"), QStringLiteral("adjust.png"),
                                       core::text(msg::adjust), this);
    adjust_->setFocusPolicy(Qt::NoFocus);
    adjust_->setVisible(input::adjustKeysShown());
    connect(adjust_, &QAbstractButton::clicked, this, &Funmp::adjustProgram);
}

// Computes places from the design constants instead of scaling to the window: height is not used,
// and the width passed in affects just the adjust button at the right edge.
void Funmp::applyLayout(int width, int height)
{
    Q_UNUSED(height);
    int searchWidth = kSearchWidth;
    int buttonShift = 0;
    int areaShift = 0;
    // The search box starts at x = 10. With checkmode_ 4 it is 480 wide and ends at 490, and the
    // buttons start at 498; with 3 it is 232 wide and ends at 242, and the buttons start at 250.
    // Otherwise it ends at 570 and they start at 580.
    if (checkmode_ == 4) {
        searchWidth -= 80;
        buttonShift = -82;
    } else if (checkmode_ == 3) {
        searchWidth -= 328;
        buttonShift = -330;
        areaShift = -340;
    }
    search_->setGeometry(kSearchLeft, kBarTop, searchWidth, kBarHeight);
    int x = kSearchLeft + kSearchWidth + 10 + buttonShift;
    for (int i = 0; i < barButtons_.size(); ++i) {
        // The four search-bar buttons, then the keyboard and member clear, then the page
        // buttons and the company header, each group a little apart.
        if (i == 4 || i == 6 || i == 10)
            x += 14;
        // This local width hides the parameter of the same name inside the loop. A wide caption
        // pushes the following buttons to the right, because x advances by the real width.
        const int width = barButtonWidth(barButtons_[i]);
        barButtons_[i]->setGeometry(x, kBarTop, width, kBarHeight);
        x += width + kGap;
    }
    staffPanel_->setGeometry(kPanelLeft, kAreaTop, kPanelWidth, kAreaHeight);
    memberPanel_->setGeometry(kPanelLeft, kAreaTop, kPanelWidth, kAreaHeight);
    // In this layout the tiles move to x = 356 - 340 = 16, over the place of the side panels, so
    // neither panel may show.
    if (checkmode_ == 3) {
        staffPanel_->hide();
        memberPanel_->hide();
    }

    // Main tiles, designed: the counter tile over two columns in row 1.
    QMap<int, QRect> places;
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 6; ++c)
            places.insert(r * 10 + c, designedCell(r, c).translated(kAreaLeft, kAreaTop));
    // The counter tile becomes 2 * 160 + 6 = 326 wide and covers column 2, so keys 12 to 15 take
    // the places of columns 3 to 6. The loop has to run upwards: each entry copies its right-hand
    // neighbour before that one is overwritten.
    places[11] = QRect(places[11].topLeft(), QSize(2 * kCellWidth + kGap, kCellHeight));
    for (int c = 2; c <= 5; ++c)
        places[10 + c] = places[10 + c + 1];
    QRect pageCell(0, 0, kCellWidth, kCellHeight);
    int pageStep = kCellWidth + kGap;
    if (checkmode_ == 4) {
        // The counter tile is 160 + 153 = 313 wide here and ends at x = 669. Tiles 12 to 15 follow
        // from 674, each 146 wide with a gap of 5, so they start at 674, 825, 976 and 1127.
        const int counterWidth = kCellWidth + 153;
        places[11].setWidth(counterWidth);
        int left = places[11].right() + 1 + 5;
        for (int c = 2; c <= 5; ++c) {
            places[10 + c] = QRect(left, places[10 + c].top(), kCellWidth - 14, kCellHeight);
            left += kCellWidth - 14 + 5;
        }
        // Two half tiles fit under the counter tile: 313 / 2 - 2 = 154 in integer arithmetic. They
        // start at 356 and 515, which leaves a gap of 5. Columns 3 to 6 then copy left edge and
        // width from the row 1 tiles 12 to 15, so this loop needs row 1 finished.
        const int half = counterWidth / 2 - 2;
        for (int r = 2; r <= 4; ++r) {
            const int top = places[r * 10 + 1].top();
            places[r * 10 + 1] = QRect(places[11].left(), top, half, kCellHeight);
            places[r * 10 + 2] = QRect(places[11].right() + 1 - half, top, half, kCellHeight);
            for (int c = 3; c <= 6; ++c)
                places[r * 10 + c] =
                    QRect(places[10 + c - 1].left(), top, places[10 + c - 1].width(), kCellHeight);
        }
        // Has to follow the loop above, which narrows tile 23 to 146. Page cells become 148 wide
        // and repeat every 153.
        pageCell.setWidth(places[23].width() + 2);
        pageStep = pageCell.width() + 5;
    }
    for (auto it = mainTiles_.begin(); it != mainTiles_.end(); ++it)
        it.value()->setGeometry(places.value(it.key()).translated(areaShift, 0));
    // A page covers the main tiles wholly, also where the narrow layouts' rows differ.
    int tilesRight = 0;
    for (const QRect& r : std::as_const(places))
        tilesRight = qMax(tilesRight, r.right() + 1);
    // The larger of what the page's own cells need and how far the main tiles reach. In the
    // standard layout both come to 990; with checkmode_ 4 the cells alone need 5 * 153 + 148 =
    // 913, so the tiles' extent decides.
    const int pageWidth = qMax(5 * pageStep + pageCell.width(), tilesRight - kAreaLeft);
    for (MenuPage* p : {functionPage_, modulePage_, userPage_}) {
        p->setGeometry(kAreaLeft + areaShift, kAreaTop, pageWidth, kAreaHeight);
        for (auto it = p->cells().begin(); it != p->cells().end(); ++it) {
            const int r = it.key() / 10;
            const int c = it.key() % 10;
            it.value()->setGeometry((c - 1) * pageStep, (r - 1) * (kCellHeight + kGap),
                                    pageCell.width(), kCellHeight);
        }
        // Keeps the page above the main tiles, which are siblings in the same window and would
        // otherwise be able to cover it.
        p->raise();
    }
    titleLine_->setGeometry(kPanelLeft, kFooterTop, 340, 30);
    version_->setGeometry(kPanelLeft + 350, kFooterTop, 220, 30);
    credit_->setGeometry(kPanelLeft + 580, kFooterTop, 330, 30);
    // Measured from the right edge of the actual window: at a width of 1366 the button starts at
    // 1366 - 56 - 16 = 1294.
    adjust_->setGeometry(width - kButtonWidth - 16, kFooterTop - 6, kButtonWidth, kBarHeight - 4);
}

void Funmp::writeAnchors()
{
    auto& g = core::globals();
    const double top = y();
    const double left = x();
    // Rounds to two decimals and then to a whole number. With the window at (0, 0), 30 / 8 = 3.75
    // gives 4, 35 / 8 = 4.375 becomes 4.38 and then 4, and 350 / 8 = 43.75 gives 44.
    auto two = [](double v) { return int(std::lround(std::round(v * 100.0) / 100.0)); };
    g._xtop1 = int(top);
    g._xleft1 = int(left);
    g._xtop2 = two((top + 30) / 8);
    g._xleft2 = two(left / 8);
    g._xtop3 = two((top + 35) / 8);
    g._xleft3 = two((left + 350) / 8);
    g._xtop4 = int(top) + 15;
    g._xleft4 = int(left) + 348;
}

void Funmp::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (background_.isNull()) {
        QLinearGradient shade(0, 0, 0, height());
        shade.setColorAt(0, QColor(0xd7, 0xe6, 0xf5));
        shade.setColorAt(1, QColor(0xf4, 0xf7, 0xfb));
        p.fillRect(rect(), shade);
    } else {
        p.drawPixmap(rect(), background_);
    }
}

bool Funmp::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == search_) {
        if (e->type() == QEvent::FocusIn) {
            // typeOnKeyboard does nothing while pobjname is empty, so this name is what lets the
            // on-screen keyboard open.
            pobjname = QStringLiteral("Form1.searchBox");
        } else if (e->type() == QEvent::FocusOut) {
            // Leaving the box for another control searches; a window opening over the
            // menu does not.
            const auto reason = static_cast<QFocusEvent*>(e)->reason();
            // The search is queued because runSearch puts the focus back into the box, which
            // should not happen in the middle of a focus change. An empty box is skipped, as
            // runSearch would then read the current member again each time the box is left.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                !search_->text().trimmed().isEmpty())
                QTimer::singleShot(0, this, &Funmp::runSearch);
        }
    } else if (watched == version_ && e->type() == QEvent::MouseButtonRelease) {
        openTarget(QStringLiteral("versview"), {}, core::text(msg::aboutCaption));
        return true;
    }
    return Stdforms::eventFilter(watched, e);
}

// --- commands ---------------------------------------------------------------------------

void Funmp::openTarget(const QString& form, const QVariantList& args, const QString& caption)
{
    if (framework::formExists(form)) {
        framework::openForm(form, args, this);
        return;
    }
    // The not-yet-open screen stands in for a form that is not part of the program yet,
    // under the tile's caption, so every tile answers today and its form appears once it
    // is built.
    framework::showNotYetAvailable(form, caption, this);
}

void Funmp::runCommand(const MenuCommand& command, const QString& caption)
{
    switch (command.kind) {
    case MenuCommand::Kind::Empty:
        return;
    // Both kinds take the same path here; whatever sets them apart has to come from arguments().
    case MenuCommand::Kind::Open:
    case MenuCommand::Kind::OpenRights:
        openTarget(command.form, command.arguments(), caption);
        return;
    case MenuCommand::Kind::Message:
        core::msgbox(command.text);
        return;
    case MenuCommand::Kind::Close:
        // The menu closes for the carry-forward only once that form is part of the
        // program; until then the tile says so like every tile of a form not built.
        if (!framework::formExists(QString::fromLatin1(kCarryForwardForm))) {
            openTarget(QString::fromLatin1(kCarryForwardForm), {1}, caption);
            return;
        }
        closeMenu(true);
        return;
    }
}

void Funmp::tapFixedTile(const TileSpec& tile)
{
    const MenuCommand command = tileCommand(tile);
    const QString caption = utf8(tile.caption);
    // The counter form gets the menu's current size. lcquitmk is read after openTarget returns, so
    // a request to quit made while the form was open leads straight to logout.
    if (tile.rule == OpenRule::Counter) {
        openTarget(command.form, {width(), height()}, caption);
        if (core::globals().lcquitmk == u"1")
            logout();
        return;
    }
    // Member forms get the current number as last argument, ten characters wide or blank without a
    // member. The two leading values swap with rightsPerFunction(). A command that is not Open,
    // such as a message, falls through to runCommand.
    if (tile.rule == OpenRule::Member && command.kind == MenuCommand::Kind::Open) {
        const QVariantList args =
            rightsPerFunction() ? QVariantList{2, 1, memberNo_} : QVariantList{1, 2, memberNo_};
        openTarget(command.form, args, caption);
        return;
    }
    runCommand(command, caption);
}

// Both ways of closing return Accepted, so _xclearmk is what tells the caller of a carry-forward.
// tapGroup may have set it earlier; an ordinary close resets it, so a carry-forward group that was
// merely looked at has no effect.
void Funmp::closeMenu(bool carryForward)
{
    if (!carryForward)
        core::globals()._xclearmk = false;
    QDialog::done(QDialog::Accepted);
}

// QDialog comes here for the Escape key and for closing the window, so both count as an ordinary
// close.
void Funmp::reject()
{
    closeMenu(false);
}

// --- pages ------------------------------------------------------------------------------

void Funmp::showPage(Page which)
{
    functionPage_->setVisible(which == Page::Function);
    modulePage_->setVisible(which == Page::Module);
    userPage_->setVisible(which == Page::User);
    page_ = which;
    // The function and module pages share pfun_, so entering either one empties the commands that
    // the other may have left. The main and user pages have fixed tiles and do not use it.
    if (which == Page::Function || which == Page::Module) {
        for (const int slot : kSlots)
            pfun_[slot] = MenuCommand();
        clearSlots(page(which));
    }
    search_->setFocus();
}

// Empties just the faces of the slots; showPage resets the commands behind them in pfun_
// separately.
void Funmp::clearSlots(MenuPage* p)
{
    for (const int slot : kSlots) {
        MenuTile* tile = p->cell(slot);
        tile->setPicture({});
        tile->setCaption({});
        tile->hide();
    }
}

void Funmp::tapGroup(Page which, int group)
{
    pmainid = group;
    const PageBuild built = which == Page::Function ? setfmodule(group) : setfmodule2(group);
    // Set as soon as the group is shown, before any slot is tapped. It takes effect if the menu
    // then closes through closeMenu(true), which leaves the mark standing.
    if (built.requestsCarryForward)
        core::globals()._xclearmk = true;
    MenuPage* p = page(which);
    // Slots that are not in built.fills keep the previous group's face and command. To remove one,
    // a build has to list it with an empty command, which hides the tile.
    for (const SlotFill& fill : built.fills) {
        pfun_[fill.slot] = fill.command;
        MenuTile* tile = p->cell(fill.slot);
        tile->setPicture(fill.picture);
        tile->setCaption(fill.caption);
        tile->setVisible(!fill.command.empty());
    }
}

// --- staff and member panels ---------------------------------------------------------------

void Funmp::fillStaffPanel()
{
    auto& g = core::globals();
    // Brings the user number to exactly ten characters, padding with blanks or cutting: "A7"
    // becomes "A7" and eight blanks. The global keeps this padded form, while the query below uses
    // a copy without the trailing blanks.
    g._xnowuser = g._xnowuser.trimmed().leftJustified(10, QLatin1Char(' '), true);
    staffNo_->clear();
    staffName_->clear();
    staffPhoto_->clear();
    if (db::hasDefaultConnection()) {
        QString key = core::rightTrimmed(g._xnowuser);
        auto rows = db::defaultConnection().query(
            "SELECT salesno, salesname, photopath FROM sales WHERE salesno = ?",
            {key.toStdString()});
        // Without a matching row or a connection the fields stay as cleared above; the login time
        // is filled in either case.
        if (rows->next()) {
            staffNo_->setText(QString::fromStdString(db::asText(rows->value(0))));
            staffName_->setText(QString::fromStdString(db::asText(rows->value(1))));
            const QString photo = workFile(QString::fromStdString(db::asText(rows->value(2))));
            if (!photo.isEmpty() && QFile::exists(photo))
                showPhoto(staffPhoto_, photo);
        }
    }
    // The local clock at the moment the panel is filled, which the constructor does once while the
    // menu is being built.
    loginTime_->setText(
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
    shiftBox_->clear();
}

// A missing form, a cancelled choice and a blank result all end the same way: the shown shift and
// the global stay as they were.
void Funmp::chooseShift()
{
    const auto chosen = framework::formExists(QStringLiteral("seekpossch"))
                            ? framework::openForm(QStringLiteral("seekpossch"),
                                                  {QString(20, QLatin1Char(' '))}, this)
                            : std::optional<QString>();
    const QString name = chosen.value_or(QString());
    if (name.trimmed().isEmpty())
        return;
    shiftBox_->setText(name.trimmed());
    // The global receives the name as the form returned it, with any padding; the trimmed text is
    // for display.
    core::globals()._xschno = name;
}

// Typed text looks for a member, and a failed search forgets the previous one. An empty box with a
// member present reads that member again, which picks up changes to the record. An empty box
// without a member just restores the panels. Without a connection the first two cases end in
// forgetMember.
void Funmp::runSearch()
{
    const QString text = search_->text().trimmed();
    db::Connection* c = db::hasDefaultConnection() ? &db::defaultConnection() : nullptr;
    if (!text.isEmpty()) {
        const auto found = c ? quickSearch(*c, text) : std::nullopt;
        if (found)
            showMember(*found);
        else
            forgetMember();
        // The box is emptied after the search, so leaving it later does not start the same search
        // again through eventFilter.
        search_->clear();
        search_->setFocus();
    } else if (!memberNo_.trimmed().isEmpty()) {
        const auto again = c ? readMember(*c, memberNo_) : std::nullopt;
        if (again)
            showMember(*again);
        else
            forgetMember();
        search_->clear();
        search_->setFocus();
    } else {
        memberPanel_->hide();
        staffPanel_->setVisible(checkmode_ != 3);
    }
    if (checkmode_ == 3)
        staffPanel_->hide();
}

void Funmp::showMember(const MemberCard& m)
{
    // Padded to ten characters, the width that forgetMember's blanks also have. The number goes in
    // this form to readMember, buildHistory and the member forms.
    memberNo_ = m.ctmno.leftJustified(10, QLatin1Char(' '), true);
    memberNoBox_->setText(memberNo_);
    memberName_->setText(m.ctmname);
    // Sets every option, not just the matching one, so the previous member's mark goes away. A
    // value outside 1 to 3 leaves all of them unchecked.
    for (int i = 0; i < sex_.size(); ++i)
        sex_[i]->setChecked(m.sex == i + 1);
    const QChar dateType = core::markChar(marks::date_type);
    birthday_->setText(text::formatDate(m.birthdate, dateType));
    mobile_->setText(m.mobtel);
    phone_->setText(m.tel1);
    address_->setText(m.addressc);
    const QString photo = workFile(m.photo01);
    showPhoto(memberPhoto_, !photo.isEmpty() && QFile::exists(photo)
                                ? photo
                                : input::pictureFile(QStringLiteral("nophoto.png")));
    // With no side panel in this layout, tile 12 shows number, name, phone and birth date, in the
    // four lines that setLines holds.
    if (checkmode_ == 3) {
        memberPanel_->hide();
        mainTile(12)->setLines({m.ctmno.trimmed(), m.ctmname.trimmed(), m.tel1.trimmed(),
                                text::formatDate(m.birthdate, dateType)});
    } else {
        memberPanel_->show();
        staffPanel_->hide();
    }
}

// No member is ten blanks, not an empty string, so tests on memberNo_ have to trim it. The other
// fields keep their old text in the hidden panel, and showMember overwrites them all before it is
// shown again.
void Funmp::forgetMember()
{
    memberNo_ = QString(10, QLatin1Char(' '));
    memberNoBox_->clear();
    memberPanel_->hide();
    if (checkmode_ == 3) {
        mainTile(12)->setLines({});
        staffPanel_->hide();
    } else {
        staffPanel_->show();
    }
}

// Emptying the box alone would not be enough: runSearch with an empty box reads the member still
// held in memberNo_ and shows it again.
void Funmp::clearMember()
{
    forgetMember();
    search_->clear();
    search_->setFocus();
}

// Builds a table for the current member in a session of its own and passes the table's name to the
// window. The table is closed once openTarget returns, so the window must be done with it by then.
void Funmp::openHistory()
{
    if (memberNo_.trimmed().isEmpty() || !db::hasDefaultConnection())
        return;
    db::Session scratch;
    const std::string table = buildHistory(scratch, memberNo_);
    // The history window shows the table named by its argument (the caller's alias).
    openTarget(QStringLiteral("ctmhis"), {QString::fromStdString(table)}, core::text(msg::history));
    scratch.close(table);
}

void Funmp::typeOnKeyboard()
{
    if (pobjname.isEmpty())
        return;
    QString lcRetvalue;
    const auto typed =
        framework::formExists(QStringLiteral("kvkeyboard"))
            ? framework::openForm(QStringLiteral("kvkeyboard"), {search_->text()}, this)
            : std::optional<QString>();
    // No result counts as empty text, whether the keyboard was cancelled or does not exist. The
    // box is then emptied and runSearch takes its empty-box path, showing the current member again
    // if there is one.
    lcRetvalue = typed.value_or(QString());
    search_->setText(lcRetvalue);
    runSearch();
}

// Opens the menu's adjust program in the editor and compiles it after openTarget returns, so that
// edits made there are included. The path relative to the work directory is for display; the
// editor and compiler get the full path. A missing file ends in a message with nothing opened or
// compiled.
void Funmp::adjustProgram()
{
    const QString path = adjustProgramPath();
    const QString shown = QDir::toNativeSeparators(QDir(core::workDir()).relativeFilePath(path));
    if (!QFile::exists(path)) {
        core::msgbox(core::text(msg::programMissing).arg(shown));
        return;
    }
    openTarget(QStringLiteral("editfile"), {path}, shown);
    core::msgbox(core::text(msg::compileNow));
    input::compileProgram(path);
}

} // namespace memberpos::menu
