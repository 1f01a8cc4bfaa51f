#pragma once
// The company header form: the nine header globals of the settings file, each in a box
// of its own width, written back whole (blank-padded to the width, leading blanks kept)
// and saved with the settings file on OK.
#include "core/globals.h"
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

#include <QPointer>
#include <vector>

#include <QLineEdit>

namespace memberpos::settingsforms {

struct HeaderField {
    QString name;    // the box's object name (the global's name)
    QString caption; // drawn when the background picture is absent
    int width;       // in Big5 bytes
    QString core::Globals::*member;
};

// The nine header globals in the order of the form.
const std::vector<HeaderField>& headerFields();

class Settitle : public framework::Stdforms {
    Q_OBJECT

public:
    explicit Settitle(QWidget* parent = nullptr, const QVariantList& args = {});

    QLineEdit* box(const QString& name) const;
    input::PictureButton* okPicture() const { return ok_; }
    input::PictureButton* cancelPicture() const { return cancel_; }
    input::PictureButton* keyboardPicture() const { return keyboard_; }
    // True when the captions are drawn by the form (no background picture).
    bool drawsCaptions() const { return drawsCaptions_; }

    // OK: false (form left open) when the settings file could not be written.
    bool save();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    std::vector<QLineEdit*> boxes_;
    QPointer<QLineEdit> target_;
    bool drawsCaptions_ = false;
    input::PictureButton* ok_ = nullptr;
    input::PictureButton* cancel_ = nullptr;
    input::PictureButton* keyboard_ = nullptr;
};

} // namespace memberpos::settingsforms
