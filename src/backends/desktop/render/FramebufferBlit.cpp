/*
 * Puts a whole texture on the window with a GL framebuffer blit inside SDL's own context. For
 * builds the object once the renderer is known to be GL and the entry points are loaded, so the
 * other methods call through gl_ without testing it. Copy then flushes SDL's queue, takes the
 * texture's read framebuffer from the cache kept by ReadBuffer, blits from it and restores the
 * state it touched. That cache is keyed by texture address, so Forget has to come before a copied
 * texture is destroyed.
 */
#include "backends/desktop/render/FramebufferBlit.h"

#include <string_view>
#include <type_traits>

#include <SDL.h>
#include <SDL_opengl.h>

#include "engine/core/Log.h"

namespace vandor::backends::desktop {

// The GL entry points used, looked up through SDL so the game links no GL library.
struct FramebufferBlit::Gl {
    using GetIntegerv = void(APIENTRY*)(GLenum, GLint*);
    using IsEnabled = GLboolean(APIENTRY*)(GLenum);
    using Toggle = void(APIENTRY*)(GLenum);
    using GenFramebuffers = void(APIENTRY*)(GLsizei, GLuint*);
    using DeleteFramebuffers = void(APIENTRY*)(GLsizei, const GLuint*);
    using BindFramebuffer = void(APIENTRY*)(GLenum, GLuint);
    using FramebufferTexture2D = void(APIENTRY*)(GLenum, GLenum, GLenum, GLuint, GLint);
    using CheckFramebufferStatus = GLenum(APIENTRY*)(GLenum);
    using BlitFramebuffer = void(APIENTRY*)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint,
                                            GLbitfield, GLenum);

    GetIntegerv getIntegerv = nullptr;
    IsEnabled isEnabled = nullptr;
    Toggle enable = nullptr;
    Toggle disable = nullptr;
    GenFramebuffers genFramebuffers = nullptr;
    DeleteFramebuffers deleteFramebuffers = nullptr;
    BindFramebuffer bindFramebuffer = nullptr;
    FramebufferTexture2D framebufferTexture2D = nullptr;
    CheckFramebufferStatus checkFramebufferStatus = nullptr;
    BlitFramebuffer blitFramebuffer = nullptr;

    // Stops at the first name that does not resolve, leaving the later pointers null; For then
    // drops the whole table rather than use part of it.
    bool Load() {
        const auto load = [](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                SDL_GL_GetProcAddress(name));
            return function != nullptr;
        };
        return load(getIntegerv, "glGetIntegerv") && load(isEnabled, "glIsEnabled") &&
               load(enable, "glEnable") && load(disable, "glDisable") &&
               load(genFramebuffers, "glGenFramebuffers") &&
               load(deleteFramebuffers, "glDeleteFramebuffers") &&
               load(bindFramebuffer, "glBindFramebuffer") &&
               load(framebufferTexture2D, "glFramebufferTexture2D") &&
               load(checkFramebufferStatus, "glCheckFramebufferStatus") &&
               load(blitFramebuffer, "glBlitFramebuffer");
    }
};

std::unique_ptr<FramebufferBlit> FramebufferBlit::For(SDL_Renderer& renderer) {
    SDL_RendererInfo info{};
    // The null test on the name comes before the string_view, which would otherwise measure a null
    // string. A current context is needed too, as the entry points are looked up for it.
    if (SDL_GetRendererInfo(&renderer, &info) != 0 || info.name == nullptr ||
        std::string_view(info.name) != "opengl" || SDL_GL_GetCurrentContext() == nullptr) {
        return nullptr;
    }
    auto gl = std::make_unique<Gl>();
    if (!gl->Load()) {
        return nullptr;
    }
    return std::make_unique<FramebufferBlit>(Made{}, renderer, std::move(gl));
}

FramebufferBlit::FramebufferBlit(Made, SDL_Renderer& renderer, std::unique_ptr<Gl> gl)
    : renderer_(renderer), gl_(std::move(gl)) {}

