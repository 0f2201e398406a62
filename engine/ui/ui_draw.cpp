/*
 * Drives one UI frame through Dear ImGui: input goes into ImGuiIO, the laid-out widgets onto the
 * background draw list and the OnGUI calls into a window over the whole screen; the finished draw
 * data is then counted and handed to the presenter. The record and the stats are file-level state
 * that Frame clears and refills, so the references from drawn() and stats() show the latest frame,
 * not a snapshot. CountGuiCall adds to the same stats, which is why they are reset before OnGUI
 * runs.
 */
#include "engine/ui/ui_draw.h"

#include "engine/host/application.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "engine/time/time.h"
#include "engine/ui/ui_draw_context.h"
#include "engine/ui/ui_fonts.h"
#include "engine/ui/ui_screen.h"
#include "engine/ui/widget.h"

#include <imgui.h>

#include <algorithm>

namespace engine {
namespace {
std::vector<DrawnWidget> record;
UIDrawStats frameStats;
std::function<void(ImDrawData*)> presenter;
bool drawing = false;

void feedInput(ImGuiIO& io) {
    Vector2 m = Input::mousePosition();
    // Input counts y from the bottom of the screen, Dear ImGui from the top: on a screen 600 high,
    // y 100 becomes 500.
    io.MousePos = {m.x, static_cast<float>(Screen::height()) - m.y};
    // A quick click presses and releases within one frame; the GUI sees buttons once a frame, so
    // such a press is held for this frame and let go on the next, where it counts as a click.
    for (int b = 0; b < 2; ++b)
        io.MouseDown[b] = Input::GetMouseButton(b) || (Input::GetMouseButtonDown(b) && Input::GetMouseButtonUp(b));
    Vector2 wheel = Input::mouseScrollDelta();
    io.MouseWheel = wheel.y;
    io.MouseWheelH = wheel.x;
}
}  // namespace

// UI y grows upwards, so the top left pixel corner comes from yMax: a rectangle with y 10 and
// height 20 is converted from its edge at 30.
Rect UIDraw::ToPixels(const Rect& ui) {
    Vector2 a = UIScreen::UIToGUI({ui.x, ui.yMax()});
    float k = UIScreen::pixelsPerUnit();
    return {a.x, a.y, ui.width * k, ui.height * k};
}

// Widgets paint in list order; hidden ones are neither drawn nor recorded. `out` may be null, and
// the result counts this call's primitives alone, since the context is new.
long UIDraw::DrawWidgets(ImDrawList* list, const std::vector<LaidOutWidget>& laidOut, std::vector<DrawnWidget>* out) {
    UIDrawContext ctx(list, 1);
    for (auto& e : laidOut) {
        if (!e.visible) continue;
        ctx.setAlpha(e.alpha);
        ctx.PushClip(e.clip);
        e.widget->Draw(ctx);
        ctx.PopClip();
        if (out) out->push_back({Ref<Widget>(e.widget), ToPixels(e.rect), e.widget->DisplayText(), e.alpha});
    }
    return ctx.primitives();
}

void UIDraw::Frame() {
    // Creates the Dear ImGui context on first use, so it must come before GetIO.
    UIFonts::Ensure();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = {static_cast<float>(std::max(1, Screen::width())), static_cast<float>(std::max(1, Screen::height()))};
    // Dear ImGui needs a positive time step; a zero or tiny delta is raised to 0.1 ms.
    io.DeltaTime = std::max(Time::unscaledDeltaTime(), 1e-4f);
    feedInput(io);
    ImGui::NewFrame();
    drawing = true;
    record.clear();
    frameStats = {};
    const auto& laidOut = UILayout::Run();
    frameStats.primitives = DrawWidgets(ImGui::GetBackgroundDrawList(), laidOut, &record);
    frameStats.widgets = static_cast<int>(record.size());

    // The immediate-mode layer: one transparent window over the whole screen.
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::Begin("##OnGUI", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
    Engine::Get().RunOnGUI();
    ImGui::End();
    ImGui::PopStyleVar(2);
    drawing = false;
    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    frameStats.drawLists = data->CmdListsCount;
    frameStats.vertices = data->TotalVtxCount;
    frameStats.indices = data->TotalIdxCount;
    for (int i = 0; i < data->CmdListsCount; ++i) frameStats.commands += data->CmdLists[i]->CmdBuffer.Size;
    // The stats above are filled in even when nothing is presented.
    if (presenter && RenderSystem::screenDrawn()) presenter(data);
}

const std::vector<DrawnWidget>& UIDraw::drawn() { return record; }
const UIDrawStats& UIDraw::stats() { return frameStats; }
void UIDraw::SetPresenter(std::function<void(ImDrawData*)> p) { presenter = std::move(p); }
bool UIDraw::inFrame() { return drawing; }
void UIDraw::CountGuiCall() { ++frameStats.guiCalls; }

}  // namespace engine
