#pragma once
// One owner for every kind of Win32 handle: copying deleted, moving allowed, take() to
// let go. A Traits type says what the invalid value is and how to close.
#include <utility>

#include "platform/win32/windows_api.h"

namespace platform::win32 {

template <typename Traits>
class ScopedHandle {
public:
    using Type = typename Traits::Type;

    ScopedHandle() = default;
    explicit ScopedHandle(Type handle) : handle_(handle) {}
    ~ScopedHandle() { reset(); }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    ScopedHandle(ScopedHandle&& other) noexcept : handle_(other.take()) {}
    ScopedHandle& operator=(ScopedHandle&& other) noexcept {
        if (this != &other) reset(other.take());
        return *this;
    }

    Type get() const { return handle_; }
    explicit operator bool() const { return Traits::IsValid(handle_); }
    Type take() { return std::exchange(handle_, Traits::Invalid()); }
    void reset(Type handle = Traits::Invalid()) {
        if (Traits::IsValid(handle_)) Traits::Close(handle_);
        handle_ = handle;
    }

private:
    Type handle_ = Traits::Invalid();
};

// CreateFile answers INVALID_HANDLE_VALUE on failure.
struct FileHandleTraits {
    using Type = HANDLE;
    static Type Invalid() { return INVALID_HANDLE_VALUE; }
    static bool IsValid(Type h) { return h != INVALID_HANDLE_VALUE && h != nullptr; }
    static void Close(Type h) { ::CloseHandle(h); }
};

// Processes, threads, tokens, mutexes: null on failure.
struct KernelHandleTraits {
    using Type = HANDLE;
    static Type Invalid() { return nullptr; }
    static bool IsValid(Type h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Close(Type h) { ::CloseHandle(h); }
};

struct FindHandleTraits {
    using Type = HANDLE;
    static Type Invalid() { return INVALID_HANDLE_VALUE; }
    static bool IsValid(Type h) { return h != INVALID_HANDLE_VALUE && h != nullptr; }
    static void Close(Type h) { ::FindClose(h); }
};

// The kinds that are null on failure and given back by one call taking the handle.
template <typename Handle, auto Release>
struct NullHandleTraits {
    using Type = Handle;
    static Type Invalid() { return nullptr; }
    static bool IsValid(Type h) { return h != nullptr; }
    static void Close(Type h) { Release(h); }
};

using RegKeyTraits = NullHandleTraits<HKEY, &::RegCloseKey>;
using LibraryTraits = NullHandleTraits<HMODULE, &::FreeLibrary>;

using ScopedFile = ScopedHandle<FileHandleTraits>;
using ScopedKernelHandle = ScopedHandle<KernelHandleTraits>;
using ScopedFind = ScopedHandle<FindHandleTraits>;
using ScopedLibrary = ScopedHandle<LibraryTraits>;

// The thread's last error, never 0 after a call that reported failure (Wine leaves
// some of them unset): the caller clears it with SetLastError(0) before the call.
inline long LastErrorOr(long fallback = ERROR_GEN_FAILURE) {
    const DWORD error = ::GetLastError();
    return error != 0 ? static_cast<long>(error) : fallback;
}

}  // namespace platform::win32
