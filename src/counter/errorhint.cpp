/*
 * Builds a fixed-size dialog of text lines above one OK picture button and registers it by name.
 * The constructor does all the work: the labels are stacked in the order they are created, the
 * button comes last, and its click ends in accept(). No setting or table is read here, as the
 * texts come from the message tables.
 */
#include "counter/errorhint.h"

#include "core/messages.h"
#include "framework/formregistry.h"
#include "input/keypad_messages.h"
#include "input/touchwidgets.h"
#include "sale/checkout_messages.h"

#include <QFont>
#include <QLabel>
#include <QVBoxLayout>

namespace memberpos::counter {

Errorhint::Errorhint(QWidget* parent) : Stdforms(QStringLiteral("stdforms"), parent)
{
    setObjectName(QStringLiteral("errorhint"));
    setWindowTitle(core::text(sale::msg::errorhintTitle));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    pxytype = 5;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->setSpacing(10);
    // Appends to the layout, so the order of the calls is the order on screen. The label is
    // returned for styling that only one line needs, as the note's colour below.
    const auto label = [this, layout](const char* name, const core::Message& m, int pixels,
                                      bool bold, Qt::Alignment align) {
        auto* l = new QLabel(core::text(m), this);
        l->setObjectName(QString::fromLatin1(name));
        QFont f = l->font();
        f.setPixelSize(pixels);
        f.setBold(bold);
        l->setFont(f);
        l->setAlignment(align);
        layout->addWidget(l);
        return l;
    };
    label("Slabel1", sale::msg::errorhintTitle, 22, true, Qt::AlignCenter);
    label("Slabel2", sale::msg::errorhintHeading, 20, true, Qt::AlignCenter);
    const core::Message* steps[] = {&sale::msg::errorhintStep1, &sale::msg::errorhintStep2,
                                    &sale::msg::errorhintStep3, &sale::msg::errorhintStep4,
                                    &sale::msg::errorhintStep5, &sale::msg::errorhintStep6};
    // Slabel1 and Slabel2 are taken above, so the six steps become Slabel3 to Slabel8. A seventh
    // step would collide with the note's name, Slabel9.
    int n = 3;
    for (const core::Message* m : steps) {
        // Held in a local because constData() points into it while label() runs.
        const QByteArray name = "Slabel" + QByteArray::number(n++);
        label(name.constData(), *m, 18, false, Qt::AlignLeft | Qt::AlignVCenter);
    }
    label("Slabel9", sale::msg::errorhintNote, 16, false, Qt::AlignCenter)
        ->setStyleSheet(QStringLiteral("color: #b00000;"));

    ok_ = new input::PictureButton(QStringLiteral("okbtn"), QStringLiteral("okbtn.jpg"),
                                   core::text(input::msg::ok), this);
    ok_->setFixedSize(96, 56);
    layout->addWidget(ok_, 0, Qt::AlignHCenter);
    connect(ok_, &QAbstractButton::clicked, this, &QDialog::accept);

    adjustSize();
    setFixedSize(size());
    start();
}

void registerErrorhint()
{
    framework::registerForm(QStringLiteral("errorhint"),
                            [](QWidget* parent, const QVariantList&) -> framework::Stdforms* {
                                return new Errorhint(parent);
                            });
}

} // namespace memberpos::counter
