#pragma once
// The maintenance panel of the class library: a warning that the work needs the tables
// alone, the control field "暫存目錄", the percent box with its progress bar and the
// three buttons 執行維護, 結構更新 and 離開.
//
// On its own the panel runs over one database (`cDbcname`) and the tables the using form
// names in `pTablelist`; a form may replace the two runs with its own (setMaintainRun,
// setStructureUpdateRun) and keep the rest.
#include "maintenance/maintenance_runs.h"

#include <QFrame>
#include <QStringList>
#include <array>
#include <functional>

class QLabel;

namespace memberpos::framework {
class Getkey;
class Scmdbtn;
class Slabel;
class Stextbox;
} // namespace memberpos::framework

namespace memberpos::maintenance {

class StatusWindow;

class Gendbc : public QFrame {
    Q_OBJECT

public:
    explicit Gendbc(QWidget* parent = nullptr);
    ~Gendbc() override;

    // --- the panel's own runs ------------------------------------------------------------
    int ptablecount = 0;
    QString cDbcname;
    QStringList cTables; // cTable1 .. cTable<ptablecount>
    // Fills cDbcname and the tables; the class does nothing here.
    std::function<void(Gendbc&)> pTablelist;
    // '1' when one of the tables is open under its own name in the form's set of open
    // tables, else '0'.
    QString pcheckdbf() const;

    // Replacements of the two runs (the form's own versions); unset, the panel's own run.
    void setMaintainRun(std::function<void()> run) { maintainRun_ = std::move(run); }
    void setStructureUpdateRun(std::function<void()> run) { updateRun_ = std::move(run); }

    // --- members -------------------------------------------------------------------------
    QFrame* shape1() const { return shape1_; }
    framework::Slabel* slabel(int n) const; // 1 .. 4
    QLabel* image1() const { return image1_; }
    QLabel* image2() const { return image2_; }
    framework::Scmdbtn* scmdbtn1() const { return scmdbtn1_; }
    framework::Scmdbtn* scmdbtn3() const { return scmdbtn3_; }
    framework::Scmdbtn* scmdbtn4() const { return scmdbtn4_; }
    framework::Getkey* getkey1() const { return getkey1_; }
    framework::Stextbox* stextbox1() const { return stextbox1_; }
    QFrame* shape2() const { return shape2_; }
    StatusWindow* statusWindow() const { return status_; }

    // The field's text trimmed: the control text of the runs.
    QString controlText() const;
    // Field back to 'BAK\' followed by 60 blanks.
    void resetField();

    // The progress display after `done` of `total` tables; the end shows the full bar and
    // "100%".
    void showProgress(int done, int total);
    void showFinished();

    // A runner over the panel's form's connection, its progress shown here.
    MaintenanceRunner runner(std::vector<DatabaseTables> lists);

private:
    void ownMaintain();
    void ownStructureUpdate();
    void leave();
    std::vector<DatabaseTables> ownLists();

    QFrame* shape1_;
    std::array<framework::Slabel*, 4> slabels_{};
    QLabel* image1_;
    QLabel* image2_;
    framework::Scmdbtn* scmdbtn1_;
    framework::Scmdbtn* scmdbtn3_;
    framework::Scmdbtn* scmdbtn4_;
    framework::Getkey* getkey1_;
    framework::Stextbox* stextbox1_;
    QFrame* shape2_;
    StatusWindow* status_;
    std::function<void()> maintainRun_;
    std::function<void()> updateRun_;
};

// The field's starting text: 'BAK\' and 60 blanks.
QString defaultControlField();

} // namespace memberpos::maintenance
