#include "framework/stextbox.h"

#include "core/messages.h"
#include "core/settings_catalogue.h"
#include "framework/formregistry.h"
#include "framework/settings_positions.h"
#include "framework/stdforms.h"

#include <QFocusEvent>
#include <QPointer>

namespace memberpos::framework {

namespace marks = core::marks;

namespace {
KeyboardLayoutSwitch& layoutSwitch()
{
    static KeyboardLayoutSwitch s;
    return s;
}
} // namespace

void setKeyboardLayoutSwitch(KeyboardLayoutSwitch switcher)
{
    layoutSwitch() = std::move(switcher);
}

Stextbox::Stextbox(QWidget* parent) : InputBox(parent) {}

std::optional<PhraseRequest> Stextbox::phraseRequest() const
{
    // A number or a date cannot take a phrase behind it.
    if (valueKind() != ValueKind::Text)
        return std::nullopt;
    PhraseRequest r;
    r.current = trimBlanks(text());
    r.ownGroup = pselectcap;
    r.commonGroup = core::englishUi() ? kCommonPhraseGroupEnglish : kCommonPhraseGroup;
    // Titles compared over the length of the box's own: an empty one offers every list.
    r.prefixGroups = true;
    r.englishFailure = true;
    r.props = phraseProps();
    return r;
}

QString Stextbox::appended(const QString& answer) const
{
    return trimBlanks(text()) + trimBlanks(answer);
}

bool Stextbox::pickEnabled() const
{
    return penablephrase() || penablecalendar;
}

void Stextbox::otherPick()
{
    if (!penablecalendar)
        return;
    QPointer<Stextbox> self(this);
    const std::optional<QString> answer = openForm(pcalenform.trimmed(), {text()}, window());
    // The box can be destroyed while the calendar form is open, so no member may be touched before
    // this test.
    if (!self)
        return;
    // An empty answer or the blank date leaves the value.
    if (answer && !isEmptyValue(*answer, ValueKind::Date))
        setText(*answer);
    returnToField(this);
    // Sent after a pick without an answer too, then with an empty string.
    emit picked(answer.value_or(QString()));
}

bool Stextbox::switchesLayout() const
{
    // An uninstalled switcher tests false here; calling an empty std::function would throw.
    return pimemode7 && core::markChar(marks::ime_switch) == QLatin1Char('!') && layoutSwitch();
}

void Stextbox::focusInEvent(QFocusEvent* e)
{
    InputBox::focusInEvent(e);
    if (switchesLayout())
        layoutSwitch()(kLayoutChinesePhonetic);
}

void Stextbox::focusOutEvent(QFocusEvent* e)
{
    InputBox::focusOutEvent(e);
    if (switchesLayout())
        layoutSwitch()(kLayoutUsEnglish);
}

} // namespace memberpos::framework
