/*
 * Derives both parts from the constant payment, rounding each figure with round4 before it feeds
 * the next, so the rounded payment splits exactly into principal plus interest.
 */
#include "loan.h"

#include <cmath>

LoanPart LoanInstalment(int plazo, int n, double ratePercent, Money amount)
{
    if (plazo <= 0)
        return {};
    if (ratePercent <= 0)
        return {round4(amount.toDouble() / plazo), Money()};
    const double f = ratePercent / 100 / 12;
    const double a = amount.toDouble();
    const Money firstInterest = round4(a * f);
    const Money payment = round4(a * f / (1 - std::pow(1 + f, -plazo)));
    const Money firstPrincipal = payment - firstInterest;
    if (n <= 1)
        return {firstPrincipal, firstInterest};
    // The principal grows by (1 + f) each month: a first principal of 100 at f = 0.01 gives
    // round4(1.01² × 100) = 102.01 for n = 3.
    const Money principal = round4(std::pow(1 + f, n - 1) * firstPrincipal.toDouble());
    return {principal, payment - principal};
}
