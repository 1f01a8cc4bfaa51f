/*
 * Turns typed card values into encrypted stored ones and back, and builds their masks, trimming
 * surrounding blanks before each step.
 */
#include "instalments/card_data.h"

#include "platform/settings/secrets.h"

namespace memberpos::instalments {

QString protectCardData(const QString& plain)
{
    const QString t = plain.trimmed();
    return t.isEmpty() ? QString() : settings::Secrets::encrypt(t);
}

std::optional<QString> revealCardData(const QString& stored)
{
    const QString t = stored.trimmed();
    if (t.isEmpty())
        return QString();
    return settings::Secrets::decrypt(t);
}

QString clearCardData(const QString& stored)
{
    return revealCardData(stored).value_or(QString());
}

QString maskCardNumber(const QString& plain)
{
    QString t = plain.trimmed();
    if (t.size() <= 4)
        return t;
    // Ten characters "1234567890" give 10 - 4 = 6 stars and then "7890"; the return above keeps
    // the star count positive.
    return QString(t.size() - 4, QLatin1Char('*')) + t.right(4);
}

QString maskAll(const QString& plain)
{
    return QString(plain.trimmed().size(), QLatin1Char('*'));
}

} // namespace memberpos::instalments
