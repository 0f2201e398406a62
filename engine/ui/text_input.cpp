/*
 * Edits a line of text and draws it with its caret and selection. Edits go through SetText or
 * replaceSelection, which write text_ and place the caret after the new text. Positions are
 * character indices, turned into byte offsets only to cut the string; anchor_ equals caret_ when
 * nothing is selected. Focus is a single reference shared by all fields, so focusing one takes it
 * from another. OnUIPress and Draw both measure text prefixes to relate characters to x positions.
 */
#include "engine/ui/text_input.h"

#include "engine/core/fields.h"
#include "engine/core/services.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "engine/ui/utf8.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// The field that takes typed text.
struct Focus {
    Ref<TextInput> field;
};
Ref<TextInput>& focus() { return Services::Get<Focus>().field; }
// In UI units, scaled where used. Press and drawing must use the same padding, or the caret would
// land beside the pressed character.
constexpr float kPadding = 8;

// A field holds one line of printable text: control characters (C0 with tab and newline, DEL,
// C1) are dropped, whether typed, pasted or scripted. `s` is valid UTF-8.
std::string withoutControls(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // Plain char may be signed; bytes from 0x80 up would then be negative and be dropped as
        // control characters.
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7f) continue;
        if (c == 0xc2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) <= 0x9f) {
            ++i;  // U+0080..U+009F
            continue;
        }
        out += s[i];
    }
    return out;
}
}  // namespace

TextInput::TextInput() {
    style.color = Color::black();
    style.align = TextAlign::MiddleLeft;
}

size_t TextInput::length() const { return utf8::Length(text_); }

bool TextInput::SetText(std::string_view s, bool notify) {
    if (!utf8::Valid(s)) {
        Log::Warningf("TextInput {}: text is not valid UTF-8; kept the old text", gameObject()->path());
        return false;
    }
    std::string next = withoutControls(s);
    // Applied after control characters are gone, so they use up no room: with a limit of 3, "a",
    // tab, "bcd" becomes "abc".
    if (characterLimit > 0 && utf8::Length(next) > static_cast<size_t>(characterLimit))
        next = utf8::Prefix(next, static_cast<size_t>(characterLimit));
    bool changed = next != text_;
    text_ = std::move(next);
    // Set before the event, so listeners never see a caret beyond the new text.
    caret_ = anchor_ = length();
    if (changed && notify) onChange.Raise(text_);
    return true;
}

void TextInput::Select(size_t from, size_t to) {
    size_t n = length();
    // The order is kept: Select(5, 2) puts the caret at 2 and the anchor at 5.
    anchor_ = std::min(from, n);
    caret_ = std::min(to, n);
}

void TextInput::MoveCaretTo(size_t index, bool extend) {
    caret_ = std::min(index, length());
    if (!extend) anchor_ = caret_;
}

void TextInput::MoveCaret(int delta, bool extend) {
    // Without shift, an arrow first collapses the selection to its side.
    if (!extend && hasSelection()) {
        MoveCaretTo(delta < 0 ? selectionStart() : selectionEnd(), false);
        return;
    }
    // Signed arithmetic, since moving left from 0 would wrap around in size_t. MoveCaretTo handles
    // the upper end.
    long next = static_cast<long>(caret_) + delta;
    MoveCaretTo(static_cast<size_t>(std::max(0L, next)), extend);
}

void TextInput::replaceSelection(std::string_view s) {
    // Both offsets are needed before the text changes. In "héllo", characters 2 to 3 are bytes 3
    // to 4, because é takes two bytes.
    size_t a = utf8::ByteOffset(text_, selectionStart()), b = utf8::ByteOffset(text_, selectionEnd());
    size_t at = selectionStart();
    text_.replace(a, b - a, s);
    caret_ = anchor_ = at + utf8::Length(s);
}

bool TextInput::Insert(std::string_view s) {
    if (!utf8::Valid(s)) return false;
    size_t keep = length() - (selectionEnd() - selectionStart());
    std::string add = withoutControls(s);
    if (characterLimit > 0) {
        // The selected text frees its room: 8 characters with 3 selected and a limit of 10 leave
        // room for 5. The comparison keeps the unsigned subtraction from wrapping when the limit
        // was lowered below the text's length.
        size_t room = static_cast<size_t>(characterLimit) > keep ? static_cast<size_t>(characterLimit) - keep : 0;
        add = utf8::Prefix(add, room);
    }
    // With a selection, an empty insert still goes on and deletes it.
    if (add.empty() && !hasSelection()) return true;
    replaceSelection(add);
    onChange.Raise(text_);
    return true;
}

