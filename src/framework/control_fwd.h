#pragma once
// The controls, views, toolbars and ports a form's header names by pointer, declared once
// so the header needs none of their own headers.
#include "platform/db/db_fwd.h"

class QAbstractButton;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QTableWidget;
class QToolButton;
class QWidget;

namespace memberpos::device {
class Kvmscom;
} // namespace memberpos::device

namespace memberpos::framework {
class Chkbox;
class Cmdmenu;
class Fgetkey;
class Fpointer;
class Getkey;
class Opkey;
class Prtseter;
class Stextbox;
class Textget;
class ViewRowsModel;
class Xbrowse;
} // namespace memberpos::framework

namespace memberpos::input {
class Funbar;
class PictureButton;
class Toolbar1;
} // namespace memberpos::input
