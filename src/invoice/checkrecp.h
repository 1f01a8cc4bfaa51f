#pragma once
// The invoice printer's probe window (`checkrecp`): it asks the two-part roll invoice
// printer on the given port for its status byte and answers the byte's decimal text
// ("22"), or "0" when nothing came back or the window was closed. The general settings
// open it from their devices page to learn the code a ready printer sends, which the
// checkout's own probe then expects.
#include "framework/control_fwd.h"
#include "framework/stdforms.h"

namespace memberpos::invoice {

// The check code holds two digits.
inline constexpr int kProbeCodeWidth = 2;

class Checkrecp : public framework::Stdforms {
    Q_OBJECT

public:
    // args: the port number (0: none set).
    Checkrecp(QWidget* parent, const QVariantList& args);

    int port() const { return port_; }
    // "檢查": probes the printer; closes with the answer, or stays open after a message.
    void check();

private:
    int port_ = 0;
};

// What the settings page's "偵測" does: opens `checkrecp` on `port` and gives the text
// its check-code box is to hold. `shown` is what the box holds now (the stored code unless
// the user changed it). No answer (or 0) shows the no-printer message and gives "0"; an
// answer wider than the two digits the code holds shows that it does not fit and keeps
// `shown`, since its first two digits are a code the printer never sends.
QString detectProbeCode(int port, const QString& shown, QWidget* parent = nullptr);

} // namespace memberpos::invoice
