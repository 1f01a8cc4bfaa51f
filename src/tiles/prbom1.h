#pragma once
// The process pickers of the process tile. `prbom1` lists the steps of the process good
// with a tick column and, for a step that offers options, a choice among them;
// `prbom1k` offers the same choice as touch keys, a key per step and a key per
// option. Both take the quantity (with -1/+1 keys) and the unit price (typed, or
// on the price keypad), and answer in the caller's PrbomVars (prbom1_vars.h) when 確定
// closes them; 取消 leaves every variable as the caller preset it.
// Qt first: moc reads the standard headers that the decimal type needs only after Qt's.
#include <QString>
#include <QVariantList>

#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "tiles/prbom1_vars.h"

#include <vector>

class QGridLayout;

namespace memberpos::tiles {

class Prbom1 : public framework::Stdforms {
    Q_OBJECT

public:
    // `keys`: the touch-key form prbom1k.
    Prbom1(bool keys, const QVariantList& args, QWidget* parent = nullptr);

    bool keys() const { return keys_; }
    const PrbomVars& vars() const { return *vars_; }
    QTableWidget* grid() const { return grid_; }
    QLineEdit* qtyBox() const { return qty_; }
    QLineEdit* priceBox() const { return price_; }
    // A push button by its object name: "keyOk", "keyCancel", "keyMinus", "keyPlus",
    // "keyPrice"; prbom1k's "step<n>" and "spec<n>_<m>" (1-based).
    QPushButton* key(const QString& name) const;
    // Whether step n (1-based) is chosen, and its option, as the screen holds them.
    bool chosen(int n) const { return chosen_.at(std::size_t(n - 1)); }
    QString spec(int n) const { return spec_.at(std::size_t(n - 1)); }

private:
    void buildList(QGridLayout* grid, int row);
    void buildKeys(QGridLayout* grid, int row);
    void toggle(int index);
    void chooseSpec(int index, const QString& spec);
    void showRow(int index);
    void step(int by);
    void priceKeypad();
    void confirm();

    bool keys_;
    PrbomVars own_;
    PrbomVars* vars_ = &own_;
    std::vector<bool> chosen_;
    std::vector<QString> spec_;
    QTableWidget* grid_ = nullptr;
    std::vector<QComboBox*> specBoxes_;
    QLineEdit* qty_ = nullptr;
    QLineEdit* price_ = nullptr;
};

// Registers `prbom1` and `prbom1k`.
void registerProcessPickers();

} // namespace memberpos::tiles
