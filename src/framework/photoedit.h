#pragma once
// The picture editor that the photo panel's 修改 opens (`photoedit`): the record's picture
// large, with 換圖 (another picture from a file), 旋轉 (a quarter turn clockwise), 刪除
// (no picture), 確定 and 取消. Nothing reaches the record before 確定; 確定 puts the
// edited picture into the panel's field of the current row, and the form's save stores it
// with the record, as 新增 does.
#include "framework/stdforms.h"

#include <QImage>
#include <QPointer>

class QLabel;
class QPushButton;

namespace memberpos::framework {

class Getphoto;

class Photoedit : public Stdforms {
    Q_OBJECT

public:
    // args: the picture field's name and the path of the panel's picture object on the
    // calling form (getphoto1.photokey), as the panel passes them.
    Photoedit(QWidget* parent, const QVariantList& args);

    // The picture as edited so far (null once removed).
    const QImage& image() const { return image_; }

    QLabel* picture = nullptr;
    QPushButton* replacebtn = nullptr;
    QPushButton* turnbtn = nullptr;
    QPushButton* removebtn = nullptr;
    QPushButton* okbtn = nullptr;
    QPushButton* cancelbtn = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void replace();
    void turn();
    void remove();
    void keep();
    void draw();

    QPointer<Getphoto> panel_;
    QImage image_;
    QString file_;     // the file that replaced the picture, as chosen
    int quarters_ = 0; // quarter turns since the picture was opened or replaced
    bool changed_ = false;
};

// Registers the editor under "photoedit".
void registerPhotoedit();

} // namespace memberpos::framework
