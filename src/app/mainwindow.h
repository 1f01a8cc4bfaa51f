#pragma once
// The main window: the frame every screen of the program opens in. It carries the
// program's caption (program name, company, version), its icon and wallpaper, has no
// close box (a user leaves the program through the login form only) and takes its size
// from the screen mode.
#include <QPixmap>
#include <QString>
#include <QWidget>

class QLabel;
class QScreen;
class QStatusBar;

namespace memberpos::app {

inline constexpr char kProgramName[] = "岱禾會員點數儲值";

class MainWindow : public QWidget {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);

    // The caption of the running program, from the company header and the version.
    static QString caption();

    // The running look: caption, icon, wallpaper, title bar by `windowed`, maximised,
    // then the size of `screen_mode` ('1' 1366x768, '2' 1280x800, '3' 1024x768).
    void dress();
    // Icon and wallpaper only (after the carry-forward tile the login puts them back).
    void dressPictures();
    // The plain look of the shutdown: no caption, icon or wallpaper; title bar; maximised.
    void undress();

    bool wallpaperShown() const { return wallpaper_; }

    // The status bar under the window: shown as the run-time options say (dress and
    // undress read them), with the business date and the clock in the options' format.
    QStatusBar* statusBar() const { return status_; }
    void applyRuntimeOptions();

    // The program icon: jpg/korvane.ico of the working folder when present, else drawn.
    static QIcon programIcon();

protected:
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void showStatus();

    bool wallpaper_ = false;
    QStatusBar* status_ = nullptr;
    QLabel* statusClock_ = nullptr;
    QPixmap picture_; // jpg/kvbk.jpg when the working folder has it
};

// The screen size of a screen_mode value; an empty size for any value but '1'..'3'.
QSize screenModeSize(QChar screenMode);

// The size the dressed window takes on `screen`: the size of `screen_mode`, or, when it
// is maximised, the screen's available geometry. Known before the window maps: right
// after showMaximized() a window manager may not have resized the window yet.
QSize dressedSize(QScreen* screen);

// The touch layout class of a window `windowWidth` wide on a screen `screenWidth` wide:
// the first rule that holds decides.
struct TouchClass {
    int checkmode;
    int helpwidth;
};
TouchClass touchLayoutClass(int windowWidth, int screenWidth);

} // namespace memberpos::app
