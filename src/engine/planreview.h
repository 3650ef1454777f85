#pragma once
// PlanReview: the plan check ("Revisión del plan"). Looks at a plan the way a
// lender would and lists what it would object to: a month without cash,
// equity below half the share capital, a loan the business cannot service,
// a product sold below cost, losses not offset against later tax, needs not
// covered by sources, chapters quoting figures that have since changed,
// and data rows left at zero.
//
// It reads the generated result tables of a table manager (the monthly and
// annual cash flows, the income statement, the balance sheet and the needs
// and sources table), the plan's data rows, and the chapters' texts as a
// caller extracted them (the engine cannot decode rich text). It never
// writes the plan and never changes a figure.
//
// Every threshold is one of the named constants of namespace Threshold.
//
// Errors: EOrvalia when the tables have not been generated; EDatabaseError
// when the plan cannot be read. A table whose last generation failed is
// skipped (its findings are missing, never wrong).

#include "money.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class SqliteDatabase;
class TTablasMgr;

namespace PlanReview {

// The limits the findings are measured against, in one place.
namespace Threshold {
// Equity at a year end below this share of the share capital is a cause of
// dissolution of a Spanish company (Ley de Sociedades de Capital, art. 363.1 e).
inline constexpr double kEquityShareOfCapital = 0.5;
// Debt-service cover (cash from operations before interest ÷ instalments)
// below which a bank usually refuses further credit.
inline constexpr double kMinDebtServiceCover = 1.2;
// Interest cover (operating profit ÷ financial costs) below which the
// operating profit barely pays the interest.
inline constexpr double kMinInterestCover = 1.5;
// Losses of earlier years offset against a year's tax base (Ley del Impuesto
// sobre Sociedades, art. 26.1): always up to this amount, beyond it up to
// this share of the base.
inline constexpr qint64 kLossOffsetFreeUnits = 1000000;
inline constexpr double kLossOffsetShareOfBase = 0.70;
// An amount quoted in a chapter matches a figure when they differ by at
// most this share of the figure.
inline constexpr double kQuotedAmountTolerance = 0.01;
// Amounts with fewer whole digits than this are not taken for figures.
inline constexpr int kMinQuotedDigits = 4;
} // namespace Threshold

enum class Severity { Error, Aviso, Nota };

// The data-entry pages a finding can lead to, in the order of the "Datos"
// page control.
enum DataPage { PageDatosBasicos = 0, PagePrecios, PageVentas, PageGastos, PagePersonal,
                PageInversiones, PageFinanciacion };

// Where a finding can be mended.
struct Place {
    enum class Kind { None, Table, DataPage, Chapter };
    Kind kind = Kind::None;
    int tablePos = -1;  // Table: catalogue position
    int row = -1;       // Table: visible row
    int col = -1;       // Table: visible column
    int dataPage = -1;  // DataPage: a DataPage value
    qint64 recordId = 0; // DataPage: key of the row; Chapter: IdCapítulo

    bool operator==(const Place &) const = default;
};

struct Finding {
    Severity severity = Severity::Nota;
    QString code;    // stable identifier, such as "TESORERIA_NEGATIVA"
    QString message; // one Spanish sentence with the figures
    Place place;
};

// A financial table as a chapter kept it when it was stored: the texts of
// its rows (the first cell the caption), as shown then.
struct StoredTable {
    int tableId = 0;
    QList<QStringList> rows;
};

// A chapter as the check reads it.
struct Chapter {
    qint64 id = 0;
    QString title;
    QString text;               // the plain text of its body
    QList<StoredTable> tables;  // the financial tables embedded in it
};

// Every finding on the generated tables of mgr, the data of db (the plan mgr
// was generated on) and the chapters, errors first, then warnings, then
// notes; within a severity in the order of the checks.
QList<Finding> Review(const TTablasMgr &mgr, SqliteDatabase &db, const QList<Chapter> &chapters = {});

// "Error", "Aviso", "Nota".
QString SeverityName(Severity severity);
// An amount in whole euros as the messages show it: "−4.210 €", "12.500 €".
QString FormatEuros(Money amount);
// "Revisión: 2 errores, 3 avisos" (notes are counted only when there is
// nothing else; "Revisión: sin observaciones" when the list is empty).
QString Summary(const QList<Finding> &findings);
// One line per finding: severity, code and message separated by tabs.
QString ToText(const QList<Finding> &findings);
// {"findings": [{"severity", "code", "message", "place": {…}}, …],
//  "errors": N, "warnings": N, "notes": N}
QByteArray ToJson(const QList<Finding> &findings);

// Amounts in euros quoted in a text: a number of at least kMinQuotedDigits
// whole digits (thousands separated by dots or not, decimals after a comma)
// followed by "€" or "euros". Each with its text as written.
struct QuotedAmount {
    QString text;
    double value = 0;
};
QList<QuotedAmount> QuotedAmounts(const QString &text);

} // namespace PlanReview
