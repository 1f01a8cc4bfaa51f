#pragma once
// The about box `versview` ("關於岱禾ERP管理系統"): the software's name, its version, the
// company the installation is set up for, and links to the maker's web site and mail.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

namespace memberpos::menu {

class Versview : public framework::Stdforms {
    Q_OBJECT

public:
    explicit Versview(QWidget* parent = nullptr);

    QString pkorvane_url = QStringLiteral("https://memberpos.example.com/");
    QString pkorvane_mail = QStringLiteral("sales@memberpos.example.com");

    QLabel* webLink() const { return web_; }
    QLabel* mailLink() const { return mail_; }

private:
    void openWeb();
    void openMail();
    void adjustProgram();

    QLabel* web_ = nullptr;
    QLabel* mail_ = nullptr;
};

} // namespace memberpos::menu
