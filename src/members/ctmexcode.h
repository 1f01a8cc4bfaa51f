#pragma once
// The member barcode export `ctmexcode` ("會員條碼匯出"): one Code 128 picture per member of
// a member-number range, carrying the member number or the card number (3/99), written as
// a JPEG named after its code into the folder of 3/100. A folder never set or missing, or
// a file that cannot be written, stops the run with a message naming it; a code with
// characters a file name should not carry (anything but letters, digits, '-' and '_') is
// skipped and named in the closing message, so no picture lands outside the folder.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace memberpos::framework {
class Pchoice_w;
}

namespace memberpos::members {

// Writes the Code 128 picture of `code` (scale 2, no rotation) as a JPEG; false, with the
// encoder's or the writer's reason in `error`, when none was written.
bool writeBarcodeJpeg(const QString& code, const QString& file, QString* error = nullptr);

// True for a code that may name a picture file as it stands.
bool exportableCode(const QString& code);

class Ctmexcode : public framework::Stdforms {
    Q_OBJECT

public:
    Ctmexcode(QWidget* parent, const QVariantList& args);

    QLabel* titleLabel;
    framework::Pchoice_w* range;
    input::PictureButton* beginSearch;
    input::PictureButton* endSearch;
    input::PictureButton* keyboard;
    input::PictureButton* okImage;
    input::PictureButton* cancelImage;

    // The export (OK); closes the dialog when it ran to its end.
    void exportCodes();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void search(QLineEdit* end);
    QLineEdit* lastEnd_ = nullptr; // the range end that last had the focus
};

void registerCtmexcode();

} // namespace memberpos::members
