/*
 * Converts values between the stored form of a data set's row and the typed forms a field offers.
 * Reads start at value(), which takes the row from the data set's readValues() at the field's
 * slot, or asks the data set for a lookup value, and turns stored money and booleans into double
 * and bool. The as* accessors convert further, parsing texts with numberinput.h and throwing
 * EDatabaseError on unreadable text. Writes go through setValue(), which converts with
 * convertForStore, puts the result in the row from writeValues(), runs OnValidate with rollback,
 * then notifies the data set and OnChange.
 */
#include "tfield.h"

#include "numberinput.h"
#include "tdataset.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace {

// AutoInc counts as an integer type, so its values are parsed and range-checked with the 32-bit
// bounds.
bool isIntegerType(TFieldType type)
{
    return type == TFieldType::AutoInc || type == TFieldType::Integer || type == TFieldType::SmallInt
           || type == TFieldType::Byte;
}

bool isTextVariant(const QVariant &v) { return v.typeId() == QMetaType::QString; }

// Declared noreturn, so callers dereference the parsed optional right after calling it.
[[noreturn]] void badValue(const TField &field, const QString &text, const QString &what)
{
    throw EDatabaseError(QStringLiteral("«%1» no es un valor %2 válido para el campo \"%3\"")
                             .arg(text, what, field.displayLabel()));
}

// Trims and lower-cases first, so " Sí " and "TRUE" both give true; an empty text or any other
// word gives nullopt.
std::optional<bool> parseBoolean(const QString &text)
{
    const QString s = text.trimmed().toLower();
    if (s == u"sí" || s == u"si" || s == u"true" || s == u"verdadero" || s == u"1" || s == u"s")
        return true;
    if (s == u"no" || s == u"false" || s == u"falso" || s == u"0" || s == u"n")
        return false;
    return std::nullopt;
}

// Drops trailing zeros and then a bare point: a text such as "12.5000" becomes "12.5", and
// "3.0000" becomes "3".
QString trimmedMoneyText(Money m)
{
    QString text = m.toString();
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

} // namespace

// Money arrives as raw ten-thousandths and booleans as 0/1 integers; doubles get 15 significant
// digits, so a stored 0.1 shows as 0.1 rather than its binary expansion.
QString plainFieldText(TFieldType type, const QVariant &stored)
{
    if (!stored.isValid() || stored.isNull())
        return QString();
    switch (type) {
    case TFieldType::Money:
        return trimmedMoneyText(Money::fromRaw(stored.toLongLong()));
    case TFieldType::Double:
        return QString::number(stored.toDouble(), 'g', 15);
    case TFieldType::Boolean:
        return stored.toLongLong() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case TFieldType::Blob:
        return QString::fromUtf8(stored.toByteArray());
    default:
        // A column of any other type that holds a double gets the same 15-digit text as a Double
        // column.
        if (stored.typeId() == QMetaType::Double)
            return QString::number(stored.toDouble(), 'g', 15);
        return stored.toString();
    }
}

TField::TField(TDataSet *dataSet, const TFieldDef &def, int index)
    : m_dataSet(dataSet), m_def(def), m_index(index)
{
}

// AutoInc is read-only even when the definition leaves readOnly false.
bool TField::readOnly() const
{
    return m_def.readOnly || m_def.type == TFieldType::AutoInc;
}

bool TField::isNumeric() const
{
    return isIntegerType(m_def.type) || m_def.type == TFieldType::Double || m_def.type == TFieldType::Money;
}

// --- reading ---

bool TField::isNull() const
{
    const QVariant v = value();
    return !v.isValid() || v.isNull();
}

