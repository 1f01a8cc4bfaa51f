#pragma once
// What a picker an ordering screen opens reads through: the opening screen's path
// (`psqlquery`) and look, or, opened on its own, those of the settings as that screen reads
// them; its own local reads, and a server reader made again at every read (the host's
// reader may be in use by the touch that opened the picker, and the program's link may have
// been opened or lost since the last read).
#include "ordering/look.h"
#include "ordering/repository.h"

#include <QRect>
#include <QString>
#include <QVariant>
#include <map>
#include <memory>

class QWidget;

namespace memberpos::db {
class Connection;
}

namespace memberpos::ordering {

class PickerSource {
public:
    bool psqlquery = false;
    // The reads on the path psqlquery names.
    OrderingRepository& repository();

protected:
    // The path and look of the screen `parent` is, else of `settings`; the local reads
    // through `conn`, the ordering tables made first where they are missing.
    void takeHostSource(QWidget* parent, const std::map<QString, QVariant>& settings,
                        db::Connection& conn);

    OrderingLook look_;
    std::unique_ptr<OrderingRepository> local_;
    std::unique_ptr<OrderingRepository> server_;
};

// The place of a picker of `width` x `height` asked for at `top`, `left`: no larger than
// the screen's free area, and moved inside it.
QRect pickerPlace(int top, int left, int width, int height);

} // namespace memberpos::ordering
