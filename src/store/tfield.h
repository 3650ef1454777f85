#pragma once
// TFieldDef and TField: the persistent fields of a data set.
//
// A field is a data field (a column of the data set's table), a lookup field
// (the named column of the row of another data set whose key equals a key
// field of this row) or a calculated field (filled by the data set's
// OnCalcFields handler for every row). Fields are looked up by their exact
// name, accents included.
//
// Values of the current row are read with the typed accessors. A null value
// reads 0, false, an empty text or empty bytes. Money (CURRENCY) is kept as
// the integer count of ten-thousandths the plan database stores; value()
// gives it as a double amount in units, asMoney() exactly.
//
// Setters work only while the data set is in Edit or Insert state (a
// calculated field only inside OnCalcFields); otherwise they throw
// EDatabaseError. A value that does not convert to the field's type or lies
// outside its range throws EDatabaseError and leaves the old value. An empty
// text is stored as NULL. OnValidate runs with the new value already readable
// through the field; when it throws (EAbort for a refusal) the old value is
// put back and the exception goes on. OnChange runs after the value is stored.
//
// A lookup field reads all rows of its lookup data set, whatever that data
// set's master link or filter, through a hash from key to value that is
// rebuilt after the lookup data set's rows change. Setting a lookup field
// sets its key field to the key of the first row showing that value.

#include "errors.h"
#include "event.h"
#include "money.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>

class TDataSet;

enum class TFieldType {
    Unknown,   // taken from the column's declared type when the data set opens
    AutoInc,   // assigned by the store on insert; read-only
    Integer,   // 32-bit signed
    SmallInt,  // 16-bit signed
    Byte,      // 8-bit unsigned
    Double,
    Money,     // CURRENCY: integer ten-thousandths
    Text,      // TEXT(size)
    Memo,      // unbounded text
    Boolean,   // YESNO, stored 0/1
    Blob       // OLEOBJECT
};

enum class TFieldKind { Data, Lookup, Calculated };

struct TFieldDef {
    QString name;
    TFieldType type = TFieldType::Unknown;
    TFieldKind kind = TFieldKind::Data;
    int size = 0;               // characters of a Text field; 0 takes the column's
    QString displayLabel;       // caption in grids; empty shows the name
    int displayWidth = 0;       // characters; 0 lets the grid choose
    QString displayFormat;      // number mask for display ("##0.00%")
    QString editFormat;         // number mask for editing ("0.00")
    bool required = false;      // refused on post while null (data fields)
    bool visible = true;
    bool readOnly = false;

    // Lookup fields: keyField of this data set is matched against
    // lookupKeyField of lookupDataSet; the field shows lookupResultField.
    QString keyField;
    TDataSet *lookupDataSet = nullptr;
    QString lookupKeyField;
    QString lookupResultField;
};

// Formats a number with a display or edit mask ("#,##0.00", "##0.00%").
using TNumberFormatter = std::function<QString(double value, const QString &mask)>;

class TField {
public:
    TField(TDataSet *dataSet, const TFieldDef &def, int index);
    TField(const TField &) = delete;
    TField &operator=(const TField &) = delete;

    TDataSet *dataSet() const { return m_dataSet; }
    const TFieldDef &def() const { return m_def; }
    int index() const { return m_index; } // position in the data set's field list

    const QString &fieldName() const { return m_def.name; }
    TFieldType dataType() const { return m_def.type; }
    TFieldKind fieldKind() const { return m_def.kind; }
    int size() const { return m_def.size; }
    QString displayLabel() const { return m_def.displayLabel.isEmpty() ? m_def.name : m_def.displayLabel; }
    void setDisplayLabel(const QString &label) { m_def.displayLabel = label; }
    int displayWidth() const { return m_def.displayWidth; }
    void setDisplayWidth(int width) { m_def.displayWidth = width; }
    const QString &displayFormat() const { return m_def.displayFormat; }
    void setDisplayFormat(const QString &mask) { m_def.displayFormat = mask; }
    const QString &editFormat() const { return m_def.editFormat; }
    void setEditFormat(const QString &mask) { m_def.editFormat = mask; }
    bool required() const { return m_def.required; }
    void setRequired(bool required) { m_def.required = required; }
    bool visible() const { return m_def.visible; }
    void setVisible(bool visible) { m_def.visible = visible; }
    // AutoInc and lookup-less calculated fields are always read-only.
    bool readOnly() const;
    void setReadOnly(bool readOnly) { m_def.readOnly = readOnly; }
    bool isNumeric() const;

    // Reading the current row (or the row being calculated or filtered).
    bool isNull() const;
    QVariant value() const;        // qint64, double (money in units), QString, bool, QByteArray; invalid for null
    QString asString() const;      // money as exact decimal text without trailing zeros
    qint64 asInteger() const;      // floats and money rounded to the nearest integer
    double asFloat() const;
    Money asMoney() const;         // doubles rounded by round4
    bool asBoolean() const;
    QByteArray asBlob() const;

    // The largest magnitude a money or decimal field takes from data entry:
    // a billón (10^12) of units, beyond the figures of any real company, so
    // that a plan's sums over products, months and years stay far inside
    // what Money can compute.
    static constexpr double kMaxAmount = 1e12;

    // Writing the row being edited or inserted. Throws EDatabaseError (wrong
    // state, read-only, not convertible, out of range: integers by their
    // type, money and decimals to ±kMaxAmount) or what OnValidate throws.
    void setValue(const QVariant &value);
    void setInteger(qint64 value);
    void setFloat(double value);
    void setMoney(Money value);
    // Parses the text as the field's type: numbers as the user types them
    // (numberinput.h: "1.000" is a thousand, "12.345,67" and "1.5" are read
    // as a Spanish spreadsheet reads them); booleans accept Sí/No,
    // True/False, 1/0.
    void setString(const QString &text);
    void setBoolean(bool value);
    void setBlob(const QByteArray &value);
    void setNull();

    // The text a grid shows: numbers through the display format (plainly when
    // none is set or the data set has no number formatter), booleans "Sí"/"No", a blob
    // "(Blob)". Null shows empty.
    QString displayText() const;
    // The text an editor starts from: numbers through the edit format, or
    // with a decimal comma and no grouping when there is none (numberinput.h);
    // other values plainly.
    QString editText() const;

    // Events with any number of listeners (event.h): subscribe and keep the
    // handle.
    Event<TField> OnChange;
    Event<TField> OnValidate;

private:
    friend class TDataSet;
    QVariant convertForStore(const QVariant &value) const;
    double checkAmount(double value) const;   // throws EDatabaseError beyond ±kMaxAmount
    QString plainText(const QVariant &stored) const;
    QString formatted(const QString &mask) const;

    TDataSet *m_dataSet;
    TFieldDef m_def;
    int m_index;
    int m_slot = -1; // position in a row's values (data and calculated fields)
};

// Converts a stored value of the given type to its plain text.
QString plainFieldText(TFieldType type, const QVariant &stored);
