#pragma once
// The temporary-card query and pickers:
//   seektcard  the rows from a start note number on (tcard_sv) with the kind and member of
//              each row's card; a tap in the first four columns or OK answers the note
//              number; both cancels the empty text
//   looktcard  the rows a query found (the caller's scratch list); a double tap in the
//              first five columns, Enter on the number or OK answers the note number;
//              cancel the empty text
//   tcardsfmt  the query: a typed note number wins unsearched; otherwise the rows made in
//              a date range whose card begins with the typed card; one hit is answered at
//              once, several go through looktcard, none says so and answers the empty text.
#include "framework/showgrid.h"
#include "members/form_common.h"
#include "members/note_query.h"
#include "platform/db/connection.h"
#include "touchkit/form_parts.h"

#include <QDate>
#include <QStringList>

namespace memberpos::members {

framework::PickerSpec seektcardSpec();
framework::PickerSpec looktcardSpec();

// The note numbers of the rows made from `from` (no lower bound when invalid) up to `to`
// (invalid: only rows without a date), whose card begins with `vipno` when it is not
// blank, in note-number order. The list holds the first db::kSearchListLimit numbers;
// `cut` (when given) tells that more rows meet the criteria.
struct TcardQuery {
    QString vipno;
    QDate from;
    QDate to;
};
QStringList tcardsMatching(db::Connection& connection, const TcardQuery& query,
                           bool* cut = nullptr);

class Tcardsfmt : public parts::NoteQueryForm {
    Q_OBJECT

public:
    // args: the caller's cTradeno.
    Tcardsfmt(QWidget* parent, const QVariantList& args);

protected:
    QStringList found() override;
    std::optional<QString> chooseAmong() override;

private:
    TcardQuery query() const;
};

void registerTcardPickers();

} // namespace memberpos::members
