#pragma once
// A PostgreSQL server of a test's own in a temporary folder on a free loopback port, for
// tests that stop, start or crash it (the suite's shared server is never disturbed).
#include "platform/db/connection.h"
#include "support/testsupport.h"

#include <QFile>
#include <QProcess>

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace memberpos::test {

// The newest installed server's programs, or empty.
inline std::string serverBinaries()
{
    std::string best;
    int newest = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
        const int version = std::atoi(e.path().filename().c_str());
        if (version > newest && std::filesystem::exists(e.path() / "bin" / "pg_ctl")) {
            newest = version;
            best = (e.path() / "bin").string();
        }
    }
    return best;
}

// A throw-away server in a temporary folder on a free loopback port; the server programs
// refuse to run as root, so under root they run as the postgres user.
class PrivateServer {
public:
    explicit PrivateServer(std::string bin) : bin_(std::move(bin)), port_(freeLoopbackPort())
    {
        if (::getuid() == 0) {
            if (const passwd* pw = ::getpwnam("postgres"))
                owner_ = pw;
            if (owner_ && ::chown(work_.stdPath().c_str(), owner_->pw_uid, owner_->pw_gid) != 0)
                owner_ = nullptr;
        }
        QFile pw(work_.file("pw"));
        if (pw.open(QIODevice::WriteOnly)) {
            pw.write(password_.c_str());
            pw.close();
        }
        if (owner_ && ::chown(work_.file("pw").toLocal8Bit().constData(), owner_->pw_uid,
                              owner_->pw_gid) != 0)
            return;
        ready_ = run("initdb",
                     {"-D", data(), "-U", "postgres", "-A", "scram-sha-256",
                      "--pwfile=" + work_.stdPath() + "/pw", "-E", "UTF8", "--locale=C.UTF-8"}) &&
                 start();
    }

    ~PrivateServer()
    {
        if (running_)
            run("pg_ctl", {"-D", data(), "-m", "immediate", "-w", "stop"});
    }

    bool ready() const { return ready_; }
    std::string log() const { return log_; }

    bool start()
    {
        running_ = run("pg_ctl",
                       {"-D", data(), "-l", work_.stdPath() + "/server.log", "-w", "-t", "60", "-o",
                        "-c listen_addresses=127.0.0.1 -p " + std::to_string(port_) + " -k " +
                            work_.stdPath() + " -c fsync=off -c synchronous_commit=on",
                        "start"});
        return running_;
    }

    // A crash and start of the server, as a power cut of the server alone would be.
    bool restartImmediately()
    {
        return run("pg_ctl", {"-D", data(), "-m", "immediate", "-w", "-t", "60", "-o",
                              "-c listen_addresses=127.0.0.1 -p " + std::to_string(port_) + " -k " +
                                  work_.stdPath() + " -c fsync=off -c synchronous_commit=on",
                              "restart"});
    }

    bool stop()
    {
        const bool ok = run("pg_ctl", {"-D", data(), "-m", "fast", "-w", "-t", "60", "stop"});
        running_ = running_ && !ok;
        return ok;
    }

    db::StoreConfig config() const
    {
        db::StoreConfig c;
        c.engine = db::Engine::Postgres;
        c.workDir = work_.stdPath();
        c.pgConninfo =
            "host=127.0.0.1 port=" + std::to_string(port_) + " dbname=postgres user=postgres";
        c.pgPassword = password_;
        c.schemaPrefix = "rc_";
        return c;
    }

private:
    std::string data() const { return work_.stdPath() + "/data"; }

    bool run(const std::string& program, const std::vector<std::string>& args)
    {
        QStringList list;
        QString exe = QString::fromStdString(bin_ + "/" + program);
        if (owner_) {
            list << "-u"
                 << "postgres"
                 << "--" << exe;
            exe = "runuser";
        }
        for (const std::string& a : args)
            list << QString::fromStdString(a);
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(exe, list);
        const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit &&
                        p.exitCode() == 0;
        log_ += program + ": " + p.readAll().toStdString() + "\n";
        return ok;
    }

    TempWorkdir work_;
    std::string bin_;
    int port_;
    std::string password_ = "pw-" + uniqueName("r");
    const passwd* owner_ = nullptr;
    bool ready_ = false;
    bool running_ = false;
    std::string log_;
};

} // namespace memberpos::test