// A field without a slot (-1), or no current row, reads as null.
QVariant TField::value() const
{
    if (m_def.kind == TFieldKind::Lookup)
        return m_dataSet->lookupValue(this);
    const QVariantList *values = m_dataSet->readValues();
    if (!values || m_slot < 0)
        return QVariant();
    const QVariant &v = values->at(m_slot);
    if (!v.isValid() || v.isNull())
        return QVariant();
    switch (m_def.type) {
    case TFieldType::Money:
        // Raw ten-thousandths become units: a stored 125000 reads 12.5.
        return Money::fromRaw(v.toLongLong()).toDouble();
    case TFieldType::Boolean:
        return v.toLongLong() != 0;
    case TFieldType::Text:
        // A text longer than its column declares comes only from a file made
        // by another tool: it is read at the declared length.
        if (m_def.size > 0 && isTextVariant(v) && v.toString().size() > m_def.size)
            return v.toString().left(m_def.size);
        return v;
    default:
        return v;
    }
}

// Works on the stored form instead of value(), so money keeps its exact decimal text rather than
// passing through a double.
QString TField::asString() const
{
    if (m_def.kind == TFieldKind::Lookup)
        return value().toString();
    const QVariantList *values = m_dataSet->readValues();
    if (!values || m_slot < 0)
        return QString();
    if (m_def.type == TFieldType::Text && m_def.size > 0)
        return plainFieldText(m_def.type, values->at(m_slot)).left(m_def.size);
    return plainFieldText(m_def.type, values->at(m_slot));
}

// Doubles, money included, round with qRound64: 2.5 gives 3. Unreadable text throws.
qint64 TField::asInteger() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return 0;
    if (v.typeId() == QMetaType::Double)
        return qRound64(v.toDouble());
    if (isTextVariant(v)) {
        if (const auto n = readIntegerText(v.toString()))
            return *n;
        badValue(*this, v.toString(), QStringLiteral("entero"));
    }
    return v.toLongLong();
}

double TField::asFloat() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return 0.0;
    if (isTextVariant(v)) {
        if (const auto d = readNumberText(v.toString()))
            return *d;
        badValue(*this, v.toString(), QStringLiteral("numérico"));
    }
    return v.toDouble();
}

// A Money data column reads its raw count and stays exact. Other types go through value(): an
// Integer 7 becomes 7 whole units through fromUnits.
Money TField::asMoney() const
{
    if (m_def.type == TFieldType::Money && m_def.kind != TFieldKind::Lookup) {
        const QVariantList *values = m_dataSet->readValues();
        if (!values || m_slot < 0)
            return Money();
        return Money::fromRaw(values->at(m_slot).toLongLong());
    }
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return Money();
    if (isTextVariant(v)) {
        if (const auto m = readMoneyText(v.toString()))
            return *m;
        badValue(*this, v.toString(), QStringLiteral("numérico"));
    }
    if (v.typeId() == QMetaType::Double)
        return Money::fromDouble(v.toDouble());
    return Money::fromUnits(v.toLongLong());
}

// Numbers are true when non-zero, so 0.5 gives true.
bool TField::asBoolean() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return false;
    if (isTextVariant(v)) {
        if (const auto b = parseBoolean(v.toString()))
            return *b;
        badValue(*this, v.toString(), QStringLiteral("lógico"));
    }
    return v.toDouble() != 0.0;
}

QByteArray TField::asBlob() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return QByteArray();
    if (isTextVariant(v))
        return v.toString().toUtf8();
    return v.toByteArray();
}

// --- display ---

QString TField::formatted(const QString &mask) const
{
    // A mask applies only to a numeric field with a non-empty mask and a data set that has a
    // formatter; otherwise the plain asString text is used.
    if (isNull())
        return QString();
    const TNumberFormatter &format = m_dataSet->numberFormatter();
    if (isNumeric() && !mask.isEmpty() && format)
        return format(asFloat(), mask);
    return asString();
}

QString TField::displayText() const
{
    // A lookup field of Boolean or Blob type skips these fixed texts and shows its looked-up value
    // through formatted().
    if (m_def.type == TFieldType::Boolean && m_def.kind != TFieldKind::Lookup)
        return isNull() ? QString() : (asBoolean() ? QStringLiteral("Sí") : QStringLiteral("No"));
    if (m_def.type == TFieldType::Blob && m_def.kind != TFieldKind::Lookup)
        return isNull() ? QString() : QStringLiteral("(Blob)");
    return formatted(m_def.displayFormat);
}

