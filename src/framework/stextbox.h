#pragma once
// The plain one-line input box of the library: codes, names, amounts, dates and
// passwords on forms of every subsystem, and the two boxes of the report range fields.
// It follows the conventions of the labelled input field (entry in states 1 and 3 only,
// select-all of an empty value on entry, function keys, edit menu, phrase pick), with
// its phrase group as a property of its own (`pselectcap`). With the phrase pick off, a
// double click may open the calendar form instead (`penablecalendar`).
//
// The three range properties are read by the range fields that hold the box, never by
// the box itself.
#include "framework/inputfields.h"

#include <functional>

namespace memberpos::framework {

// The keyboard layouts a box may switch to on entry and exit.
inline constexpr unsigned kLayoutChinesePhonetic = 0x04040404;
inline constexpr unsigned kLayoutUsEnglish = 0x04090409;

// Switches the keyboard layout of the running input (the on-screen keyboard and the
// phonetic input install theirs). Without one nothing happens.
using KeyboardLayoutSwitch = std::function<void(unsigned layout)>;
void setKeyboardLayoutSwitch(KeyboardLayoutSwitch switcher);

class Stextbox : public InputBox {
    Q_OBJECT
    MEMBERPOS_PHRASE_PROPERTIES
    Q_PROPERTY(QString pselectcap MEMBER pselectcap)
    Q_PROPERTY(bool penablecalendar MEMBER penablecalendar)
    Q_PROPERTY(QString pcalenform MEMBER pcalenform)
    Q_PROPERTY(bool pimemode7 MEMBER pimemode7)
    Q_PROPERTY(int pdispvalue MEMBER pdispvalue)
    Q_PROPERTY(QString pdispkey MEMBER pdispkey)
    Q_PROPERTY(QString pdispselect MEMBER pdispselect)

public:
    explicit Stextbox(QWidget* parent = nullptr);
    MEMBERPOS_PHRASE_ACCESSORS(phraseProps())

    QString pselectcap = QStringLiteral("共用片語");
    bool penablecalendar = false;
    QString pcalenform = QStringLiteral("calendar");
    bool pimemode7 = false;
    int pdispvalue = 0; // range preset: 0 none, 1 the smallest value, 2 the largest
    QString pdispkey = QStringLiteral("datadate");
    QString pdispselect = QStringLiteral("outp");

protected:
    std::optional<PhraseRequest> phraseRequest() const override;
    // The phrase follows the value without its surrounding blanks, as in the labelled
    // field (only a memo box takes a phrase with the blanks that fill it).
    QString appended(const QString& answer) const override;
    bool pickEnabled() const override;
    void otherPick() override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    bool switchesLayout() const;
};

} // namespace memberpos::framework
