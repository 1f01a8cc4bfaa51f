#pragma once
// `class3`: the staff confirmation of a table opening under its second name, the same
// dialog as `class2` (account, password and shift), for maps set to ask through it.
namespace memberpos::ordering {

void registerClass3();

} // namespace memberpos::ordering
