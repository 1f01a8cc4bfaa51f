#pragma once
// The upload form `updsys` ("上傳資料處理"): a date range and a check box per section (the
// staff a box alone), "異動" beside the sales, and the upload over the upload link, which
// the form opens when it opens and closes when it is released. The form stays open after
// a run and may run again.
#include "framework/stdforms.h"
#include "sync/forms/section_rows.h" // the rows, and the controls the forms hold
#include "sync/upload.h"

#include <QVariantList>
#include <array>

namespace memberpos::sync::forms {

class Updsys : public framework::Stdforms {
    Q_OBJECT

public:
    // args: none, or the rights row and 1 (36, 1).
    Updsys(QWidget* parent, const QVariantList& args);
    ~Updsys() override;

    const SectionRow& row(UploadSection s) const { return rows_[static_cast<int>(s)]; }
    framework::Chkbox* changedBox;
    QLabel* scheduleNote;
    QLabel* progress;
    QPushButton* uploadButton;
    QPushButton* cancelButton;
    input::Funbar* funbar;

    int linkHandle() const { return handle_; }

private:
    void runUpload();

    std::array<SectionRow, kUploadSections> rows_;
    framework::Cmdmenu* cmd_;
    int handle_ = -1;
};

void registerUpdsys();

} // namespace memberpos::sync::forms
