#pragma once
// TCellValue: the content of one table cell.
//
// A tagged value: empty, text, integer, money (exact, four decimals) or
// floating point. Numbers are the integer, money and floating kinds.
//
// Addition follows the table model:
//   integer + integer          -> integer
//   integer + money, money + money -> money (exact)
//   floating + any number      -> floating
//   empty or text on either side -> the addition fails
// An addition whose exact result leaves the 64-bit range fails as well.
// tryAdd() gives no value on failure; operator+ throws ECellAddition instead.
// Nothing is rounded here: money stays exact, floating point is plain double.

#include "errors.h"
#include "money.h"

#include <QAtomicInt>
#include <QString>
#include <optional>
#include <utility>

// An addition of cell values that is not defined (text or empty involved, or
// an exact sum out of range).
class ECellAddition : public EOrvalia {
public:
    ECellAddition() : EOrvalia(QStringLiteral("Suma de valores no numéricos")) {}
};

class TCellValue {
public:
    enum class Kind : quint8 { Empty, Text, Integer, Money, Double };

    TCellValue() = default;
    TCellValue(const QString &text) : m_kind(Kind::Text), m_text(new TextData{{}, text}) { m_text->ref.ref(); }
    TCellValue(const char *utf8) : TCellValue(QString::fromUtf8(utf8)) {}
    TCellValue(int value) : m_kind(Kind::Integer), m_int(value) {}
    TCellValue(qint64 value) : m_kind(Kind::Integer), m_int(value) {}
    TCellValue(long value) : m_kind(Kind::Integer), m_int(value) {} // qsizetype
    TCellValue(Money value) : m_kind(Kind::Money), m_int(value.raw()) {}
    TCellValue(double value) : m_kind(Kind::Double), m_double(value) {}
    TCellValue(bool) = delete;
    TCellValue(const TCellValue &other) : m_kind(other.m_kind), m_int(other.m_int)
    {
        if (m_kind == Kind::Text)
            m_text->ref.ref();
    }
    TCellValue(TCellValue &&other) noexcept : m_kind(other.m_kind), m_int(other.m_int)
    {
        other.m_kind = Kind::Empty;
        other.m_int = 0;
    }
    TCellValue &operator=(const TCellValue &other)
    {
        TCellValue copy(other);
        swap(copy);
        return *this;
    }
    TCellValue &operator=(TCellValue &&other) noexcept
    {
        TCellValue moved(std::move(other));
        swap(moved);
        return *this;
    }
    ~TCellValue()
    {
        if (m_kind == Kind::Text && !m_text->ref.deref())
            delete m_text;
    }
    void swap(TCellValue &other) noexcept
    {
        std::swap(m_kind, other.m_kind);
        std::swap(m_int, other.m_int);
    }

    Kind kind() const { return m_kind; }
    bool isEmpty() const { return kind() == Kind::Empty; }
    bool isText() const { return kind() == Kind::Text; }
    bool isInteger() const { return kind() == Kind::Integer; }
    bool isMoney() const { return kind() == Kind::Money; }
    bool isDouble() const { return kind() == Kind::Double; }
    // Integer, money or floating point.
    bool isNumeric() const { return kind() >= Kind::Integer; }

    // The stored value of the given kind; another kind reads as 0 or "".
    QString text() const;
    qint64 integer() const;
    Money money() const;
    double floating() const;

    // Any number as a double (money by its exact decimal value); 0 otherwise.
    double toDouble() const;
    // The value as text: a text as it is, an integer in decimal, money as its
    // exact decimal text without trailing zeros ("12.5", "7"), a double in the
    // shortest form that reads back the same; "" when empty. Not formatted for
    // display (the table view applies the cell's Format).
    QString toString() const;

    std::optional<TCellValue> tryAdd(const TCellValue &other) const;
    TCellValue operator+(const TCellValue &other) const; // throws ECellAddition

    // Same kind and same value (doubles compared exactly).
    bool operator==(const TCellValue &other) const;

private:
    // A text, shared by the copies of a value (tables copy their cells
    // often); counted by hand, as it lives in the union below.
    struct TextData {
        QBasicAtomicInt ref;
        QString text;
    };

    // Sixteen bytes, as tables hold many cells: the kind, and the member of
    // that kind (the 8 bytes are copied whole, whichever member is set).
    Kind m_kind = Kind::Empty;
    union {
        qint64 m_int = 0; // an integer, or the ten-thousandths of money
        double m_double;
        TextData *m_text; // owned with the other copies, Text only
    };
};
