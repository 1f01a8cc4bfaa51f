#pragma once
// The label forms of the back office:
//   plabelctm  member barcode labels ("會員條碼列印"), also opened by the member form's
//              barcode button with the member on screen (args 1, 1, member number)
//   plabelg2   goods barcode labels ("商品條碼列印")
//   plabelc    member mailing labels ("會員郵寄標籤列印"), with its adjust window scr_plabelc
// Their runs are in label_runs.h; the screens gather the inputs, and offer the pickers, the
// label layout (service 0 only), the shop's own label program, the on-screen keyboard and
// the manual.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

#include <QVariantList>

class QButtonGroup;
class QSpinBox;

namespace memberpos::framework {
class Pchoice_w;
class Pchoice_x;
class Prtseter;
} // namespace memberpos::framework

namespace memberpos::reports {

// What the two barcode-label forms share: the copies, the pictures and buttons of the
// run, the layout and program adjustments, the keyboard over the last input.
class BarcodeLabelForm : public framework::Stdforms {
    Q_OBJECT

public:
    QSpinBox* copies = nullptr; // 列印數量
    input::PictureButton* printImage = nullptr;
    input::PictureButton* quitImage = nullptr;
    input::PictureButton* adjustImage = nullptr;
    input::PictureButton* helpImage = nullptr;
    input::PictureButton* keyboardImage = nullptr;
    QPushButton* layoutButton = nullptr; // 報表格式

protected:
    BarcodeLabelForm(const QString& name, const QString& program, const QString& layout,
                     const QString& caption, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* e) override;
    // The pictures' row under the inputs at `y`, then `extra` and the layout button; the
    // next free y.
    int placePictures(int x, int y, std::initializer_list<QWidget*> extra = {});
    void applyLabelRights(int rightsRow, const QVariantList& args,
                          std::initializer_list<QWidget*> printControls,
                          std::initializer_list<QWidget*> adjustControls);
    virtual void print() = 0;
    void watchInputs();

private:
    void editLayout();
    void editProgram();
    void keyboard();

    QString program_;
    QString layout_;
    QString caption_;
    QLineEdit* lastInput_ = nullptr;
};

class Plabelctm final : public BarcodeLabelForm {
    Q_OBJECT

public:
    Plabelctm(QWidget* parent, const QVariantList& args);

    framework::Pchoice_w* members = nullptr;
    framework::Pchoice_w* sales = nullptr;
    framework::Pchoice_x* dates = nullptr;
    QLineEdit* ctmkname = nullptr;
    QLineEdit* crareano = nullptr;
    input::PictureButton* kindPick = nullptr;

protected:
    void print() override;
};

class Plabelg2 final : public BarcodeLabelForm {
    Q_OBJECT

public:
    Plabelg2(QWidget* parent, const QVariantList& args);

    framework::Pchoice_w* goods = nullptr;
    QLineEdit* kindno = nullptr;
    input::PictureButton* kindPick = nullptr;
    QPushButton* printButton = nullptr;   // 條碼列印
    QPushButton* quitButton = nullptr;    // 結束離開
    QPushButton* programButton = nullptr; // 程序調整

protected:
    void print() override;
};

class Plabelc final : public framework::Stdforms {
    Q_OBJECT

public:
    Plabelc(QWidget* parent, const QVariantList& args);

    framework::Pchoice_w* members = nullptr;
    QLineEdit* address = nullptr;
    QLineEdit* areaFrom = nullptr;
    QLineEdit* areaTo = nullptr;
    QButtonGroup* sort = nullptr;
    QButtonGroup* paper = nullptr;
    framework::Prtseter* toolbar = nullptr;
    input::PictureButton* keyboardImage = nullptr;
    input::PictureButton* helpImage = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QLineEdit* lastInput_ = nullptr;
};

// Registers the three forms, the copy grids and the adjust window.
void registerLabelForms();

} // namespace memberpos::reports
