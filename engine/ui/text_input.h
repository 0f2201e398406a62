#pragma once
// A one-line text field. Text is UTF-8; the caret, the selection and `characterLimit` count
// characters (code points), never bytes, so a limit never cuts a letter in half. A press
// focuses it; typed text (the keyboard's text events, the script's `type`) goes to the focused
// field; Return submits, Escape leaves it.
#include "engine/ui/ui_draw_context.h"
#include "engine/core/event.h"
#include "engine/ui/widget.h"

#include <string>
#include <string_view>

namespace engine {

class TextInput : public Widget {
public:
    std::string placeholder;
    // Characters at most; 0 for no limit.
    int characterLimit = 0;
    TextStyle style;
    Color backgroundColor{1, 1, 1, 0.95f};
    Color selectionColor{0.55f, 0.7f, 1, 0.8f};
    Color placeholderColor{0.5f, 0.5f, 0.5f, 1};
    Event<const std::string&> onChange{"onChange"};
    Event<const std::string&> onSubmit{"onSubmit"};

    TextInput();
    const std::string& text() const { return text_; }
    // Replaces the text (control characters dropped, cut to the limit; invalid UTF-8 is refused
    // with a log line).
    bool SetText(std::string_view utf8, bool notify = true);
    size_t length() const;

    // Caret and selection, in characters; the selection runs between the anchor and the caret.
    size_t caret() const { return caret_; }
    size_t selectionStart() const { return std::min(anchor_, caret_); }
    size_t selectionEnd() const { return std::max(anchor_, caret_); }
    bool hasSelection() const { return anchor_ != caret_; }
    void Select(size_t from, size_t to);
    void SelectAll() { Select(0, length()); }
    void MoveCaret(int delta, bool extendSelection);
    void MoveCaretTo(size_t index, bool extendSelection);

    // Typing: replaces the selection with `utf8` less its control characters, keeps what fits the
    // limit. False when the text is not valid UTF-8 (nothing changes then).
    bool Insert(std::string_view utf8);
    void Backspace();
    void DeleteForward();
    void Submit();

    bool focused() const;
    void Focus();
    void Blur();
    static TextInput* Focused();

    bool TakesInput() const override { return true; }
    void OnUIPress(Vector2 at) override;
    void Draw(UIDrawContext& ctx) const override;
    std::string DisplayText() const override { return text_; }
    void OnDisable() override;
    void VisitFields(FieldVisitor& v) const override;

private:
    void replaceSelection(std::string_view utf8);
    std::string text_;
    size_t caret_ = 0;
    size_t anchor_ = 0;
};

}  // namespace engine
