/*
 * Builds an address in a single text box from tree picks and pad keys and hands it back in
 * pkeyvalue. The picks form a chain: pickCounty sets the key that pickDistrict searches under, and
 * pickDistrict sets the one for pickRoad. Picks and pad keys rewrite the whole text, trimmed and
 * with the new piece added, then return the caret to the end. getaddrInto runs the form for a
 * caller and appends the answer to the caller's box.
 */
#include "masters/addrentry.h"

#include "core/msgbox.h"
#include "framework/formregistry.h"
#include "input/keyboard.h"
#include "masters/addr.h"
#include "masters/messages.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace memberpos::masters {

namespace {

// A key of the pad, drawn by the program; it never takes the focus, so the text box keeps
// its caret while keys are pressed.
class PadKey : public QAbstractButton {
public:
    PadKey(const QString& name, const QString& caption, QColor face, QWidget* parent)
        : QAbstractButton(parent), face_(face)
    {
        setObjectName(name);
        setText(caption);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_AcceptTouchEvents);
        setMinimumSize(Getaddr::kKeyWidth, Getaddr::kKeyHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    // QAbstractButton leaves painting to its subclasses, so face and caption are both drawn here.
    // A held key is darkened by a factor of 1.3, which takes the 250 of a character key to about
    // 192. Captions of a single character get the larger font.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor face = isDown() ? face_.darker(130) : face_;
        input::paintKeyFace(p, rect(), face);
        QFont f = font();
        f.setPixelSize(text().size() <= 1 ? 26 : 20);
        p.setFont(f);
        p.setPen(QColor(20, 24, 28));
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QColor face_;
};

const QColor kCharacterFace(250, 250, 250);
const QColor kLevelFace(190, 214, 240);
const QColor kOkFace(150, 214, 150);
const QColor kCancelFace(240, 180, 170);

} // namespace

// The position decides both name and place: entry i becomes "key" plus i + 1, in row i / 10 and
// column i % 10. "0" is entry 30, so it is key31 at the start of the fourth row, and the digits
// fill that row. kCharacterKeys must match the list, since missing entries would be null pointers.
const std::array<const char*, Getaddr::kCharacterKeys>& Getaddr::padCharacters()
{
    static const std::array<const char*, kCharacterKeys> keys = {
        "縣", "市", "鄉", "鎮", "一", "二", "三", "四", "區", "村", "里", "街", "五", "六",
        "七", "八", "路", "段", "巷", "弄", "九", "十", "拾", "零", "號", "樓", "室", "之",
        "佰", "仟", "0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9"};
    return keys;
}

Getaddr::Getaddr(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("getaddr"), parent)
{
    setWindowTitle(core::text(msg::getaddrCaption));
    resize(820, 520);
    auto* top = new QVBoxLayout(this);
    auto* heading = new QLabel(core::text(msg::getaddrCaption), this);
    heading->setObjectName(QStringLiteral("Label1"));
    heading->setAlignment(Qt::AlignCenter);
    heading->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold;"));
    top->addWidget(heading);
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("text1"));
    text_->setMinimumHeight(44);
    text_->setStyleSheet(QStringLiteral("font-size: 20px;"));
    top->addWidget(text_);

    auto* levels = new QHBoxLayout;
    auto levelKey = [this, levels](const char* name, const core::Message& caption, QColor face,
                                   auto action) {
        auto* k = new PadKey(QLatin1String(name), core::text(caption), face, this);
        connect(k, &QAbstractButton::clicked, this, action);
        levels->addWidget(k);
        return k;
    };
    levelKey("countykey", msg::getaddrCountyKey, kLevelFace, [this] { pickCounty(); });
    levelKey("districtkey", msg::getaddrDistrictKey, kLevelFace, [this] { pickDistrict(); });
    levelKey("roadkey", msg::getaddrRoadKey, kLevelFace, [this] { pickRoad(); });
    // The answer has to be in pkeyvalue before accept() closes the form.
    levelKey("okkey", msg::getaddrOk, kOkFace, [this] {
        pkeyvalue = text_->text();
        accept();
    });
    levelKey("cancelkey", msg::getaddrCancel, kCancelFace, [this] {
        pkeyvalue.clear();
        reject();
    });
    top->addLayout(levels);

