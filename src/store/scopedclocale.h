#pragma once
// ScopedCLocale: the "C" locale for the calling thread while the object
// lives, the thread's previous locale restored afterwards.
//
// The C library's number formatting and parsing (printf family, strtod)
// follow the numeric locale, which a Spanish system sets to a decimal comma
// once the application starts. Libraries that write file formats with them
// (the spreadsheet writer) must run under the "C" locale, or they write
// "0,7" where the format demands "0.7". Only this thread is affected: other
// threads and the process's locale stay as they are. Nothing throws; when
// the "C" locale cannot be had the thread's locale is left unchanged.

#include <clocale>
#include <locale.h>

class ScopedCLocale {
public:
    ScopedCLocale()
    {
        m_c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        if (m_c)
            m_previous = uselocale(m_c);
    }
    ~ScopedCLocale()
    {
        if (m_c) {
            uselocale(m_previous);
            freelocale(m_c);
        }
    }
    ScopedCLocale(const ScopedCLocale &) = delete;
    ScopedCLocale &operator=(const ScopedCLocale &) = delete;

private:
    locale_t m_c = locale_t(nullptr);
    locale_t m_previous = locale_t(nullptr);
};
