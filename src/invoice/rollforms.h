#pragma once
// The invoice-roll window of the front counter and its dialogs:
//   Recpall      "發票管理視窗": enter a bought roll, switch the roll in use, set the
//                current two-part number
//   Recpadd      the entry dialog of a roll: track letters and range, typed on its keys or
//                fetched from the e-invoice platform ("取號")
//   Recpseqset   "發票購買序號參數設定": mode '1' switches the roll in use, mode '2' sets the
//                two-part current number
//   seekrecpseq  the roll browser "發票資料瀏覽視窗" (a picker of the framework)
// All are modal and frameless.
#include "framework/control_fwd.h"
#include "framework/showgrid.h"
#include "framework/stdforms.h"

#include <QNetworkReply>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>

class QNetworkAccessManager;

namespace memberpos::framework {
class Bgetkey;
}

namespace memberpos::invoice {

// What the entry dialog answers (its caller's cRecphead, cBno, cEno): each field's text
// unchanged, or three empty texts when it was cancelled.
struct RollTexts {
    QString cRecphead, cBno, cEno;
};
// The dialog's answer travels as its pkeyvalue; these turn one into the other.
QString rollTextsAnswer(const RollTexts& texts);
RollTexts rollTextsOf(const QString& answer);

// A roll the platform answered: two capital letters and a range of eight digits, first
// not above last. nullopt for an answer that does not read so.
std::optional<RollTexts> parseRollAnswer(const QString& body);

class Recpall : public framework::Stdforms {
    Q_OBJECT

public:
    // args: the sale's tax-kind text, which the window does not read.
    Recpall(QWidget* parent, const QVariantList& args);

    QPushButton* buyButton() const { return buy_; }
    QPushButton* switchButton() const { return switch_; }
    QPushButton* adjustButton() const { return adjust_; }
    QPushButton* cancelButton() const { return cancel_; }

    // "購買設定": the entry dialog, then the roll entered; the window closes once one was.
    void buy();

private:
    QPushButton* buy_;
    QPushButton* switch_;
    QPushButton* adjust_;
    QPushButton* cancel_;
};

class Recpadd : public framework::Stdforms {
    Q_OBJECT

public:
    Recpadd(QWidget* parent, const QVariantList& args);
    ~Recpadd() override;

    QLineEdit* trackField() const { return track_; }
    QLineEdit* firstField() const { return first_; }
    QLineEdit* lastField() const { return last_; }
    // The key of a character ("A", "7", "(") and the other keys.
    QPushButton* key(const QString& character) const;
    QPushButton* capsKey() const { return caps_; }
    QPushButton* backspaceKey() const { return back_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* fetchButton() const { return fetch_; } // hidden without the platform
    bool capitals() const { return capitals_; }
    // True while a fetch waits for its answer.
    bool fetching() const { return reply_ != nullptr; }

    // The URL of the roll request for the business date's period.
    static QString requestUrl();
    // How long a fetch waits for the platform's answer.
    static void setFetchTimeout(int milliseconds);

private:
    void press(const QString& character);
    void backspace();
    void toggleCaps();
    void startFetch();
    void fetchDone();
    QLineEdit* target() const;

    QLineEdit* track_;
    QLineEdit* first_;
    QLineEdit* last_;
    QPointer<QLineEdit> lastFocus_;
    QList<QPushButton*> letterKeys_;
    QPushButton* caps_;
    QPushButton* back_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* fetch_;
    bool capitals_ = true;
    QNetworkAccessManager* network_ = nullptr;
    QPointer<QNetworkReply> reply_;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};

class Recpseqset : public framework::Stdforms {
    Q_OBJECT

public:
    // args: the mode, "1" switch or "2" adjust.
    Recpseqset(QWidget* parent, const QVariantList& args);

    QString mode() const { return mode_; }
    QLineEdit* currentSerialField() const { return currentSerial_; }
    QLineEdit* currentNumberField() const { return currentNumber_; }
    framework::Bgetkey* serialField() const { return serial_; }
    QLineEdit* numberField() const { return number_; }
    QPushButton* key(const QString& digit) const;
    QPushButton* backspaceKey() const { return back_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    // "確定": switches to the serial given, or else sets the current number.
    void confirm();
    // A click on the serial field: the open rolls in lookrecpseq.
    void listOpenRolls();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void press(const QString& digit);
    void backspace();
    QLineEdit* target() const;

    QString mode_;
    QLineEdit* currentSerial_;
    QLineEdit* currentNumber_;
    framework::Bgetkey* serial_;
    QLineEdit* number_;
    QPointer<QLineEdit> lastFocus_;
    QPushButton* back_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

// The roll browser over respcseq_sv from the serial it is opened with.
framework::PickerSpec seekrecpseqSpec();

} // namespace memberpos::invoice
