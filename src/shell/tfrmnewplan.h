#pragma once
// TfrmNewPlan: the assistant "Plan Wizard" that sets up a plan just made
// from the template.
//
// Thirteen steps: "Welcome", "DatosEmpresa", "DatosPlan", "Salarios",
// "Impuestos", "Segmentos", "Productos", "Canales", "Zonas", "Precios",
// "DetalleVentas", "Capital", "Finish". The company row is in edit mode
// for the whole life of the assistant and stored whenever it closes, so
// that what was entered stays in the new plan even when it is cancelled.
// Finishing adds the capital contribution "Capital social" (type 2) when
// the amount typed is a number above zero; the caller then generates the
// price rows of the analysis dimension chosen (PreciosPor other than "G").

#include <QDialog>

class DataGridBox;
class FieldEditors;
class LogoBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TPriceSales;
class TWizard;
class Tdtm;
class IStatusReport;

class TfrmNewPlan : public QDialog {
    Q_OBJECT
public:
    TfrmNewPlan(Tdtm &dtm, IStatusReport &status, QWidget *parent = nullptr);
    ~TfrmNewPlan() override;

    TWizard &wizard() const { return *m_wizard; }
    QLineEdit *capitalEdit() const { return m_capital; }
    LogoBox *logoBox() const { return m_logo; }
    // The four analysis options: "&Genérico", "&Segmentos", "&Canales", "&Zonas".
    QRadioButton *priceOption(int index) const { return m_priceOptions[index]; }
    FieldEditors &editors() const { return *m_editors; }

    // Finish: stores the company row and the capital contribution, then
    // closes with Accepted. A store that fails shows its message and keeps
    // the assistant open.
    void Finish();

    void done(int result) override;

    // After a finished assistant: a dimension other than "G" gets its price
    // rows and the sales rows that go with them.
    static void GeneratePriceRows(TPriceSales &prices);

private:
    QWidget *addPage(const QString &name, const QString &heading, const QString &text);
    void buildPages();
    void pageEntered(const QString &page);
    void enablePriceOptions();
    void setPriceDimension(const QString &letter);
    void focusFirstControl(QWidget *page);
    void storeCompany();

    Tdtm &m_dtm;
    TWizard *m_wizard;
    FieldEditors *m_editors;
    QStackedWidget *m_pages;
    QLabel *m_side;
    LogoBox *m_logo = nullptr;
    QLineEdit *m_capital = nullptr;
    QRadioButton *m_priceOptions[4] = {};
    QList<DataGridBox *> m_grids;
    IStatusReport &m_status;
};
