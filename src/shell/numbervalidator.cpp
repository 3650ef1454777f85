/*
 * validate refuses text with characters outside the reading rule, accepts an emptied cell, then
 * tries the integer or the general reader chosen at construction; allowed but unreadable text
 * stays intermediate.
 */
#include "numbervalidator.h"

#include "numberinput.h"

QValidator::State NumberInputValidator::validate(QString &input, int &) const
{
    if (!isNumberInputText(input))
        return Invalid;
    if (input.trimmed().isEmpty())
        return Acceptable; // an emptied cell
    const bool reads = m_integer ? readIntegerText(input).has_value() : readNumberText(input).has_value();
    return reads ? Acceptable : Intermediate;
}
