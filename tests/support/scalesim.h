#pragma once
// A weighing scale at the far end of a pty pair (support/ptypair.h): every ENQ it receives
// is counted and answered with the next of the frames it was given (the last one again
// once they run out). An empty frame is silence: that request gets no answer.
#include <QByteArray>
#include <QFile>
#include <QList>

#include <atomic>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace memberpos::test {

class ScaleSim {
public:
    explicit ScaleSim(const QString& device, QList<QByteArray> frames = {})
        : frames_(std::move(frames))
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
    ~ScaleSim()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (fd_ >= 0)
            ::close(fd_);
    }
    ScaleSim(const ScaleSim&) = delete;
    ScaleSim& operator=(const ScaleSim&) = delete;

    bool open() const { return fd_ >= 0; }
    // The frames of the next requests, from the first again.
    void setFrames(QList<QByteArray> frames)
    {
        std::lock_guard lock(mutex_);
        frames_ = std::move(frames);
        next_ = 0;
    }
    // Requests (ENQ bytes) received so far, and every byte received.
    int enqCount() const { return enqs_; }
    QByteArray received() const
    {
        std::lock_guard lock(mutex_);
        return received_;
    }
    // Bytes sent now, unasked (a scale that talks on its own).
    void sendUnasked(const QByteArray& bytes)
    {
        [[maybe_unused]] const auto written = ::write(fd_, bytes.constData(), bytes.size());
    }

    // The frame a scale sends: state "ST" or "US", the weight text and its unit.
    static QByteArray frame(const char* state, const char* weight, const char* unit = "kg")
    {
        return QByteArray(state) + ",GS," + weight + unit + "\r\n";
    }

private:
    void run()
    {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0 || !(p.revents & POLLIN))
                continue;
            char buffer[64];
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            for (ssize_t i = 0; i < n; ++i) {
                QByteArray answer;
                {
                    std::lock_guard lock(mutex_);
                    received_.append(buffer[i]);
                    if (buffer[i] != '\x05')
                        continue;
                    ++enqs_;
                    if (!frames_.isEmpty()) {
                        answer = frames_.at(next_);
                        if (next_ + 1 < frames_.size())
                            ++next_;
                    }
                }
                if (!answer.isEmpty())
                    sendUnasked(answer);
            }
        }
    }

    QList<QByteArray> frames_;
    qsizetype next_ = 0;
    int fd_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<int> enqs_{0};
    mutable std::mutex mutex_;
    QByteArray received_;
    std::thread thread_;
};

} // namespace memberpos::test
