#pragma once
// What the member and card forms and dialogs share beyond the touch-form kit
// (touchkit): keys as the stores keep them, the working day, the settings marks,
// counts and first columns of queries, the scratch list of what a query found, and the
// member and card boxes of the card dialogs.
#include "core/blanks.h"
#include "core/messages.h"
#include "core/settings_catalogue.h"
#include "framework/control_fwd.h"
#include "framework/formregistry.h"
#include "framework/stdforms.h"
#include "members/lookups.h"
#include "platform/db/connection.h"
#include "touchkit/form_parts.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

class QLineEdit;

namespace memberpos::members::parts {

// The words every form file of the folder writes, in its `using namespace parts;`.
namespace marks = core::marks;
using enum framework::FormState;

// The text without its trailing blanks, as the stores keep keys.
std::string trimmed(const QString& s);
using core::blank;
using core::rightTrimmed;
// The working day: the day the system was told to work on, else the clock's.
QDate today();
// True when the setting's character at `pos` is `value`.
bool markIs(const core::MarkPos& pos, char value);
// The input picture of points and base points: 13 positions, the quantity decimals after
// a point.
void applyQuantityPicture(QLineEdit* box);
// Whether a saved member or card is copied to the central server at once.
bool cloudCopiesAfterSave();
// Whether the forms offer to send a member or card to the central server.
bool cloudUploadOffered();
// True when the count the query answers is above 0.
bool any(db::Connection& c, const std::string& sql, const std::vector<db::Value>& params);

// The member and card boxes of the card dialogs, with their search pictures, into the
// dialog's members of those names; the card's picker is `cardPicker`.
template <class Dialog> void takeMemberAndCard(Dialog* d, const char* cardPicker)
{
    d->ctmno = touchkit::keyField(d, "ctmno", QStringLiteral("會員代號"), "ctm", "ctmno", "ctmn",
                                  "seekctm", kCtmnoWidth);
    d->ctmname = touchkit::shownBox(d, "ctmname", QStringLiteral("會員名稱"));
    d->vipno = touchkit::keyField(d, "vipno", QStringLiteral("卡　　號"), "vipcnast", "vipno",
                                  "vipcnastn", cardPicker, kVipnoWidth);
    d->vipname = touchkit::shownBox(d, "vipname", QStringLiteral("卡號名稱"));
}
// A picker's answer: empty for none, a blank or "no show" answer; else trimmed.
using framework::answerOf;
// The text cut or padded with blanks to `width` Big5 positions, as the callers keep keys.
QString paddedTo(const QString& text, int width);

// The texts of the first column of what the query answers, in its order.
QStringList firstColumn(db::Connection& c, const std::string& sql,
                        const std::vector<db::Value>& params);

// A column a query's scratch list takes from a joined table: `field` of `table`, filled
// with `expression`.
struct JoinedColumn {
    const char* table;
    const char* field;
    const char* expression;
};

// Puts every field of `table` (aliased `alias` in `from`, which also gives the joins and
// the criteria with `params`) and the `joined` columns of the rows found, in number order,
// into a scratch list, lets the picker form `lookForm` choose among them and answers its
// choice. The list is closed again whatever the picker did. A `limit` above 0 keeps the
// list to the first `limit` rows in number order.
std::optional<QString> chooseFound(framework::Stdforms* form, const char* table, const char* alias,
                                   const std::vector<JoinedColumn>& joined, const std::string& from,
                                   const std::vector<db::Value>& params, const QString& lookForm,
                                   int limit = 0);

} // namespace memberpos::members::parts