    auto* pad = new QGridLayout;
    pad->setSpacing(6);
    for (int i = 0; i < kCharacterKeys; ++i) {
        const QString ch = QString::fromUtf8(padCharacters()[std::size_t(i)]);
        auto* k = new PadKey(QStringLiteral("key%1").arg(i + 1), ch, kCharacterFace, this);
        connect(k, &QAbstractButton::clicked, this, [this, ch] { type(ch); });
        pad->addWidget(k, i / 10, i % 10);
    }
    top->addLayout(pad, 1);
    // Starts with an empty answer, so only the OK key can produce a text.
    pkeyvalue.clear();
    // Focus given to the form itself goes to the text box.
    setFocusProxy(text_);
    start(args);
}

// Object names match for all keys, captions only for pad keys, whose names begin with "key". The
// "0" key is found by "0" or "key31", but the county key only by "countykey". Null when nothing
// matches.
QAbstractButton* Getaddr::key(const QString& captionOrName) const
{
    for (QAbstractButton* b : findChildren<QAbstractButton*>()) {
        if (b->objectName() == captionOrName)
            return b;
        if (b->objectName().startsWith(QLatin1String("key")) && b->text() == captionOrName)
            return b;
    }
    return nullptr;
}

void Getaddr::focusTextAtEnd()
{
    text_->setFocus();
    text_->deselect();
    text_->setCursorPosition(int(text_->text().size()));
}

// The name is added behind the text already there, while the key replaces the earlier one. A
// cancelled pick changes neither.
void Getaddr::pickCounty()
{
    if (const auto c = pickAddrLevel(session(), QString(), this)) {
        text_->setText(text_->text().trimmed() + c->name);
        countyKey_ = c->serno;
    }
    focusTextAtEnd();
}

// Without a county key there is no level to list, so the user is told to pick one first. The key
// stays empty until a county pick succeeds.
void Getaddr::pickDistrict()
{
    if (countyKey_.trimmed().isEmpty()) {
        core::msgbox(core::text(msg::chooseCountyFirst));
        focusTextAtEnd();
        return;
    }
    if (const auto c = pickAddrLevel(session(), countyKey_, this)) {
        text_->setText(text_->text().trimmed() + c->name);
        districtKey_ = c->serno;
    }
    focusTextAtEnd();
}

// Needs the district key in the same way. For a road R with code A and the text T, the box becomes
// A, T, R.
void Getaddr::pickRoad()
{
    if (districtKey_.trimmed().isEmpty()) {
        core::msgbox(core::text(msg::chooseDistrictFirst));
        focusTextAtEnd();
        return;
    }
    // The road's postal code goes in front; the district stays chosen for another road.
    if (const auto c = pickAddrLevel(session(), districtKey_, this))
        text_->setText(c->paddedAreano() + text_->text().trimmed() + c->name);
    focusTextAtEnd();
}

// Blanks at the ends are dropped before the character is added: "12 " and then "3" gives "123".
void Getaddr::type(const QString& character)
{
    text_->setText(text_->text().trimmed() + character);
    focusTextAtEnd();
}

void getaddrInto(QLineEdit* box)
{
    const std::optional<QString> answer =
        framework::openForm(QStringLiteral("getaddr"), {}, box->window());
    if (answer && !answer->isEmpty())
        box->setText(box->text().trimmed() + *answer);
    // The caller's box gets the focus back after a cancel too.
    box->setFocus();
    box->setCursorPosition(int(box->text().size()));
}

} // namespace memberpos::masters
