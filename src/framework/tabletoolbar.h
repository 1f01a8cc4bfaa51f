#pragma once
// The single-table toolbar (`Cmdmenu2`): for forms that edit every row of one table in a
// grid through one buffered view. The user switches into editing, changes, adds or blanks
// rows, and saves or undoes the whole view in one step. Rows whose key is blank are
// dropped by the save. A save is optimistic like the record toolbar's: a row another
// workstation changed meanwhile fails the save, nothing is stored and the typed rows stay.
#include "platform/db/db_fwd.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QToolButton;

namespace memberpos::framework {

class Stdforms;

// The field of a "key is blank" row condition: "rtno=space(10)", "rtno=''",
// "rtno=\"\"" or "empty(rtno)"; nullopt for any other condition.
std::optional<QString> blankKeyField(const QString& condition);

class Cmdmenu2 : public QWidget {
    Q_OBJECT

public:
    explicit Cmdmenu2(QWidget* parent = nullptr);

    QString ptablename = QStringLiteral("sales_v");
    QString pdelkey = QStringLiteral("salesno=space(10)"); // rows deleted before each save
    bool pviewdbf = true; // the view is read again after a save or an undo

    QToolButton* savebtn;
    QToolButton* abortbtn;
    QToolButton* prnbtn;
    QToolButton* closebtn;
    QToolButton* editbtn;
    QToolButton* seabtn;
    QToolButton* showbtn;

    virtual void saveClick();
    virtual void abortClick();
    virtual void prnClick();
    virtual void closeClick();
    virtual void editClick();
    virtual void seaClick();
    virtual void showClick();
    // 列印's hook: hands the form to the installed report output (nothing by default).
    virtual void printprg();

    // 修改: save and undo on, the rest (調整 aside) off. Otherwise the reverse.
    void editingSet();
    void browseSet();

    bool lastSaveOk() const { return lastSaveOk_; }
    Stdforms* form() const;
    // The form's declared master view when it declares one, else `ptablename`.
    db::View* view() const;
    // Back to the set of the form's state after an action broke off.
    virtual void recover();

signals:
    void refreshRequested();

private:
    void init();
    // 存檔's button (and F3): the controls written to the buffers, then saveClick().
    void saveButtonClick();
    void refreshForm();
    void recordPosition();
    bool lastSaveOk_ = true;
};

} // namespace memberpos::framework
