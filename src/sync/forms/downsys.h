#pragma once
// The download form `downsys` ("下載資料處理"): members (with "異動"), goods, cards and
// staff, each a check box the settings allow, the first three with a date range. Opened
// with true it starts the download as soon as it is on screen. The download link stays
// in its global after the form closes.
#include "framework/stdforms.h"
#include "sync/download.h"
#include "sync/forms/section_rows.h" // the rows, and the controls the forms hold

#include <QVariantList>
#include <array>

namespace memberpos::sync::forms {

class Downsys : public framework::Stdforms {
    Q_OBJECT

public:
    // args: none, true (start at once), or the rights row and 1 (37, 1).
    Downsys(QWidget* parent, const QVariantList& args);

    const SectionRow& row(DownloadSection s) const { return rows_[static_cast<int>(s)]; }
    framework::Chkbox* changedBox;
    QLabel* waitText;
    QPushButton* downloadButton;
    QPushButton* cancelButton;
    input::Funbar* funbar;

    int linkHandle() const { return handle_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void runDownload();

    std::array<SectionRow, kDownloadSections> rows_;
    framework::Cmdmenu* cmd_;
    int handle_ = -1;
    bool startAtOnce_ = false;
};

void registerDownsys();

} // namespace memberpos::sync::forms
