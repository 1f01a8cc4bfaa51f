#include "ordering/gflavbtn.h"

#include "core/messages.h"
#include "core/msgbox.h"
#include "ordering/flavorform.h"
#include "ordering/messages.h"
#include "ordering/tamenubtn_messages.h"
#include "ordering/tsbomadd.h"

#include <QPushButton>

namespace memberpos::ordering {

Gflavbtn::Gflavbtn(Flavorform& form, QWidget* parent)
    : TasteFace(QStringLiteral("Shape3"), parent), form_(form)
{
}

bool Gflavbtn::touch()
{
    const QString before = form_.pmemo;
    const QString code = tasteCode(ptasteno);
    pselect = !pselect;
    // The set's limits count the flavours chosen before this touch; a touch meets at most
    // one of them, and a refusal keeps the flavour as it was.
    const FlavourLimits limits = form_.limits();
    if (limits.apply()) {
        std::vector<QString> codes;
        for (const Gflavbtn* b : form_.flavourButtons())
            codes.push_back(tasteCode(b->ptasteno));
        const int count = chosenCount(before, codes);
        if (pselect && count + 1 > limits.maxqty) {
            core::msgbox(core::text(msg::flavorMost).arg(limits.maxqty).arg(count));
            pselect = false;
        } else if (!pselect && count - 1 < limits.minqty) {
            core::msgbox(core::text(msg::flavorFewest).arg(limits.minqty).arg(count));
            pselect = true;
        }
    }
    refreshFace();
    const QString codes = withTaste(before, code, pselect);
    if (codes.size() > kMemoWidth) {
        form_.markFlavours(before);
        core::msgbox(core::text(msg::memoFull).arg(kMemoWidth / (kTasteCodeWidth + 1)));
        return true;
    }
    form_.markFlavours(codes);
    QString why;
    const auto list = readTasteList(form_.repository(), &why);
    if (!list) {
        // The picker keeps its choice, and so do the marks.
        form_.markFlavours(before);
        qWarning("ordering: server read failed: %s", qUtf8Printable(why));
        core::msgbox(core::text(msg::flavorChannelFailed));
        return false;
    }
    form_.setChoice(codes, list->sum(codes));
    return true;
}

} // namespace memberpos::ordering
