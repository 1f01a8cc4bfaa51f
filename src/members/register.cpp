/*
 * Gathers the form names of this folder into the framework's form registry. Groups with several
 * entries or extra set-up bring their own register function, which is called first; the remaining
 * forms are entered directly with a factory that hands the opener's parent and arguments on to the
 * constructor.
 */
#include "members/register.h"

#include "framework/formregistry.h"
#include "members/cardsearch.h"
#include "members/checkcard.h"
#include "members/ctm_form.h"
#include "members/ctmexcode.h"
#include "members/ctmimport.h"
#include "members/disppoint.h"
#include "members/getcam.h"
#include "members/lookcardsr.h"
#include "members/lose.h"
#include "members/tcard_form.h"
#include "members/vipcnast_form.h"
#include "members/vipset.h"

namespace memberpos::members {

void registerMembersForms()
{
    registerCtmForms();
    registerVipcnastForms();
    registerTcardForms();
    registerCtmimport();
    registerCtmexcode();
    registerGetcam();
    using framework::registerForm;
    // Forms are opened by this text alone, so a name changed here must change in each openForm
    // call that uses it; the compiler does not notice a mismatch.
    registerForm(QStringLiteral("vipset"), [](QWidget* parent, const QVariantList& args) {
        return new Vipset(parent, args);
    });
    registerForm(QStringLiteral("lose"),
                 [](QWidget* parent, const QVariantList& args) { return new Lose(parent, args); });
    registerForm(QStringLiteral("checkcard"), [](QWidget* parent, const QVariantList& args) {
        return new Checkcard(parent, args);
    });
    registerForm(QStringLiteral("cardsearch"), [](QWidget* parent, const QVariantList& args) {
        return new Cardsearch(parent, args);
    });
    registerForm(QStringLiteral("disppoint"), [](QWidget* parent, const QVariantList& args) {
        return new Disppoint(parent, args);
    });
    // A class of its own beside Disppoint: the opener chooses between the two by name, not by an
    // argument.
    registerForm(QStringLiteral("disppoint2"), [](QWidget* parent, const QVariantList& args) {
        return new Disppoint2(parent, args);
    });
    registerForm(QStringLiteral("lookcardsr"), [](QWidget* parent, const QVariantList& args) {
        return new Lookcardsr(parent, args);
    });
}

} // namespace memberpos::members
