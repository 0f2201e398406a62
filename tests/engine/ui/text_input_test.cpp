// Text fields count characters, not bytes, and never split a letter.
#include "engine/ui/utf8.h"
#include "ui_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using ui_testing::UIFixture;

namespace {
// Types into text fields and checks the text, the caret and the callbacks, all counted in
// characters whatever their length in UTF-8. A case starts with one text, inserts another and
// names the result; a limit of 0 means no limit. Text that is too long is cut to what fits, while
// invalid UTF-8 is refused as a whole and leaves the field unchanged.
struct LimitCase {
    const char* name;
    int limit;
    const char* before;
    const char* typed;
    const char* after;
};

class Limit : public testing::TestWithParam<LimitCase> {};

TEST_P(Limit, KeepsWhatFitsInCharacters) {
    const LimitCase& c = GetParam();
    UIFixture f;
    auto* field = UI::Create<TextInput>("Nickname", f.rootT(), {300, 50});
    field->characterLimit = c.limit;
    field->SetText(c.before);
    // Insert returns true even when nothing fits, as in the "full" case; false is kept for broken
    // input.
    EXPECT_TRUE(field->Insert(c.typed));
    EXPECT_EQ(field->text(), c.after);
    EXPECT_TRUE(utf8::Valid(field->text()));
    // The caret ends up behind the last character kept, and its position is a character count, not
    // a byte offset.
    EXPECT_EQ(field->caret(), utf8::Length(c.after));
}

// In "fourByte" one emoji fills the single place left after "a". The "controls" literal is split
// after some escapes because a hex escape takes in every hex digit that follows: \x07 directly
// before c would become \x07c. Dropped characters do not use up the limit, so three BELs still
// leave room for "xyz".
INSTANTIATE_TEST_SUITE_P(Cases, Limit,
                         testing::Values(LimitCase{"ascii", 5, "Tom", "my cat", "Tommy"},
                                         LimitCase{"twoByteLetters", 4, "Zo", "ëéè", "Zoëé"},
                                         LimitCase{"latinExtended", 3, "", "ŐŁśż", "ŐŁś"},
                                         LimitCase{"fourByte", 2, "a", "😺😺", "a😺"},
                                         LimitCase{"full", 3, "abc", "d", "abc"},
                                         LimitCase{"noLimit", 0, "Zoë", " & Łukasz", "Zoë & Łukasz"},
                                         // ESC, BEL, DEL, a C1 control, tab and newline are dropped
                                         LimitCase{"controls", 0, "a", "b\x1b[31m\x07" "c\x7f" "d\xc2\x85" "e\tf\n", "ab[31mcdef"},
                                         LimitCase{"controlsTakeNoRoom", 3, "", "\x07\x07\x07xyz", "xyz"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextInput, EditsWholeCharactersAndRefusesBrokenUtf8) {
    UIFixture f;
    auto* field = UI::Create<TextInput>("Nickname", f.rootT(), {300, 50});
    std::vector<std::string> changes;
    field->onChange.Add([&](const std::string& t) { changes.push_back(t); });
    field->SetText("Chloë");
    field->Backspace();
    EXPECT_EQ(field->text(), "Chlo");
    // The caret goes from 4 back to 2, between "h" and "l"; the next move extends a selection over
    // "l", which Insert then replaces.
    field->MoveCaret(-2, false);
    field->MoveCaret(1, true);  // select "l"
    EXPECT_TRUE(field->Insert("ø"));
    EXPECT_EQ(field->text(), "Chøo");
    EXPECT_FALSE(field->Insert("\xC3"));            // a lone lead byte
    EXPECT_FALSE(field->Insert("\xE0\x80\xAF"));     // overlong
    EXPECT_FALSE(field->SetText("\xED\xA0\x80"));    // a surrogate
    EXPECT_EQ(field->text(), "Chøo");
    // The three refused calls add no entry, so listeners hear only of real changes.
    EXPECT_EQ(changes, (std::vector<std::string>{"Chloë", "Chlo", "Chøo"}));
    // A limit set later cuts the next assignment at a character boundary.
    field->characterLimit = 3;
    // Four characters against a limit of 3: the "!" goes and the two-byte "ë" stays whole.
    field->SetText("Zoë!");
    EXPECT_EQ(field->text(), "Zoë");
}

TEST(TextInput, ATapFocusesTypedTextArrivesAndReturnSubmits) {
    UIFixture f;
    auto* field = UI::Create<TextInput>("Nickname", f.rootT(), {300, 50}, {0, 100});
    std::string submitted;
    field->onSubmit.Add([&](const std::string& t) { submitted = t; });
    // The return value tells whether a field took the text.
    EXPECT_FALSE(UIInput::TypeText("x"));  // nothing focused yet
    f.tap({0, 100});
    EXPECT_TRUE(field->focused());
    EXPECT_TRUE(UIInput::TypeText("Zoë"));
    Input::Enqueue({InputEvent::Type::KeyDown, 0, {}, KeyCode::Return});
    f.step();
    // The key is released as well, so it does not stay held for the rest of the test.
    Input::Enqueue({InputEvent::Type::KeyUp, 0, {}, KeyCode::Return});
    f.step();
    EXPECT_EQ(submitted, "Zoë");
    EXPECT_FALSE(field->focused());
    // A press elsewhere also takes the focus away.
    f.tap({0, 100});
    f.tap({0, -300});
    EXPECT_FALSE(field->focused());
}
}  // namespace
