#pragma once
// NumberInputValidator: lets through, as the user types, only what can be a
// number by the program's reading rule (numberinput.h): digits, "," and ".",
// a sign, blanks, "€" and "%". A text is acceptable when it reads as a number
// (a whole number for an integer editor); a partial one ("-", "1.2.") is
// intermediate; anything with another character is refused at the keystroke.

#include <QValidator>

class NumberInputValidator : public QValidator {
    Q_OBJECT
public:
    explicit NumberInputValidator(bool integer, QObject *parent = nullptr)
        : QValidator(parent), m_integer(integer)
    {
    }
    State validate(QString &input, int &pos) const override;

private:
    bool m_integer;
};
