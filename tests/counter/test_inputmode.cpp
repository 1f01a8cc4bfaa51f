// The counter's input box: what each mode takes is typed, and its caption is its own.
#include "counter/inputmode.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

namespace memberpos::test {
namespace {

TEST(InputModes, InputModesAreTypedNotTexts)
{
    // Every mode has a caption of its own in both languages.
    using counter::InputMode;
    const InputMode modes[] = {InputMode::CardSearch,   InputMode::NewItem,
                               InputMode::MemberSearch, InputMode::IdnoSearch,
                               InputMode::TelSearch,    InputMode::AddressSearch};
    std::set<std::string> zh, en;
    for (const InputMode m : modes) {
        zh.insert(counter::inputModeCaption(m).zh);
        en.insert(counter::inputModeCaption(m).en);
        EXPECT_EQ(counter::isMemberSearch(m), m != InputMode::NewItem);
    }
    EXPECT_EQ(zh.size(), std::size(modes));
    EXPECT_EQ(en.size(), std::size(modes));
}

} // namespace
} // namespace memberpos::test
