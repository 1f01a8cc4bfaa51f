/*
 * Starts from default link parameters and fills them from the parsed attributes; a missing string
 * and one that does not parse both give the defaults back, so the result does not tell them apart.
 */
#pragma once
// The test server's ODBC connection string turned into link parameters.
#include "platform/odbc/link.h"
#include "support/testsupport.h"

#include <QString>

namespace memberpos::test {

inline odbc::LinkParams testLinkParams()
{
    odbc::LinkParams p;
    const auto text = testOdbcConnectionString();
    if (!text)
        return p;
    const auto attrs = odbc::parseConnectionString(QString::fromStdString(*text));
    if (!attrs)
        return p;
    for (const auto& a : *attrs) {
        // Only the comparison uses upper case: "Uid" fills login, while an unmatched key goes to
        // extra with its own spelling.
        const QString k = a.key.toUpper();
        if (k == u"DRIVER")
            p.driver = a.value;
        else if (k == u"SERVER")
            p.server = a.value;
        else if (k == u"UID")
            p.login = a.value;
        else if (k == u"PWD")
            p.password = a.value;
        else if (k == u"DATABASE")
            p.database = a.value;
        else
            p.extra.push_back(a);
    }
    // Set only after a successful parse; the early returns keep the default timeout.
    p.loginTimeoutSecs = 10;
    return p;
}

} // namespace memberpos::test
