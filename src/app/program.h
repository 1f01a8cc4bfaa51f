#pragma once
// The start-up program: prepares the working folder and the run-time, passes the gates,
// dresses the main window, archives a long operation log, opens the login form and runs
// the event loop until the login form ends it; then shuts down.
#include <QObject>
#include <memory>

namespace memberpos::device {
class CallerIdBox;
class VideoCapture;
} // namespace memberpos::device

namespace memberpos::app {

class MainWindow;
class Getpass;

class Program : public QObject {
    Q_OBJECT

public:
    Program();
    ~Program() override;

    // Every step up to the login form on screen. False when the program ends before its
    // event loop (console marker, a refused system, a refused rebuild, no store); the
    // process's exit code is then exitCode().
    bool start();
    // The event loop, until the login form ends it.
    void run();
    // Releases the devices and the run-time, closes the store, plain look for the window.
    void shutdown();

    int exitCode() const { return exitCode_; }
    bool ended() const { return ended_; }
    MainWindow* mainWindow() const { return main_.get(); }
    Getpass* login() const { return login_.get(); }
    device::CallerIdBox* callerId() const { return callerId_.get(); }
    device::VideoCapture* camera() const { return camera_.get(); }

signals:
    void finished();

private:
    std::unique_ptr<MainWindow> main_;
    std::unique_ptr<Getpass> login_;
    std::unique_ptr<device::CallerIdBox> callerId_;
    std::unique_ptr<device::VideoCapture> camera_;
    int exitCode_ = 0;
    bool ended_ = false;
    bool storeOpen_ = false;
    bool runtimeUp_ = false;
};

// The whole program: start, event loop, shutdown. Returns the process's exit code.
int runProgram();

} // namespace memberpos::app
