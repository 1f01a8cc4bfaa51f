#pragma once
// The two small forms that fill the address tree in bulk, opened from the maintenance
// form: the import `addrtran` ("全省地址匯入系統"), which replaces every row of `addr` with
// the rows of an address table file, and the conversion `addrtran2` ("全省地址轉檔處理"),
// which turns a postal road list into the file `oaddr.dbf` of the working folder.
// Each does one run per OK; cancel closes without doing anything.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

#include <memory>

namespace memberpos::masters {

class AddrFileForm : public framework::Stdforms {
    Q_OBJECT

public:
    ~AddrFileForm() override;

    QLineEdit* fileBox() const { return file_; }
    QPushButton* browseButton() const { return browse_; }
    input::PictureButton* okImage() const { return ok_; }
    input::PictureButton* cancelImage() const { return cancel_; }

protected:
    AddrFileForm(const QString& name, bool conversion, QWidget* parent);
    virtual void run(const QString& path) = 0;

private:
    void chooseFile();

    bool conversion_;
    QLineEdit* file_ = nullptr;
    QPushButton* browse_ = nullptr;
    input::PictureButton* ok_ = nullptr;
    input::PictureButton* cancel_ = nullptr;
};

// The import. Its answer is "1" after a successful import (the maintenance form then
// closes too), empty otherwise.
class Addrtran : public AddrFileForm {
    Q_OBJECT

public:
    explicit Addrtran(QWidget* parent = nullptr, const QVariantList& args = {});
    ~Addrtran() override;

protected:
    void run(const QString& path) override;

private:
    std::unique_ptr<db::TableSet> set_;
};

// The conversion.
class Addrtran2 : public AddrFileForm {
    Q_OBJECT

public:
    explicit Addrtran2(QWidget* parent = nullptr, const QVariantList& args = {});

    // Where the conversion writes: oaddr.dbf of the working folder.
    static QString outputPath();

protected:
    void run(const QString& path) override;
};

} // namespace memberpos::masters
