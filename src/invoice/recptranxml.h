#pragma once
// The e-invoice message files of one stored sale: the issue message of an invoice that was
// given out and the cancel message of a voided one, one UTF-8 XML file (with byte order
// mark) per invoice in the folder the settings name for its kind, for the upload to the
// e-invoice platform (which the system leaves to the platform's own tools).
//
// The messages follow the platform's current message guideline; each kind is one row of
// einvoiceMessages() (code, root, namespace, schema, file name, folder, line numbering), so
// a later guideline is one more row.
#include "core/settings_catalogue.h"
#include "platform/db/connection.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <span>

namespace memberpos::invoice {

struct EinvoiceMessage {
    const char* code;       // "F0401"
    bool cancel;            // the cancel message of a voided invoice
    const char* root;       // "Invoice"
    const char* ns;         // the default namespace
    const char* schema;     // named in xsi:schemaLocation
    const char* filePrefix; // the file is <prefix><invoice number>.xml
    core::MarkPos folder;   // the settings' folder of the kind
    int sequenceWidth;      // digits of a line's sequence number (issue messages)
};

// Every kind the writer knows, the current issue and cancel messages first.
std::span<const EinvoiceMessage> einvoiceMessages();
// The row of a code, nullptr when there is none.
const EinvoiceMessage* einvoiceMessage(const QString& code);
// The codes the export uses.
QString issueMessageCode();
QString cancelMessageCode();

// A business registration number as the tax authority checks it on that date: the digit
// sum divisible by 10 before 2023-04-01, by 5 from then on (an invalid date: today's rule);
// "00000000", the consumer, is none.
bool validBusinessNo(const QString& number, const QDate& onDate);

// One message built for a sale: its file's bytes and name, or why none can be written.
struct EinvoiceDocument {
    QByteArray bytes;
    QString fileName;
    QString reason; // empty when the document was built
};
EinvoiceDocument buildEinvoice(db::Connection& connection, const QString& tradeno,
                               const QString& kind);

// recptranxml: builds the message of the sale (`lcoutno`, its `tradeno`) of the kind
// (`lctranstype`, a code of einvoiceMessages()) and writes it, a file of that name being
// replaced at once (never half written). answer '1' when written, '0' with the reason.
struct RecptranxmlAnswer {
    QChar answer = QLatin1Char('0');
    QString reason;
    QString path;
    bool written() const { return answer == u'1'; }
};
RecptranxmlAnswer recptranxml(db::Connection& connection, const QString& lcoutno,
                              const QString& lctranstype);

} // namespace memberpos::invoice
