/*
 * Edits a copy of the picture belonging to a panel on the calling form. The constructor finds the
 * panel and takes its picture; replace, turn and remove work on image_ and record in file_,
 * quarters_ and changed_ how it came about. keep reads those three to choose the panel call that
 * stores the result. draw must follow each change of image_, as the label holds only a scaled
 * pixmap.
 */
#include "framework/photoedit.h"

#include "core/msgbox.h"
#include "framework/classlib_more.h"
#include "framework/formregistry.h"
#include "framework/messages.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTransform>
#include <QVBoxLayout>

namespace memberpos::framework {

namespace {

// The panel whose picture object `path` names on the calling form.
Getphoto* panelOf(QWidget* caller, const QString& path)
{
    // Climbs from the named control, itself included, through its parents to the first Getphoto. A
    // caller that is null or no Stdforms gives null, which the constructor answers by disabling
    // the editing keys.
    auto* form = qobject_cast<Stdforms*>(caller);
    QWidget* object = form ? form->control(path) : nullptr;
    for (QObject* o = object; o; o = o->parent())
        if (auto* panel = qobject_cast<Getphoto*>(o))
            return panel;
    return nullptr;
}

} // namespace

Photoedit::Photoedit(QWidget* parent, const QVariantList& args)
    : Stdforms(QStringLiteral("photoedit"), parent),
      panel_(panelOf(parent, args.value(1).toString()))
{
    setWindowTitle(core::text(msg::photoeditTitle));
    pxytype = 5;
    QFont f = font();
    f.setPixelSize(16);
    setFont(f);
    if (panel_)
        image_ = panel_->picture();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 12, 16, 12);
    picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setFrameShape(QFrame::Box);
    picture->setAlignment(Qt::AlignCenter);
    picture->setMinimumSize(320, 240);
    // With the pixmap's size hint ignored, a large picture cannot push the window wider, nor can
    // each redraw change the label's size and bring on another.
    picture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    outer->addWidget(picture, 1);

    auto* keys = new QHBoxLayout;
    const auto key = [this, keys](const char* name, const core::Message& caption) {
        auto* b = new QPushButton(core::text(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        b->setMinimumSize(112, 48);
        keys->addWidget(b);
        return b;
    };
    replacebtn = key("replacebtn", msg::photoeditReplace);
    turnbtn = key("turnbtn", msg::photoeditTurn);
    removebtn = key("removebtn", msg::photoeditRemove);
    keys->addStretch(1);
    okbtn = key("okbtn", core::msg::buttonOk);
    cancelbtn = key("cancelbtn", core::msg::buttonCancel);
    outer->addLayout(keys);
    connect(replacebtn, &QPushButton::clicked, this, &Photoedit::replace);
    connect(turnbtn, &QPushButton::clicked, this, &Photoedit::turn);
    connect(removebtn, &QPushButton::clicked, this, &Photoedit::remove);
    connect(okbtn, &QPushButton::clicked, this, &Photoedit::keep);
    connect(cancelbtn, &QPushButton::clicked, this, &QDialog::reject);
    // Without the panel there is no record to put a picture into.
    for (QPushButton* b : {replacebtn, turnbtn, removebtn, okbtn})
        b->setEnabled(panel_ != nullptr);

    resize(720, 600);
    draw();
    start();
}

void Photoedit::resizeEvent(QResizeEvent* e)
{
    Stdforms::resizeEvent(e);
    draw();
}

void Photoedit::draw()
{
    if (image_.isNull()) {
        picture->setPixmap({});
        picture->setText(core::text(msg::photoeditNone));
        return;
    }
    // Scales from the full image_ each time, so repeated resizing does not wear the picture down.
    picture->setPixmap(QPixmap::fromImage(image_).scaled(
        picture->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void Photoedit::replace()
{
    const QString file = Getphoto::chooseFile(this);
    if (file.isEmpty())
        return;
    // Loaded into a local first, so an unreadable file leaves the current picture and its state as
    // they were.
    const QImage chosen(file);
    if (chosen.isNull()) {
        core::msgbox(core::text(msg::photoeditUnreadable).arg(QDir::toNativeSeparators(file)));
        return;
    }
    image_ = chosen;
    file_ = file;
    quarters_ = 0;
    changed_ = true;
    draw();
}

void Photoedit::turn()
{
    if (image_.isNull())
        return;
    // A field that only names a file would need that file rewritten, which belongs to
    // whoever put it there, not to this record.
    if (!panel_->holdsPicture()) {
        core::msgbox(core::text(msg::photoeditNoTurn));
        return;
    }
    image_ = image_.transformed(QTransform().rotate(90));
    // Wraps at four: after a full circle the count is 0 again and keep can treat the picture as
    // unturned.
    quarters_ = (quarters_ + 1) % 4;
    changed_ = true;
    draw();
}

void Photoedit::remove()
{
    if (image_.isNull())
        return;
    image_ = QImage();
    file_.clear();
    quarters_ = 0;
    changed_ = true;
    draw();
}

void Photoedit::keep()
{
    // The order of the cases matters: a turned picture goes before the file, because the file on
    // disk lacks the turn. Replace and one turn calls storeImage; replace and four turns calls
    // storePicture. Four turns of the panel's own picture store nothing and still count as
    // success.
    if (changed_) {
        bool stored = true;
        if (image_.isNull())
            stored = panel_->removePicture();
        else if (quarters_ != 0)
            stored = panel_->storeImage(image_);
        else if (!file_.isEmpty())
            // The chosen file as it is, as 新增 takes it.
            stored = panel_->storePicture(file_);
        // On failure the dialog stays open with the edits intact and pkeyvalue unset.
        if (!stored) {
            core::msgbox(core::text(msg::photoeditNotStored));
            return;
        }
        pkeyvalue = QStringLiteral("T");
    }
    accept();
}

void registerPhotoedit()
{
    registerForm(QStringLiteral("photoedit"), [](QWidget* parent, const QVariantList& args) {
        return new Photoedit(parent, args);
    });
}

} // namespace memberpos::framework
