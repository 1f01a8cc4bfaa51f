#pragma once
// The address maintenance form `addredit` ("全省地址維護處理"): one level of the address
// tree at a time, chosen from the county and district picked above the list, loaded into
// a work list where rows are edited, added and ticked; a save writes the ticked rows.
// It also opens the import and the conversion of address files.
//
// The form stays in the editing state for its whole life. The work list lives only in
// memory: nothing reaches `addr` but a save, and a failed save leaves both the table and
// the list as they were, so the same save can be tried again.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "masters/addr.h"

#include <QAbstractTableModel>

#include <memory>
#include <vector>

namespace memberpos::masters {

// The work list: the six fields of `addr` and the "更新" tick. Key and parent are
// read-only; a tap (or Space) on the tick cell turns it over; an edited text is cut to its
// field's width on a character boundary.
class AddrWorkModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Serno, Fatherno, Name, Areano, Tranmk, Scoop, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    const std::vector<AddrWorkRow>& rows() const { return rows_; }
    void setRows(std::vector<AddrWorkRow> rows);
    void appendBlank();
    void toggle(int row);

private:
    std::vector<AddrWorkRow> rows_;
};

class Addredit : public framework::Stdforms {
    Q_OBJECT

public:
    // args: none in the standard rights mode, (18, 1) with rights held per function.
    Addredit(QWidget* parent, const QVariantList& args);
    ~Addredit() override;

    QLineEdit* countyBox() const { return county_; }
    QLineEdit* districtBox() const { return district_; }
    QString countyKey() const { return countyKey_; }
    QString districtKey() const { return districtKey_; }
    QTableView* grid() const { return grid_; }
    AddrWorkModel* model() const { return model_; }
    QPushButton* loadButton() const { return load_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* importButton() const { return import_; }
    QPushButton* convertButton() const { return convert_; }
    QPushButton* closeButton() const { return close_; }
    // The toolbar's images by name ("loadimage", "saveimage", "firstimage", ...).
    input::PictureButton* image(const char* name) const;

    void loadLevel(); // "代入資料"
    void saveLevel(); // "存檔" and the save image

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void pickCounty();
    void pickDistrict();
    void focusDistrictAtEnd();
    void openImport();
    void openConversion();
    void moveTo(int row);
    void page(bool down);
    void keyboard();

    QLineEdit* county_ = nullptr;
    QLineEdit* district_ = nullptr;
    QString countyKey_ = QString(kAddrSernoWidth, QLatin1Char(' '));
    QString districtKey_ = QString(kAddrSernoWidth, QLatin1Char(' '));
    QTableView* grid_ = nullptr;
    AddrWorkModel* model_ = nullptr;
    QPushButton* load_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* import_ = nullptr;
    QPushButton* convert_ = nullptr;
    QPushButton* close_ = nullptr;
    QWidget* lastFocus_ = nullptr; // the box or the grid the keyboard image writes into
    std::unique_ptr<db::TableSet> set_;
};

} // namespace memberpos::masters
