#include "platform/device/rawprinter.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <cups/cups.h>
#include <fcntl.h>
#include <unistd.h>

namespace memberpos::device {

namespace {

RawPrinter* installed = nullptr;

// Writes everything to the device file, after what it holds (a file standing for a
// device keeps each job in turn). The file is never created: a printer that is not
// there is an error, not a new file beside the devices.
bool writeDevice(const QString& path, const QByteArray& bytes, QString& error)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error =
                QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
            ::close(fd);
            return false;
        }
        done += n;
    }
    if (::close(fd) != 0) {
        error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

QString cupsError(const QString& printer)
{
    return QStringLiteral("%1: %2").arg(printer, QString::fromUtf8(cupsLastErrorString()));
}

} // namespace

bool isDevicePrinter(const QString& printer)
{
    return printer.startsWith(QLatin1Char('/'));
}

bool SystemRawPrinter::send(const QString& printer, const QByteArray& bytes, const QString& title)
{
    error_.clear();
    const QString name = printer.trimmed();
    if (name.isEmpty())
        return fail(QStringLiteral("no printer named"));
    if (isDevicePrinter(name)) {
        QString error;
        return writeDevice(name, bytes, error) || fail(error);
    }
    const QByteArray queue = name.toUtf8();
    const QByteArray job = (title.isEmpty() ? QStringLiteral("memberpos") : title).toUtf8();
    const int id = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), job.constData(), 0, nullptr);
    if (id <= 0)
        return fail(cupsError(name));
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), id, job.constData(),
                          CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
        const QString error = cupsError(name);
        cupsCancelJob(queue.constData(), id);
        return fail(error);
    }
    if (!bytes.isEmpty() && cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(),
                                                 size_t(bytes.size())) != HTTP_STATUS_CONTINUE) {
        const QString error = cupsError(name);
        cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData());
        cupsCancelJob(queue.constData(), id);
        return fail(error);
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        return fail(cupsError(name));
    return true;
}

RawPrinter& rawPrinter()
{
    static SystemRawPrinter system;
    return installed ? *installed : system;
}

void setRawPrinter(RawPrinter* printer)
{
    installed = printer;
}

} // namespace memberpos::device
