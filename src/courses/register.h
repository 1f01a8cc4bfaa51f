#pragma once
// The class schedule screens, registered by name.
namespace memberpos::courses {

void registerCoursesForms();

} // namespace memberpos::courses
