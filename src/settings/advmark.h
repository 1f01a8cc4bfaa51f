#pragma once
// The advanced settings form: the module switches and their parameters over the settings
// strings of sets 5 to 9, on 24 tabs laid out from the control table (control_table.h).
// OK rebuilds the five strings run by run and writes the settings file; the current-
// number boxes write their counter field as they are left, whatever OK or cancel does.
// The link and reader tests work on what the tab shows and save nothing.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "settings/control_table.h"

#include <QPointer>
#include <map>
#include <optional>
#include <vector>

namespace memberpos::framework {
class Stdpage;
} // namespace memberpos::framework
namespace memberpos::settingsforms {

class Advmark : public framework::Stdforms {
    Q_OBJECT

public:
    // Arguments: none, (column, row) of the rights array, or (column, row, first tab).
    explicit Advmark(QWidget* parent = nullptr, const QVariantList& args = {});
    ~Advmark() override;

    // The widget of a table entry by its name (nullptr when absent).
    QWidget* settingControl(const QString& name) const;
    QLineEdit* counterBox(const QString& field) const;
    framework::Stdpage* tabs() const { return tabs_; }
    input::PictureButton* okPicture() const { return ok_; }
    input::PictureButton* cancelPicture() const { return cancel_; }
    input::PictureButton* keyboardPicture() const { return keyboard_; }
    input::PictureButton* helpPicture() const { return help_; }
    QLineEdit* keyboardTarget() const { return target_; }

    QString pMenucol;
    QString pMenurow;

    // The OK handler: false (form left open) when nothing could be saved.
    bool save();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct Counter {
        const ControlSpec* def;
        framework::Stextbox* box;
        std::optional<QString> shown; // as filled; nullopt while the table has no row
    };

    void buildTab(int tab, QWidget* host);
    QWidget* makeControl(const ControlSpec& c, QWidget* parent);
    QWidget* makeCounterGrid(const ControlSpec& counter, QWidget* parent);
    void load();
    QString shownValue(std::size_t index) const;
    void runAction(const ControlSpec& c);
    void pickCardClass(const ControlSpec& c);
    void editSearchedProgram(const QString& name);
    void testLink(const core::LinkBlock& block);
    // False, after saying so with the field's width and emptying the box (the focus in
    // it), when a typed link password is longer than its field.
    bool passwordFits(QLineEdit* box, int width);
    // The same for every link password box of the form.
    bool passwordsFit();
    // True, once, while the click that took the focus from a link password box refused
    // as it was left is being handled (`box` that box, or nullptr for any).
    bool justRefused(const QLineEdit* box);
    void testReader();
    void choosePrinterFor(const ControlSpec& c);
    void writeCounter(Counter& c);
    void openKeyboard();
    void setRights(const QVariantList& args);
    QLineEdit* boxAt(core::MarkPos at) const;

    std::vector<QWidget*> controls_; // by index of advmarkControls()
    std::vector<QString> loaded_;    // each setting as loaded
    std::vector<QString> shown_;     // what each text box showed when loaded
    std::map<char, QString> loadedSets_;
    std::vector<Counter> counters_;
    framework::Stdpage* tabs_ = nullptr;
    QPointer<QLineEdit> target_;
    // The link password box just emptied because its password was too long.
    QPointer<QLineEdit> refused_;
    input::PictureButton* ok_ = nullptr;
    input::PictureButton* cancel_ = nullptr;
    input::PictureButton* keyboard_ = nullptr;
    input::PictureButton* help_ = nullptr;
};

} // namespace memberpos::settingsforms
