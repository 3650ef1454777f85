#pragma once
// TCellFormat: the display mask of a table cell ("###,##0"), as a handle.
//
// Tables hold hundreds of thousands of cells and only a handful of distinct
// masks, so a cell keeps an 8-byte handle to one shared, immutable copy of
// its mask instead of a string of its own. Masks are kept for the life of
// the process in a registry (thread-safe; every distinct mask is stored
// once and never freed), so that a handle is copied as a plain pointer and
// two handles are equal exactly when they hold the same text. The empty
// mask is the null handle.

#include <QString>

class TCellFormat {
public:
    TCellFormat() = default;
    // The registry's copy of mask; the null handle for an empty mask.
    explicit TCellFormat(const QString &mask);
    TCellFormat &operator=(const QString &mask) { return *this = TCellFormat(mask); }

    // The mask; an empty string for the null handle.
    const QString &text() const;
    operator const QString &() const { return text(); }
    qsizetype length() const { return text().size(); }
    bool isEmpty() const { return m_mask == nullptr; }
    void clear() { m_mask = nullptr; }

    // Same text: the registry holds each text once.
    bool operator==(const TCellFormat &other) const { return m_mask == other.m_mask; }
    bool operator==(const QString &mask) const { return text() == mask; }
    bool operator==(QLatin1StringView mask) const { return text() == mask; }

private:
    const QString *m_mask = nullptr; // owned by the registry
};

// The mask in quotes, for QtTest's messages (a new[] string the caller frees).
char *toString(const TCellFormat &format);
