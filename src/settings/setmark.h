#pragma once
// The general settings form: the settings of the four strings M, 2, 3 and 4 on six pages,
// three folder globals, and the fields bound straight to the store record (petty cash)
// and to the counter tables (current numbers). OK rebuilds the blocks of the strings
// that the pages own and writes the settings file; the bound fields are written as their
// boxes are left, whatever OK or cancel does afterwards.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "settings/setmark_table.h"

#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

#include <QLineEdit>

namespace memberpos::framework {
class Stdpage;
} // namespace memberpos::framework
namespace memberpos::settingsforms {

class Setmark : public framework::Stdforms {
    Q_OBJECT

public:
    explicit Setmark(QWidget* parent = nullptr, const QVariantList& args = {});
    ~Setmark() override;

    // The control of a setting by its name in the table (nullptr when absent).
    QWidget* settingControl(const QString& name) const;
    QLineEdit* pettycashBox() const;
    QLineEdit* counterBox(const QString& field) const;
    framework::Stdpage* pages() const { return pages_; }
    input::PictureButton* okPicture() const { return ok_; }
    input::PictureButton* cancelPicture() const { return cancel_; }
    input::PictureButton* keyboardPicture() const { return keyboard_; }
    input::PictureButton* leftPicture() const { return left_; }
    input::PictureButton* rightPicture() const { return right_; }
    // The − / + pictures beside a decimal spinner.
    QWidget* stepPicture(const QString& spinName, bool up) const;
    // The text box the keyboard button writes into (the last one focused).
    QLineEdit* keyboardTarget() const { return target_; }

    // The OK handler: false (form left open) when the settings file could not be written.
    bool save();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct Counter {
        const CounterBox* def;
        framework::Stextbox* box;
        std::optional<QString> shown; // as filled; nullopt while the table has no row
    };

    void buildPage(int page, QWidget* host);
    void buildNumberingPage(QWidget* host);
    QWidget* makeControl(const SettingControl& c, QWidget* parent);
    QWidget* makeAction(const ControlAction& a, std::size_t index, QWidget* parent);
    void wirePage(int page);
    void runAction(const ControlAction& a, std::size_t index);
    void writeStoreField(std::size_t index);
    void load();
    QString newValue(std::size_t index) const;
    void openStoreRecord();
    void writePettycash();
    void writeCounter(Counter& c);
    void openKeyboard();
    void step(const QString& spinName, bool up);
    void watchTextBox(QLineEdit* box);

    std::vector<QWidget*> controls_; // by index of setmarkControls()
    std::vector<QString> loaded_;
    std::vector<QString> shown_; // what each text box showed when loaded
    std::vector<int> loadedOption_;
    std::vector<Counter> counters_;
    framework::Stdpage* pages_ = nullptr;
    framework::Stextbox* pettycash_ = nullptr;
    QString pettycashShown_;
    std::unique_ptr<db::TableSet> tables_;
    QPointer<QLineEdit> target_;
    input::PictureButton* ok_ = nullptr;
    input::PictureButton* cancel_ = nullptr;
    input::PictureButton* keyboard_ = nullptr;
    input::PictureButton* help_ = nullptr;
    input::PictureButton* left_ = nullptr;
    input::PictureButton* right_ = nullptr;
};

} // namespace memberpos::settingsforms
