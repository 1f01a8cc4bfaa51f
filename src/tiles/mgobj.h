#pragma once
// `mgobj`, the tile of the lending board: one goods item lent out against a loan number,
// free or lent, and to whom and until when. Its touch opens the loan form `borrowadd` for
// a free item and the return form `retboradd` for a lent one; each form's answer is the
// tile's `lChkmark` ("T" or "F"; a form closed without one leaves it as it was set). After
// a loan form the whole board is refreshed, after a return form only the tile.
// Qt first: moc reads the standard headers after Qt's.
#include "platform/db/db_fwd.h"

#include <QDate>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
namespace memberpos::input {
class TouchKey;
} // namespace memberpos::input

namespace memberpos::tiles {

// What the tile needs of the board that places it.
class LendHost {
public:
    virtual ~LendHost() = default;
    virtual db::Connection& lendConnection() = 0;
    // The board's Refresh: every tile on it shows its properties again.
    virtual void refreshAll() = 0;
};

// The answers of the loan and return forms: the `lChkmark` they leave.
inline const QString kChkmarkTrue = QStringLiteral("T");
inline const QString kChkmarkFalse = QStringLiteral("F");

class Mgobj : public QWidget {
    Q_OBJECT

public:
    Mgobj(LendHost& host, const QString& name, QWidget* parent = nullptr);

    // The properties the board sets before it refreshes the tile.
    QString pgoodno;
    QString pgoodname;
    bool pgstatus = false; // true: free; false: lent
    QString pctmno;
    QString pctmname;
    QString ptradeno;
    QDate pbedate;
    QString prgb = QStringLiteral("255,255,255");
    bool pshow = false; // display only: the loan details are never shown

    void refresh();
    // The cover's click: false for a tile without a goods code.
    bool touch();

    // The colour `prgb` names (white when it names none).
    QColor background() const;
    // True while the background is painted (a free item outside display-only mode).
    bool opaque() const { return autoFillBackground(); }

    QLineEdit* stextbox(int n) const { return boxes_[n - 1]; } // 1 code … 4 return date
    QLabel* slabel(int n) const { return labels_[n - 1]; }
    input::TouchKey* shape3() const { return shape3_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void lend();
    void takeBack();

    LendHost& host_;
    QLineEdit* boxes_[4] = {};
    QLabel* labels_[4] = {};
    input::TouchKey* shape3_ = nullptr;
};

} // namespace memberpos::tiles
