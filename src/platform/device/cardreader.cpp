#include "platform/device/cardreader.h"

#include "platform/device/pcsc_reader.h"

#include <QDir>
#include <QSettings>

namespace memberpos::device {

namespace {
CardReaderFactory& factory()
{
    static CardReaderFactory f;
    return f;
}
} // namespace

QString configuredCardReader(const QString& workDir)
{
    QSettings ini(QDir(workDir).filePath(QStringLiteral("install.ini")), QSettings::IniFormat);
    return ini.value(QStringLiteral("cardreader/reader")).toString().trimmed();
}

void setCardReaderFactory(CardReaderFactory f)
{
    factory() = std::move(f);
}

std::unique_ptr<CardReader> makeCardReader(const QString& workDir)
{
    if (factory())
        return factory()();
    const QString name = configuredCardReader(workDir);
    if (name.compare(kStandInReader, Qt::CaseInsensitive) == 0)
        return std::make_unique<StandInCardReader>();
    return std::make_unique<StorageCardReader>(makePcscLink(name));
}

} // namespace memberpos::device
