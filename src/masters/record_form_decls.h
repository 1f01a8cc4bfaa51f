#pragma once
// The names the headers of the record forms point at without needing their definitions:
// the views, the framework's fields and bars and the touch pictures.
#include "platform/db/db_fwd.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace memberpos::framework {
class Chkbox;
class Fgetkey;
class Fpointer;
class Getkey;
class Stextbox;
class Textget;
class Xbrowse;
} // namespace memberpos::framework

namespace memberpos::input {
class Funbar;
class PictureBar;
class PictureButton;
class Toolbar1;
} // namespace memberpos::input
