#pragma once
// The date picker `calendar` of every date field: one month as 42 day cells in six
// weeks from Sunday, the business date and the selected day marked, moved by month and
// by year or to a year from the year list, worked by taps alone. The date that came in
// goes back on cancel, so the caller's field stays as it was; OK answers the selected
// day, whichever month is shown.
//
// Years are shown in the era of the date type (date_type '0': years of the Republic of
// China, AD - 1911, so AD 1900 shows as -11); every computation works on AD dates.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "input/picklist.h"

#include <QDate>
#include <array>
#include <memory>

namespace memberpos::input {

class PictureButton;
class TapBox;
class DayCell;

class Calendar : public framework::Stdforms, public WorkAreaOwner {
    Q_OBJECT

public:
    static constexpr int kCells = 42;
    enum class Look { Plain, Today, Selected };

    // args: the date of the caller's field (a QDate; a null or missing date is the blank
    // date, which opens the month of the business date).
    Calendar(QWidget* parent, const QVariantList& args);
    ~Calendar() override;

    QDate polddate;   // the argument as it came in (null: the blank date)
    int poldyear = 0; // the selected date, AD year
    int poldmonth = 0;
    int poldday = 0;
    QString pobjname; // the cell carrying the selection mark
    QDate selectedDate() const { return QDate(poldyear, poldmonth, poldday); }

    int shownYear() const { return year_; } // AD
    int shownMonth() const { return month_; }
    // The year as the year box shows it.
    int displayYear(int adYear) const;

    Look cellLook(int cell) const; // cells count from 1
    QString cellText(int cell) const;
    DayCell* cell(int n) const { return cells_.at(size_t(n - 1)); }
    QLineEdit* yearBox() const;
    QLineEdit* monthBox() const;

    // The answer once the form is released (null: the blank date).
    QDate resultDate() const;

    // Sizes the form for a screen layout.
    void applyLayout(int width, int height);

    void redraw();
    void moveMonths(int months);
    void openYearList();
    void tapCell(int n);
    void ok();
    void cancel();

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void setShown(const QDate& first);
    bool selectedShown() const;

    std::array<DayCell*, kCells> cells_{};
    std::array<QLabel*, 7> headings_{};
    QWidget* getkey3_ = nullptr;
    QWidget* getkey4_ = nullptr;
    TapBox* yearText_ = nullptr;
    QLineEdit* monthText_ = nullptr;
    int year_ = 0;
    int month_ = 0;
    QChar dateType_;
};

// One day cell: the shape that takes the taps and the day number above it.
class DayCell : public QWidget {
    Q_OBJECT

public:
    DayCell(int number, QWidget* parent);
    int number() const { return number_; }
    Calendar::Look look() const { return look_; }
    void setLook(Calendar::Look look);
    QString text() const;
    void setText(const QString& text);
    QWidget* shape() const { return shape_; }

signals:
    void tapped(int number);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    int number_;
    Calendar::Look look_ = Calendar::Look::Plain;
    QWidget* shape_;
    QLabel* label_;
};

// Opens the calendar on a date field's date and answers the date to write back: the
// picked date, or `date` itself when the calendar was cancelled.
QDate pickDate(const QDate& date, QWidget* parent = nullptr);

} // namespace memberpos::input
