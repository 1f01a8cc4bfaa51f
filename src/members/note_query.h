#pragma once
// The query dialog of the member-card notes that carry a number, a card and a record date.
#include "core/messages.h"
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace memberpos::input {
class PictureButton;
}

namespace memberpos::members::parts {

// The query dialog of the notes that carry a number, a card and a record date (the
// temporary cards, the point changes): a typed note number wins unsearched and shuts the
// other criteria; a note picked or checked fills its card and date into them; otherwise
// the notes the criteria find: one is answered at once, several go through a picker,
// none says so.
class NoteQueryForm : public framework::Stdforms {
    Q_OBJECT

public:
    struct Layout {
        const char* formName;
        core::Message title;
        int width;
        // The note number's field: its caption, table, tag and picker, its width in
        // characters, the width of its box and the blank start its picker is opened with.
        QString numberCaption;
        const char* table;
        const char* tag;
        const char* seekForm;
        int numberWidth;
        int numberBoxWidth;
        int seekWidth;
        // The card's row above the note number's.
        bool cardFirst;
        // A note number the store does not know empties the card and the dates.
        bool unknownClears;
        // A typed note number is answered padded to its width (else as typed).
        bool padTyped;
        // A search that finds nothing answers the empty text (else the caller's number).
        bool noneClears;
    };

    // args: the caller's note number.
    NoteQueryForm(QWidget* parent, const QVariantList& args, const Layout& layout);

    framework::Fgetkey* vipno;
    framework::Fgetkey* tradeno;
    framework::Getkey* fromDate;
    framework::Getkey* toDate;
    input::PictureButton* vipnoSearch;
    input::PictureButton* tradenoSearch;
    input::PictureButton* fromCalendar;
    input::PictureButton* toCalendar;
    input::PictureButton* okImage;
    input::PictureButton* cancelImage;

    // The OK picture: the search, then the window closes.
    void search();

protected:
    // The numbers of the notes the criteria find, in number order.
    virtual QStringList found() = 0;
    // The choice among several notes found.
    virtual std::optional<QString> chooseAmong() = 0;

private:
    void followNumber();
    void fillFromNote();

    Layout layout_;
};

} // namespace memberpos::members::parts
