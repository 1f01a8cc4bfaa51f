/*
 * Fills the form registry with builders stored under screen names; no screen is created here. Four
 * builders stand here, while the adjust windows and the on-screen keyboard add theirs through
 * their own functions.
 */
#include "input/register.h"

#include "framework/formregistry.h"
#include "input/adjustwindow.h"
#include "input/calendar.h"
#include "input/keyboard.h"
#include "input/manualviewer.h"
#include "input/yearpicker.h"

namespace memberpos::input {

using framework::registerForm;

// One line per screen: its registry name and how it is built.
void registerInputForms()
{
    registerForm(QStringLiteral("calendar"), [](QWidget* parent, const QVariantList& args) {
        return new Calendar(parent, args);
    });
    // The pick lists ignore the arguments and take their work areas from the parent widget
    // instead.
    registerForm(QStringLiteral("lookyear"), [](QWidget* parent, const QVariantList&) {
        return new Yearpicker(workAreasOf(parent), parent);
    });
    registerForm(QStringLiteral("ebook"), [](QWidget* parent, const QVariantList& args) {
        return new Manualviewer(parent, args);
    });
    registerForm(QStringLiteral("lookpdf"), [](QWidget* parent, const QVariantList&) {
        return new Pdfpicker(workAreasOf(parent), parent);
    });
    registerAdjustWindows();
    registerKvkeyboard();
}

} // namespace memberpos::input
