/*
 * Drives one ImGui context through its frames. begin() passes in the display size and time step
 * and opens a frame; end() closes it and returns the draw data. Both make the context current
 * first, and inFrame_ keeps NewFrame and its closing call paired.
 */
#include "engine/render/detail/GuiContext.h"

#include <imgui.h>

#include <algorithm>

namespace engine {

GuiContext::GuiContext() {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGuiContext* ctx = ImGui::CreateContext();
    context_ = ctx;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // window layouts are not saved between runs
    io.LogFilename = nullptr;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h); // builds the atlas; a drawing backend uploads it
    if (previous) ImGui::SetCurrentContext(previous);
}

GuiContext::~GuiContext() {
    auto* ctx = static_cast<ImGuiContext*>(context_);
    if (inFrame_) {
        ImGui::SetCurrentContext(ctx);
        ImGui::EndFrame();
    }
    ImGui::DestroyContext(ctx);
}

void GuiContext::makeCurrent() {
    ImGui::SetCurrentContext(static_cast<ImGuiContext*>(context_));
}

void GuiContext::begin(glm::ivec2 displaySize, float deltaSeconds) {
    makeCurrent();
    // A second begin() without end() closes the earlier frame undrawn, since NewFrame must not
    // follow an open frame.
    if (inFrame_) ImGui::EndFrame();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(std::max(displaySize.x, 1)),
                            static_cast<float>(std::max(displaySize.y, 1)));
    io.DeltaTime = std::max(deltaSeconds, 1e-4f); // ImGui refuses a zero step
    ImGui::NewFrame();
    inFrame_ = true;
}

void* GuiContext::end() {
    makeCurrent();
    // With no open frame there is nothing to render, so a repeated end() gives null.
    if (!inFrame_) return nullptr;
    inFrame_ = false;
    ImGui::Render();
    return ImGui::GetDrawData();
}

} // namespace engine
