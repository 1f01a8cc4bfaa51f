#pragma once
// The point-change note query and pickers:
//   seekchgpoint  the notes from a start number on (chgpoint_sv) with the member name of
//                 each note; a tap on a row or OK answers its number, both cancels the
//                 empty text
//   lookchgpoint  the notes a query found (the caller's scratch list); a double tap or
//                 OK answers the number, cancel the empty text
//   chgpointsfmt  the query: a typed note number wins unsearched; otherwise the notes
//                 dated in a range, of one card when a card is given (the whole number: a
//                 card that begins another's finds only its own notes); one hit answers at
//                 once, several go through lookchgpoint, none says so.
#include "framework/showgrid.h"
#include "members/note_query.h"
#include "platform/db/connection.h"
#include "touchkit/form_parts.h"

#include <QStringList>

namespace memberpos::points {

framework::PickerSpec seekchgpointSpec();
framework::PickerSpec lookchgpointSpec();

// The notes dated from `from` to `to` (texts YYYY-MM-DD; the blank date sorts first, so a
// blank `from` sets no lower limit), of the card `vipno` when it is not blank.
struct NoteQuery {
    QString vipno;
    QString from;
    QString to;
};
QStringList notesMatching(db::Connection& connection, const NoteQuery& query);

class Chgpointsfmt : public members::parts::NoteQueryForm {
    Q_OBJECT

public:
    // args: the caller's cTradeno.
    Chgpointsfmt(QWidget* parent, const QVariantList& args);

protected:
    QStringList found() override;
    std::optional<QString> chooseAmong() override;

private:
    NoteQuery query() const;
};

void registerChgpointPickers();

} // namespace memberpos::points
