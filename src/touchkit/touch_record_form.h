#pragma once
// The base of the touch maintenance forms over one record toolbar.
#include "framework/control_fwd.h"
#include "framework/fieldbinder.h"
#include "framework/layouts.h"
#include "framework/stdforms.h"
#include "touchkit/touchform.h"

#include <QString>

#include <functional>
#include <initializer_list>

namespace memberpos::touchkit {

// A touch maintenance form: its bars, in the members takeTouchBars fills and the layouts
// read (the title where the form shows one), and what every such form does with its rows,
// boxes and pictures.
class TouchRecordForm : public framework::Stdforms {
public:
    using framework::Stdforms::Stdforms;

    framework::Cmdmenu* cmd = nullptr;
    framework::Fpointer* nav = nullptr;
    input::Toolbar1* toolbar1 = nullptr;
    input::Funbar* funbar = nullptr;
    QLabel* titleLabel = nullptr;
    QLabel* funLabel = nullptr;

    // Moves the focus off the inputs (after save, undo and delete).
    void leaveInputs() { leaveTouchInputs(this); }
    // Makes current the first row of `rows` whose `field` holds `key` (the first row when
    // none) and shows it.
    void showByKey(db::View& rows, const char* field, const QString& key);
    // Binds each control to the field its object name names, in the order given.
    template <class... Controls> void bindNamed(Controls*... controls)
    {
        (binder().bind(controls, controls->objectName()), ...);
    }

protected:
    // The head of a form of one table (touchFormHead: its caption, `table` and `key`) and
    // the table opened row-buffered in the order of `tag`.
    db::View& openRecordTable(const QString& caption, const char* table, const char* key,
                              const char* tag);
    // The record toolbar "cmdmenu1", the bars over it and the title `title` at their right.
    void makeTitledBars(const QString& title);

    // 查詢 through the query window `queryForm`, opened with a blank key `keyWidth` wide:
    // the row of `rows` whose `field` holds the key it answers is shown; no answer (or a
    // blank one) leaves the form as it was.
    void queryByKey(const QString& queryForm, int keyWidth, db::View& rows, const char* field);
    // The name `field` of the `table` row whose `key` is `code` (trimmed); empty for a
    // blank code.
    QString nameOnFile(const QString& code, const char* table, const char* key, const char* field);

    // A text box: caption 84 wide, at most `width` characters.
    framework::Getkey* box(const char* name, const QString& caption, int width);
    // A key field of `width` characters checked against `table`.`key` (tag `tag`), whose
    // picker is the form `form`; caption 84 wide.
    framework::Fgetkey* keyBox(const char* name, const QString& caption, const char* table,
                               const char* key, const char* tag, const char* form, int width);
    // A text box as tall as the look-up fields and the pictures beside it: caption 96 wide,
    // at most `width` characters.
    framework::Getkey* tallBox(const char* name, const QString& caption, int width);

    // A picture of `file` that runs `action` when tapped while `acts` says so; it looks
    // so once the pictures follow the form's state.
    input::PictureButton* statePicture(const char* name, const char* file, const QString& caption,
                                       std::function<bool()> acts, std::function<void()> action);
    // A picture that runs `action` when tapped while the form adds or edits.
    input::PictureButton* editingPicture(const char* name, const char* file, const QString& caption,
                                         std::function<void()> action);
    // The calendar picture of `field`: while the form adds or edits, the date picked goes
    // into the field.
    input::PictureButton* datePicture(const char* name, const QString& caption,
                                      framework::Getkey* field);
    // The pictures enabled as their rules say now.
    void followPictures() const { pictures_.follow(); }
    // The pictures enabled as their rules say on every change of the form's state.
    void picturesFollowChanges() { pictures_.followChangesOf(this); }
    // Both: now and on every change.
    void picturesFollowState() { pictures_.followStateOf(this); }

    // The frame of a form with a title laid out `width` x `height`, the form's own
    // `pictures` in the place of the function bar's caption. Answers the frame.
    TouchFrame placeTitledBars(int width, int height,
                               std::initializer_list<input::PictureButton*> pictures);

private:
    touchkit::StatePictures pictures_;
};

// Sizes `form` to the touch layout in use and lays its controls out for it.
template <class Form> void placeForLayout(Form* form)
{
    const framework::TouchLayout layout = framework::currentLayout();
    form->resize(layout.size());
    form->placeControls(layout.width, layout.height);
}

} // namespace memberpos::touchkit
