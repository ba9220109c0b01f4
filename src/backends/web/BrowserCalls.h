/*
 * Declares the boundary between the C++ web backend and the page's JavaScript. C linkage keeps the
 * names unmangled, so the script can define them under the same names. Only plain numbers,
 * pointers and function pointers cross it; callbacks come with a void* that carries the caller's
 * own object.
 */
#pragma once

// The page's functions the web backend calls (keyfall_web.js, linked with the page).

#include <cstdint>

extern "C" {
int kf_canvas_open();
void kf_canvas_size(int* width, int* height, float* cssPerPixel);
void kf_clear(std::uint32_t rgba);
void kf_push_clip(float x, float y, float w, float h);
void kf_pop_clip();
void kf_fill_rect(float x, float y, float w, float h, float radius, std::uint32_t bottom,
                  std::uint32_t top);
int kf_picture_make(const std::uint32_t* pixels, int width, int height);
void kf_picture_free(int id);
void kf_picture_draw(int id, float sx, float sy, float sw, float sh, float dx, float dy, float dw,
                     float dh, std::uint32_t tint);
void kf_dot(float x, float y, float w, float h, float alpha);
float kf_text_width(const char* text, int length, float px, int bold);
void kf_text_draw(const char* text, int length, float px, int bold, std::uint32_t rgba, float x,
                  float y, int align);
char* kf_language();
void kf_text_language(const char* language);
void kf_text_follow(float x, float y, float width, float height, float fontPx);
void kf_text_close();
int kf_text_active();
int kf_text_next(char** text);
void kf_fullscreen_toggle();
void kf_open_url(const char* url);
void kf_share_text(const char* text);
int kf_clipboard_set(const char* text);
void kf_toast(const char* text, float seconds);
int kf_online();
double kf_now_ms();
// WebAudioDevice passes itself as user and gets it back as the first argument of pull, which
// writes the frames into buffer. Both pointers must stay valid while the page can still pull; a
// result of 0 means no sound.
int kf_audio_open(int sampleRate, int frames, void (*pull)(void*, int), void* user, float* buffer);
double kf_audio_latency();
int kf_audio_running();
void kf_files_mount(const char* path, void (*done)(void*, int), void* user);
void kf_files_sync();
int kf_files_syncing();
char* kf_query();
void kf_set_result(const char* text);
void kf_page_status(const char* text);
}