void TextInput::Backspace() {
    if (!hasSelection()) {
        if (caret_ == 0) return;
        // Selects the character before the caret, so one replacement serves both cases. It removes
        // one code point; a letter with a separate combining accent takes two steps.
        anchor_ = caret_ - 1;
    }
    replaceSelection({});
    onChange.Raise(text_);
}

void TextInput::DeleteForward() {
    if (!hasSelection()) {
        if (caret_ >= length()) return;
        anchor_ = caret_ + 1;
    }
    replaceSelection({});
    onChange.Raise(text_);
}

void TextInput::Submit() {
    // Listeners run while the field still has focus. If one focuses another field, Blur leaves
    // that focus alone.
    onSubmit.Raise(text_);
    Blur();
}

bool TextInput::focused() const { return focus().get() == this; }
void TextInput::Focus() { focus() = Ref<TextInput>(this); }
void TextInput::Blur() {
    if (focused()) focus() = nullptr;
}
TextInput* TextInput::Focused() {
    TextInput* f = focus().get();
    // Focus can be given to an inactive field, which must not receive typing.
    return f && f->isActiveAndEnabled() ? f : nullptr;
}

void TextInput::OnDisable() { Blur(); }

void TextInput::OnUIPress(Vector2 at) {
    Focus();
    // The caret goes to the character boundary nearest the press.
    const Rect& r = worldRect();
    TextStyle s = style;
    s.size *= worldScale();
    float x = at.x - (r.x + kPadding * worldScale());
    size_t n = length(), best = n;
    float bestDist = 1e30f;
    for (size_t i = 0; i <= n; ++i) {
        // Measures whole prefixes at the drawn scale. Boundaries at 0, 10 and 20 with a press at
        // 14 are 14, 4 and 6 away, so the caret goes to 1; on a tie the earlier one stays.
        float w = TextLayout::Of(utf8::Prefix(text_, i), s, 0).size.x;
        float d = std::abs(w - x);
        if (d < bestDist) bestDist = d, best = i;
    }
    MoveCaretTo(best, false);
}

void TextInput::Draw(UIDrawContext& ctx) const {
    const Rect& r = worldRect();
    float k = worldScale();
    ctx.FillRect(r, backgroundColor * color, 6 * k);
    ctx.StrokeRect(r, focused() ? Color{0.25f, 0.5f, 1, 1} : Color{0.6f, 0.6f, 0.65f, 1}, 1.5f * k, 6 * k);
    Rect inner{r.x + kPadding * k, r.y, std::max(0.0f, r.width - 2 * kPadding * k), r.height};
    TextStyle s = style;
    s.size *= k;
    s.align = TextAlign::MiddleLeft;
    s.wrap = false;
    // Text longer than the field is cut at its border instead of running over its neighbours.
    ctx.PushClip(r);
    if (focused() && hasSelection()) {
        float a = TextLayout::Of(utf8::Prefix(text_, selectionStart()), s, 0).size.x;
        float b = TextLayout::Of(utf8::Prefix(text_, selectionEnd()), s, 0).size.x;
        ctx.FillRect({inner.x + a, r.y + (r.height - s.size) * 0.5f, b - a, s.size}, selectionColor);
    }
    if (text_.empty() && !focused()) {
        TextStyle p = s;
        p.color = placeholderColor;
        ctx.Text(placeholder, inner, p);
    } else {
        ctx.Text(text_, inner, s);
    }
    // The caret blinks twice a second on the frame clock, so screenshots are repeatable.
    if (focused() && std::fmod(Time::unscaledTime(), 1.0f) < 0.5f) {
        float x = inner.x + TextLayout::Of(utf8::Prefix(text_, caret_), s, 0).size.x;
        ctx.Line({x, r.y + (r.height - s.size) * 0.5f}, {x, r.y + (r.height + s.size) * 0.5f}, s.color, 2 * k);
    }
    ctx.PopClip();
}

void TextInput::VisitFields(FieldVisitor& v) const {
    v.Show("text", text_);
    v.FieldIf(characterLimit > 0, "characterLimit", characterLimit);
    v.Show("caret", caret_);
    v.ShowIf(focused(), "focused", true);
    Widget::VisitFields(v);
}

}  // namespace engine
