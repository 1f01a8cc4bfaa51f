#pragma once
// The table maps: `tsmap` shows the tables of one area of the first layout (a button per
// row of `tstable`, placed where the row says), `tsmap2` the 25 slots of an area's row of
// the second layout. Each has the map's command keys, carries out the chosen lists on
// 完成 and drops them on 取消, and repaints from the rows on its timer, one read a tick.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "ordering/tsmap_host.h"

#include <functional>
#include <memory>
#include <vector>

namespace memberpos::ordering {

class Tablebtn;
class Kvtablebtn;

// The clock the maps read (tests set their own; empty: the system clock).
void setTableMapClock(std::function<QDateTime()> clock);

// What the two maps share: the host values, the keys, the timer, the look and the store.
class TableMapForm : public framework::Stdforms, public TableMapHost {
    Q_OBJECT
public:
    TableMapForm(const QString& name, QWidget* parent, const QVariantList& args);
    ~TableMapForm() override;

    QTimer* timer1() override { return timer_; }
    QWidget* tablectn() override;
    QLineEdit* stextbox1() override;
    QLineEdit* getkey(int) override { return nullptr; }
    const std::vector<OrderingRow>* tstable_v() override { return nullptr; }
    const OrderingLook& look() const override { return look_; }
    const TableSettings& settings() const override { return settings_; }
    TableStore& store() override;
    QString orderingForm() const override { return orderingForm_; }
    QDateTime now() const override;
    QWidget* hostWidget() override { return this; }

    // The command keys by command (0 … 6), the lock, done, cancel and close keys.
    QPushButton* commandKey(int command) const { return commands_.at(std::size_t(command)); }
    QPushButton* lockbtn = nullptr;
    QPushButton* donebtn = nullptr;
    QPushButton* cancelbtn = nullptr;
    QPushButton* closebtn = nullptr;
    QLabel* arealabel = nullptr;
    QLabel* cmdlabel = nullptr;

    // One tick: the area's rows read once and every button painted.
    virtual void refresh() = 0;

protected:
    void resizeEvent(QResizeEvent* event) override;
    virtual void placeButtons() = 0;
    // The keys a design offers (0 open, 3 change, 1 clear for the second).
    void buildKeys(const std::vector<int>& commands, bool withLock);
    void showCommand();
    virtual void carryOut() = 0;
    virtual void dropChoices() = 0;
    QWidget* side_ = nullptr;
    QFrame* map_ = nullptr;
    framework::Stextbox* stextbox1_ = nullptr;

    void placeLayout();

private:
    QTimer* timer_ = nullptr;
    OrderingLook look_;
    TableSettings settings_;
    std::unique_ptr<TableStore> local_, server_;
    QString orderingForm_ = QStringLiteral("tsorder");
    std::vector<QPushButton*> commands_;
};

class Tsmap : public TableMapForm {
    Q_OBJECT
public:
    // args: the area (none: the first area with tables).
    explicit Tsmap(QWidget* parent = nullptr, const QVariantList& args = {});

    QLineEdit* getkey(int n) override;
    const std::vector<OrderingRow>* tstable_v() override { return setup_ ? &layout_ : nullptr; }
    QPushButton* setupbtn = nullptr;

    Tablebtn* button(long long key) const;
    std::vector<Tablebtn*> buttons() const;
    void refresh() override;

protected:
    void placeButtons() override;
    void carryOut() override;
    void dropChoices() override;

private:
    void build();
    void toggleSetup();
    bool setup_ = false;
    std::vector<OrderingRow> layout_;
    QWidget* setupFields_ = nullptr;
    std::vector<framework::Getkey*> getkeys_;
};

class Tsmap2 : public TableMapForm {
    Q_OBJECT
public:
    // args: the area (none: the first area's row).
    explicit Tsmap2(QWidget* parent = nullptr, const QVariantList& args = {});

    Kvtablebtn* slot(int n) const;
    void refresh() override;

protected:
    void placeButtons() override;
    void carryOut() override;
    void dropChoices() override;

private:
    std::vector<Kvtablebtn*> slots_;
};

void registerTableMaps();

} // namespace memberpos::ordering
