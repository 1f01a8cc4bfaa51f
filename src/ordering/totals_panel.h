#pragma once
// The totals panel of the ordering screens: captioned boxes and keys two to a row, read-only,
// found again by their names.
#include "platform/text/message.h"

#include <map>
#include <string>
#include <vector>

class QWidget;

namespace memberpos::framework {
class Getkey;
class Stextbox;
} // namespace memberpos::framework

namespace memberpos::ordering {

struct TotalsField {
    const char* name;
    const text::Message& caption;
    bool key = false; // a Getkey carrying its own caption, else a label and a Stextbox
};

// A panel under `parent` with the fields in order, each box or key entered in its map.
QWidget* buildTotalsPanel(QWidget* parent, const std::vector<TotalsField>& fields,
                          std::map<std::string, framework::Stextbox*>& boxes,
                          std::map<std::string, framework::Getkey*>& keys);

} // namespace memberpos::ordering
