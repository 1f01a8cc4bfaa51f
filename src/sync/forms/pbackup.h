#pragma once
// The folder backup form `pbackup` ("資料庫備份"): the source folder (the data folder to
// begin with) and the backup folder (bak/), each with a 瀏覽 button to the folder dialog,
// two notices and the OK and close pictures. OK asks that everybody else has left, then
// copies the source into the backup folder (backup.h); the form stays open.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

#include <QVariantList>

namespace memberpos::sync::forms {

class Pbackup : public framework::Stdforms {
    Q_OBJECT

public:
    Pbackup(QWidget* parent, const QVariantList& args);

    QLineEdit* source;
    QLineEdit* target;
    QPushButton* browseSource;
    QPushButton* browseTarget;
    input::PictureButton* okImage;
    input::PictureButton* closeImage;

private:
    void browse(QLineEdit* field);
    void runBackup();
};

void registerPbackup();

} // namespace memberpos::sync::forms
