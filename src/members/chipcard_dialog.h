#pragma once
// What the chip-card dialogs share: a touch dialog without a title bar, its title label
// across the top, read-only fields under their captions and a row of big pictures at the
// bottom. Nothing in them is typed by hand.
#include "core/messages.h"
#include "framework/control_fwd.h"
#include "framework/stdforms.h"
#include "platform/text/decimal.h"

#include <QString>

#include <functional>

class QFormLayout;
class QHBoxLayout;

namespace memberpos::members {

class ChipDialog : public framework::Stdforms {
    Q_OBJECT

public:
    static constexpr int kWidth = 560;

protected:
    ChipDialog(const QString& name, const core::Message& title, QWidget* parent);

    // A read-only field under its caption.
    QLineEdit* addField(const char* name, const core::Message& caption);
    // A picture of the bottom row: the picture file of the jpg folder with its caption
    // below, or the caption alone when the file is missing.
    QPushButton* addPicture(const char* name, const core::Message& caption, const QString& picture,
                            std::function<void()> action);
    // Sizes the dialog to its contents and opens it (Stdforms::start).
    void finish(const QVariantList& args);

private:
    QFormLayout* fields_;
    QHBoxLayout* pictures_;
};

// A number of points as the point fields show it (the quantity picture).
QString pointsText(const text::Decimal& points);
// The number a point field shows (0 when it holds none).
text::Decimal pointsOf(const QLineEdit* field);

} // namespace memberpos::members
