#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>

namespace vandor::backends::desktop {

// libcurl's functions, looked up in the shared library when the first download starts: linked
// at build time, it and the thirty libraries it needs would be loaded before the first frame.
class CurlLibrary {
    struct Loaded {};

  public:
    // The library's file name as the dynamic loader looks it up.
    static constexpr const char* kDefaultName = "libcurl.so.4";

    // Loaded and set up (curl_global_init), or nothing with the reason in `error`.
    static std::unique_ptr<CurlLibrary> Load(const std::string& name, std::string* error);
    explicit CurlLibrary(Loaded) {}
    // Leaves the library mapped: its TLS back end registers exit handlers of its own.
    ~CurlLibrary();
    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;

    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_global_cleanup) globalCleanup = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;
    decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_strequal) strequal = nullptr;

  private:
    bool initialized_ = false;
};

}  // namespace vandor::backends::desktop
