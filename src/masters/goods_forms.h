#pragma once
// Registers the goods master and its query, copy and adjust windows under their names
// (goods, goodsfmt, goodref, scr_goods) so that menus and other forms open them by name.

namespace memberpos::masters {

void registerGoodsForms();

} // namespace memberpos::masters
