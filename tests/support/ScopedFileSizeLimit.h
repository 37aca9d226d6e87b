#pragma once

#include <csignal>
#include <sys/resource.h>

/** Lowers the largest file this process may write while it lives, so writes beyond the limit fail as on
    a full disk; this works for root too, where read-only permissions would not. SIGXFSZ is ignored
    meanwhile, so a failing write returns an error instead of ending the process.
*/
class ScopedFileSizeLimit final
{
public:
    explicit ScopedFileSizeLimit (rlim_t maxBytes)
    {
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        getrlimit (RLIMIT_FSIZE, &previous);
        auto limited = previous;
        limited.rlim_cur = maxBytes;
        isActive = setrlimit (RLIMIT_FSIZE, &limited) == 0;
    }

    ~ScopedFileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    ScopedFileSizeLimit (const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator= (const ScopedFileSizeLimit&) = delete;

    bool isActive = false;

private:
    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
};
