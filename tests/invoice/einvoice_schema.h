/*
 * Compiles the named schema on first use, parses the message in memory, and has libxml2 report
 * each violation through a callback that appends to one string, which becomes the result.
 */
#pragma once
// Validation of a written e-invoice message against the schemas of tests/fixtures/einvoice
// (libxml2): an empty text when the bytes are well-formed XML that the schema accepts,
// else libxml2's complaints.
#include <QByteArray>
#include <QDir>
#include <QString>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <map>
#include <memory>
#include <string>

namespace memberpos::test {

// `out` is the context pointer registered with the handler and must point to a live std::string;
// messages are appended, so several violations all survive.
inline void collectXmlError(void* out, const xmlError* error)
{
    if (error && error->message)
        *static_cast<std::string*>(out) += error->message;
}

inline std::string schemaErrors(const QByteArray& bytes, const QString& schemaFile)
{
    static std::map<QString, xmlSchemaPtr> schemas;
    // A reference into the map, so the parse below fills the cache; a failed parse leaves null
    // there and the next call tries again.
    xmlSchemaPtr& schema = schemas[schemaFile];
    std::string errors;
    if (!schema) {
        const QByteArray path =
            QDir(qEnvironmentVariable("MEMBERPOS_SOURCE_DIR"))
                .filePath(QStringLiteral("tests/fixtures/einvoice/") + schemaFile)
                .toLocal8Bit();
        xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(path.constData());
        schema = xmlSchemaParse(parser);
        xmlSchemaFreeParserCtxt(parser);
        if (!schema)
            return "the schema " + path.toStdString() + " cannot be read";
    }
    // NONET bars network fetches; the other two flags stop libxml2 printing parse errors itself.
    xmlDocPtr doc = xmlReadMemory(bytes.constData(), int(bytes.size()), "message.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc)
        return "not well-formed XML";
    xmlSchemaValidCtxtPtr valid = xmlSchemaNewValidCtxt(schema);
    xmlSchemaSetValidStructuredErrors(
        valid, [](void* out, xmlErrorPtr e) { collectXmlError(out, e); }, &errors);
    const int rc = xmlSchemaValidateDoc(valid, doc);
    xmlSchemaFreeValidCtxt(valid);
    xmlFreeDoc(doc);
    // A nonzero code can come without a message, and an empty result would read as accepted.
    if (rc != 0 && errors.empty())
        errors = "refused by the schema";
    return errors;
}

} // namespace memberpos::test