FramebufferBlit::~FramebufferBlit() {
    if (SDL_GL_GetCurrentContext() == nullptr) {
        return;  // gone with the context
    }
    // Entries of 0 may be passed as well: GL ignores that name when deleting.
    for (const auto& [texture, buffer] : buffers_) {
        gl_->deleteFramebuffers(1, &buffer);
    }
}

// Without the erase, a later texture given the same address would be copied through the old
// framebuffer.
void FramebufferBlit::Forget(SDL_Texture* texture) {
    if (const auto it = buffers_.find(texture); it != buffers_.end()) {
        if (it->second != 0) {
            gl_->deleteFramebuffers(1, &it->second);
        }
        buffers_.erase(it);
    }
}

// A result of 0 is cached like any other, so a texture that cannot be read is tried and logged
// once, then refused by the lookup alone.
unsigned FramebufferBlit::ReadBuffer(SDL_Texture* texture) {
    if (const auto it = buffers_.find(texture); it != buffers_.end()) {
        return it->second;
    }
    // SDL names the GL texture only by binding it; its unbinding leaves SDL to bind
    // again whatever it draws next.
    GLint name = 0;
    if (SDL_GL_BindTexture(texture, nullptr, nullptr) == 0) {
        gl_->getIntegerv(GL_TEXTURE_BINDING_2D, &name);
        SDL_GL_UnbindTexture(texture);
    }
    GLuint buffer = 0;
    if (name != 0) {
        GLint previous = 0;
        gl_->getIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
        gl_->genFramebuffers(1, &buffer);
        gl_->bindFramebuffer(GL_READ_FRAMEBUFFER, buffer);
        gl_->framebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                  static_cast<GLuint>(name), 0);
        // The status is that of the bound framebuffer, so it has to be read before the earlier
        // binding goes back.
        const bool complete =
            gl_->checkFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        gl_->bindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
        if (!complete) {
            gl_->deleteFramebuffers(1, &buffer);
            buffer = 0;
        }
    }
    if (buffer == 0) {
        engine::Log::Info("Textures are drawn, not copied: no framebuffer reads them here");
    }
    buffers_.emplace(texture, buffer);
    return buffer;
}

bool FramebufferBlit::Copy(SDL_Texture* texture, int width, int height, int x, int y) {
    int windowHeight = 0;
    if (SDL_GetRendererOutputSize(&renderer_, nullptr, &windowHeight) != 0) {
        return false;
    }
    // What SDL has queued lands first; its state is left as it was after.
    SDL_RenderFlush(&renderer_);
    GLint drawing = 0;
    gl_->getIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawing);
    // With another draw target bound, ReadBuffer is not asked at all, so no refusal is cached for
    // a texture that could be copied to the window later.
    const GLuint buffer = drawing == 0 ? ReadBuffer(texture) : 0;
    if (buffer == 0) {
        return false;  // drawing to a texture, or the texture cannot be read
    }
    GLint reading = 0;
    gl_->getIntegerv(GL_READ_FRAMEBUFFER_BINDING, &reading);
    // The scissor test cuts blits too; left on, it would trim the copy to whatever rectangle was
    // last set.
    const bool scissor = gl_->isEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    if (scissor) {
        gl_->disable(GL_SCISSOR_TEST);
    }
    gl_->bindFramebuffer(GL_READ_FRAMEBUFFER, buffer);
    // The window's rows count up from its bottom, the texture's from its first row. The
    // flip keeps llvmpipe shading the blit, but a texture stored bottom up gains nothing:
    // the window's buffer is sRGB-encoded, so the plain memory copy is never taken.
    const GLint top = windowHeight - y;
    // In a window 1080 high, a texture 600 high at y = 100 gets top = 980 and a lower edge of 380.
    // Row 0 lands at 980 and the last row at 380: handing over the larger value first is what
    // turns the picture.
    gl_->blitFramebuffer(0, 0, width, height, x, top, x + width, top - height, GL_COLOR_BUFFER_BIT,
                         GL_NEAREST);
    gl_->bindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(reading));
    if (scissor) {
        gl_->enable(GL_SCISSOR_TEST);
    }
    return true;
}

}  // namespace vandor::backends::desktop