QString TField::editText() const
{
    if (m_def.type == TFieldType::Boolean && m_def.kind != TFieldKind::Lookup)
        return displayText();
    // Null numbers, lookup fields and fields with an edit format go through formatted(), which
    // gives empty for null.
    if (isNumeric() && m_def.kind != TFieldKind::Lookup && m_def.editFormat.isEmpty() && !isNull())
        return m_def.type == TFieldType::Money ? numberEditText(asMoney())
               : m_def.type == TFieldType::Double ? numberEditText(asFloat())
                                                  : QString::number(asInteger());
    return formatted(m_def.editFormat);
}

// --- writing ---

double TField::checkAmount(double value) const
{
    // The bound is inclusive: exactly 1e12 passes, and a larger magnitude throws.
    if (std::fabs(value) > kMaxAmount)
        throw EDatabaseError(QStringLiteral("%1 no es un valor válido para el campo \"%2\". "
                                            "El rango permitido es de -1.000.000.000.000 a 1.000.000.000.000")
                                 .arg(QLocale::c().toString(value, 'f', 0), displayLabel()));
    return value;
}

// Gives the stored form: qint64 for integers, money and booleans, double for Double, bytes or text
// otherwise, and an invalid QVariant for null.
QVariant TField::convertForStore(const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    const bool text = isTextVariant(value);
    // A text of spaces clears every type but Text and Memo, so emptying a number editor stores
    // NULL.
    if (text && value.toString().trimmed().isEmpty() && m_def.type != TFieldType::Text
        && m_def.type != TFieldType::Memo)
        return QVariant();

    switch (m_def.type) {
    case TFieldType::AutoInc:
    case TFieldType::Integer:
    case TFieldType::SmallInt:
    case TFieldType::Byte: {
        qint64 n = 0;
        if (text) {
            const auto parsed = readIntegerText(value.toString());
            if (!parsed)
                badValue(*this, value.toString(), QStringLiteral("entero"));
            n = *parsed;
        } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            const double d = value.toDouble();
            // The ±9.2e18 guard keeps qRound64 inside qint64 before the narrower range check; NaN
            // and infinities are refused as well.
            if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
                badValue(*this, QString::number(d), QStringLiteral("entero"));
            n = qRound64(d);
        } else {
            n = value.toLongLong();
        }
        // Integer and AutoInc take qint32's range; putting 300 into a Byte field throws a message
        // naming 0 to 255.
        qint64 lo = std::numeric_limits<qint32>::min(), hi = std::numeric_limits<qint32>::max();
        if (m_def.type == TFieldType::SmallInt) {
            lo = -32768;
            hi = 32767;
        } else if (m_def.type == TFieldType::Byte) {
            lo = 0;
            hi = 255;
        }
        if (n < lo || n > hi)
            throw EDatabaseError(QStringLiteral("%1 no es un valor válido para el campo \"%2\". "
                                                "El rango permitido es de %3 a %4")
                                     .arg(n).arg(displayLabel()).arg(lo).arg(hi));
        return QVariant(n);
    }
    case TFieldType::Double: {
        if (text) {
            const auto d = readNumberText(value.toString());
            if (!d)
                badValue(*this, value.toString(), QStringLiteral("numérico"));
            return QVariant(checkAmount(*d));
        }
        const double d = value.toDouble();
        if (!std::isfinite(d))
            badValue(*this, value.toString(), QStringLiteral("numérico"));
        return QVariant(checkAmount(d));
    }
    case TFieldType::Money: {
        if (text) {
            const auto m = readMoneyText(value.toString());
            if (!m)
                badValue(*this, value.toString(), QStringLiteral("numérico"));
            // The limit is checked on the double form, but the stored raw count comes from the
            // exact parsed Money.
            checkAmount(m->toDouble());
            return QVariant(m->raw());
        }
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            const double d = value.toDouble();
            if (!std::isfinite(d))
                badValue(*this, value.toString(), QStringLiteral("numérico"));
            return QVariant(Money::fromDouble(checkAmount(d)).raw());
        }
        checkAmount(double(value.toLongLong()));
        // An integer counts whole units: 5 is stored as raw 50000.
        return QVariant(Money::fromUnits(value.toLongLong()).raw());
    }
    case TFieldType::Boolean: {
        if (text) {
            const auto b = parseBoolean(value.toString());
            if (!b)
                badValue(*this, value.toString(), QStringLiteral("lógico"));
            return QVariant(qint64(*b ? 1 : 0));
        }
        return QVariant(qint64(value.toDouble() != 0.0 ? 1 : 0));
    }
    case TFieldType::Blob: {
        // Empty bytes are stored as null, like an empty text.
        const QByteArray bytes = text ? value.toString().toUtf8() : value.toByteArray();
        return bytes.isEmpty() ? QVariant() : QVariant(bytes);
    }
    case TFieldType::Text:
    case TFieldType::Memo:
    case TFieldType::Unknown: {
        const QString s = value.toString();
        // For Text and Memo a text of spaces is kept; only an empty string becomes null.
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    }
    return value;
}

