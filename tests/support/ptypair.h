#pragma once
// A pair of connected pseudo-terminals made by socat, standing in for a serial cable:
// the program under test opens end `a` as its port, and a Peer on end `b` plays the
// device. The pair lives as long as the object (socat is stopped at its end).
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace memberpos::test {

class PtyPair {
public:
    PtyPair()
    {
        socat_.setProcessChannelMode(QProcess::SeparateChannels);
        socat_.setReadChannel(QProcess::StandardError); // where socat reports
        socat_.start(QStringLiteral("socat"), {QStringLiteral("-d"), QStringLiteral("-d"),
                                               QStringLiteral("pty,raw,echo=0,link=%1").arg(a()),
                                               QStringLiteral("pty,raw,echo=0,link=%1").arg(b())});
        if (!socat_.waitForStarted(10000))
            return;
        // socat reports this line once both ends exist and it carries bytes.
        QByteArray told;
        while (!told.contains("starting data transfer loop") &&
               socat_.state() == QProcess::Running && socat_.waitForReadyRead(10000))
            told += socat_.readAllStandardError();
        ready_ = told.contains("starting data transfer loop") && QFile::exists(a()) &&
                 QFile::exists(b());
    }
    ~PtyPair()
    {
        socat_.terminate();
        if (!socat_.waitForFinished(5000)) {
            socat_.kill();
            socat_.waitForFinished(5000);
        }
    }
    bool ready() const { return ready_; }
    // The serial library locks a port by the file name of its device (LCK..<name> in the
    // system's lock folder), so each pair's names are its own, or two test programs that
    // run at once would find each other's port busy.
    QString a() const { return end(QStringLiteral("a")); }
    QString b() const { return end(QStringLiteral("b")); }

private:
    QString end(const QString& side) const
    {
        return dir_.filePath(QStringLiteral("tty-%1-%2").arg(QDir(dir_.path()).dirName(), side));
    }

    QTemporaryDir dir_;
    QProcess socat_;
    bool ready_ = false;
};

// The device on the far end: collects every byte it receives and, each time the bytes
// received end with `request`, sends `reply`. An empty reply keeps the device silent.
class Peer {
public:
    Peer(const QString& device, QByteArray request, QByteArray reply)
        : request_(std::move(request)), reply_(std::move(reply))
    {
        fd_ = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY);
        if (fd_ < 0)
            return;
        termios t{};
        if (::tcgetattr(fd_, &t) == 0) {
            ::cfmakeraw(&t);
            ::tcsetattr(fd_, TCSANOW, &t);
        }
        thread_ = std::thread([this] { run(); });
    }
    ~Peer()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool open() const { return fd_ >= 0; }
    QByteArray received() const
    {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    void run()
    {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN))
                continue;
            char buffer[256];
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0)
                continue;
            bool answer = false;
            {
                std::lock_guard lock(mutex_);
                received_.append(buffer, n);
                answer = !request_.isEmpty() && received_.endsWith(request_);
            }
            if (answer && !reply_.isEmpty()) {
                [[maybe_unused]] const auto written =
                    ::write(fd_, reply_.constData(), reply_.size());
            }
        }
    }

    QByteArray request_;
    QByteArray reply_;
    int fd_ = -1;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    QByteArray received_;
    std::thread thread_;
};

} // namespace memberpos::test
