#pragma once
// Loan mathematics: the principal and interest of each monthly instalment of
// a loan repaid by the French method. The data-entry rules and the cash-flow
// and balance tables share it. Every amount is rounded by round4 (nearest
// ten-thousandth, halves to even) as stated; EMoneyOverflow (money.h) is the
// only error, for amounts no plan can hold.

#include "money.h"

// The two parts of one loan instalment.
struct LoanPart {
    Money principal;
    Money interest;
};
// Instalment n of a loan of amount repaid by plazo equal monthly instalments
// at the yearly rate ratePercent (French method). With a rate <= 0 every
// instalment repays round4(amount / plazo) without interest. Otherwise, with
// f = rate / 1200: the first instalment's interest is round4(amount × f), the
// constant payment round4(amount × f / (1 − (1 + f)^−plazo)) and the first
// principal their difference; n <= 1 gives these; for n >= 2 the principal is
// round4((1 + f)^(n − 1) × first principal) and the interest the payment less
// that principal. A loan without term (plazo <= 0) has no instalment: both
// parts are 0.
LoanPart LoanInstalment(int plazo, int n, double ratePercent, Money amount);
