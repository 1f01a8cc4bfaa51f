#pragma once
// The login form `getpass` ("系統登入處理"), the home screen of the running program. A
// user types an account and a password on the form's keypad, the on-screen keyboard or a
// keyboard, may pick the working shift and (when the settings allow) the business date,
// and logs in: an administrator goes on to the back-office menu "funmp", every other
// account to the front counter "output4". When that screen closes the form is the home
// screen again. Its exit button ends the program (after the optional upload and backup).
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

#include <QDate>
#include <QRect>
#include <QSize>
#include <functional>

class QTimer;

namespace memberpos::app {

class Getpass : public framework::Stdforms {
    Q_OBJECT

public:
    static constexpr int kPanelWidth = 900;
    static constexpr int kNarrowPanelWidth = 690;
    static constexpr int kPanelHeight = 560;

    // `frame` is the main window: the screens the login opens get its size.
    Getpass(int width, int height, QWidget* frame = nullptr);

    // The opening steps (before the form is shown): panel width and place, header
    // picture, date and shift fields, focus on the account field, the form set's start.
    void open() override;

    // The input that last had the focus, "Form1.account" or "Form1.password".
    QString pobjname;

    // Set to '0' at every login; a screen opened from the menu or the counter sets it to
    // '1' to close its caller as well.
    static QString& lcquitmk();

    QDate dateValue() const { return date_; }
    framework::Stextbox* accountBox() const { return account_; }
    framework::Stextbox* passwordBox() const { return password_; }
    framework::Getkey* shiftField() const { return shift_; }
    framework::Getkey* dateField() const { return date_field_; }
    QPushButton* loginButton() const { return login_; }
    QPushButton* exitButton() const { return exit_; }
    QPushButton* keyboardButton() const { return keyboard_; }
    QPushButton* shiftButton() const { return shiftButton_; }
    QPushButton* calendarButton() const { return calendarButton_; }
    QPushButton* keypadKey(const QString& name) const;
    // Shown while the typed account must wait after refused tries.
    QLabel* waitLabel() const { return wait_; }
    QFrame* panel() const { return panel_; }

signals:
    // The program is to end: the exit button, or the carry-forward after the menu.
    void programEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void build();
    void login();
    void exitProgram();
    void pickShift();
    void pickDate();
    void openKeyboard();
    void keypad(const QString& key);
    QLineEdit* target() const;
    void focusAtEnd(QLineEdit* box);
    void showDate();
    QSize frameSize() const;
    void centrePanel();
    qint64 refreshWait();
    // Where the home screen lies: over the main window.
    QRect homeArea() const;
    void followFrame();

    QWidget* frame_;
    bool frameSettled_ = false; // the main window has been placed since the login was made
    QDate date_;
    QPixmap background_;
    QFrame* panel_ = nullptr;
    QLabel* header_ = nullptr;
    framework::Stextbox* account_ = nullptr;
    framework::Stextbox* password_ = nullptr;
    framework::Getkey* shift_ = nullptr;
    framework::Getkey* date_field_ = nullptr;
    QPushButton* shiftButton_ = nullptr;
    QPushButton* calendarButton_ = nullptr;
    QPushButton* keyboard_ = nullptr;
    QPushButton* login_ = nullptr;
    QPushButton* exit_ = nullptr;
    QLabel* wait_ = nullptr;
    QTimer* waitTimer_ = nullptr;
};

// The keypad's keys on a text (taken trimmed of blanks): KBTN0..KBTN9 append the digit,
// KBTNA an "A", KBTNA1 steps the last character back by one code (text of two or more
// characters whose last code is 66 or more), KBTNA2 steps it forward (a non-empty text
// whose last code is below 90), KBACKSPACE removes the last character, KCLEAR empties.
QString applyKeypadKey(const QString& key, const QString& text);

} // namespace memberpos::app