// A lookup field stores nothing itself: the value is searched in lookupResultField and the found
// lookupKeyField value is set on the key field, so the key field's conversion, validation and
// events run. A value that is not found throws.
void TField::setValue(const QVariant &value)
{
    if (m_def.kind == TFieldKind::Lookup) {
        // Picking a name in a lookup column sets the key it belongs to.
        TField *key = m_dataSet->FieldByName(m_def.keyField);
        if (!value.isValid() || value.isNull() || value.toString().isEmpty()) {
            key->setNull();
            return;
        }
        if (!m_def.lookupDataSet)
            throw EDatabaseError(QStringLiteral("El campo \"%1\" no tiene datos de búsqueda").arg(displayLabel()));
        const QVariant k = m_def.lookupDataSet->Lookup(m_def.lookupResultField, value, m_def.lookupKeyField);
        if (!k.isValid())
            throw EDatabaseError(QStringLiteral("«%1» no es un valor válido para el campo \"%2\"")
                                     .arg(value.toString(), displayLabel()));
        key->setValue(k);
        return;
    }
    QVariantList &values = m_dataSet->writeValues(this);
    const QVariant stored = convertForStore(value);
    // The new value is in the row before OnValidate runs, so the handler reads it through this
    // field; the old value is kept to be put back.
    const QVariant old = values[m_slot];
    values[m_slot] = stored;
    // Only data fields are validated; calculated fields skip OnValidate but still raise the
    // change.
    if (OnValidate && m_def.kind == TFieldKind::Data) {
        try {
            OnValidate(*this);
        } catch (...) {
            // The handler may have left the editing state; put the old value
            // back only where it still belongs.
            if (m_dataSet->State() == TDataSetState::Edit || m_dataSet->State() == TDataSetState::Insert)
                m_dataSet->writeValues(this)[m_slot] = old;
            throw;
        }
    }
    // The data set is told of the change before the OnChange listeners run; neither happens when
    // validation throws.
    m_dataSet->fieldChanged(this);
    if (OnChange)
        OnChange(*this);
}

void TField::setInteger(qint64 value) { setValue(QVariant(value)); }

void TField::setFloat(double value) { setValue(QVariant(value)); }

// Columns of other types receive the amount as a double and convert from that.
void TField::setMoney(Money value)
{
    if (m_def.type == TFieldType::Money)
        setValue(QVariant(value.toString())); // exact: parsed back without rounding
    else
        setValue(QVariant(value.toDouble()));
}

void TField::setString(const QString &text) { setValue(QVariant(text)); }

// A bool is not text, so numeric columns store it as 0 or 1.
void TField::setBoolean(bool value) { setValue(QVariant(value)); }

void TField::setBlob(const QByteArray &value) { setValue(QVariant(value)); }

// Clearing goes through setValue, so OnValidate and OnChange run for it too, and on a lookup field
// it clears the key field.
void TField::setNull() { setValue(QVariant()); }
