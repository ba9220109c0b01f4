/*
 * Opens libcurl at run time and fills a table of function pointers from it. Load opens the
 * library, resolves each name, then runs curl_global_init; a failure at any stage returns null.
 * The destructor undoes that initialisation, so the object must outlive the handles created
 * through it.
 */
#include "backends/desktop/net/CurlLibrary.h"

#include <dlfcn.h>

namespace vandor::backends::desktop {

namespace {

// The pointer type is deduced from the field passed in, so name and field must match: the cast
// would hide a mix-up.
template <typename Function>
bool Resolve(void* library, const char* name, Function& function, std::string* error) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (function == nullptr && error != nullptr) {
        *error = std::string("it has no ") + name;
    }
    return function != nullptr;
}

}  // namespace

std::unique_ptr<CurlLibrary> CurlLibrary::Load(const std::string& name, std::string* error) {
    // RTLD_NOW makes unresolved functions fail here rather than in the middle of a download;
    // RTLD_LOCAL keeps libcurl's symbols out of the lookups of libraries loaded later.
    void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        if (error != nullptr) {
            const char* why = dlerror();
            *error = why != nullptr ? why : "cannot load " + name;
        }
        return nullptr;
    }
    auto curl = std::make_unique<CurlLibrary>(Loaded{});
    // The chain stops at the first function that is missing, so the error names that one.
    const bool resolved =
        Resolve(library, "curl_global_init", curl->globalInit, error) &&
        Resolve(library, "curl_global_cleanup", curl->globalCleanup, error) &&
        Resolve(library, "curl_multi_init", curl->multiInit, error) &&
        Resolve(library, "curl_multi_cleanup", curl->multiCleanup, error) &&
        Resolve(library, "curl_multi_add_handle", curl->multiAddHandle, error) &&
        Resolve(library, "curl_multi_remove_handle", curl->multiRemoveHandle, error) &&
        Resolve(library, "curl_multi_perform", curl->multiPerform, error) &&
        Resolve(library, "curl_multi_info_read", curl->multiInfoRead, error) &&
        Resolve(library, "curl_easy_init", curl->easyInit, error) &&
        Resolve(library, "curl_easy_cleanup", curl->easyCleanup, error) &&
        Resolve(library, "curl_easy_setopt", curl->easySetopt, error) &&
        Resolve(library, "curl_easy_getinfo", curl->easyGetinfo, error) &&
        Resolve(library, "curl_easy_strerror", curl->easyStrerror, error) &&
        Resolve(library, "curl_strequal", curl->strequal, error);
    if (!resolved) {
        dlclose(library);  // nothing of it ran yet
        return nullptr;
    }
    if (curl->globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        if (error != nullptr) {
            *error = "curl_global_init failed";
        }
        return nullptr;
    }
    // Set only now: after an earlier failure the destructor must not call globalCleanup, which may
    // be null or have no successful init to match.
    curl->initialized_ = true;
    return curl;
}

CurlLibrary::~CurlLibrary() {
    if (initialized_) {
        globalCleanup();
    }
}

}  // namespace vandor::backends::desktop
